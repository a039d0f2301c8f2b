// The one bridge between the rows the program works with and the rows that
// are stored and synchronised. Identifiers, links, flags and times stay in
// the clear so that merging and syncing can compare rows without a key;
// every piece of user text is sealed in a cipher envelope with the key the
// caller passes (the vault data key, or the key of a shared brain).
//
// Opening is strict: a field that does not open, or is not UTF-8 where text
// is due, throws the error of Vault::decrypt (VevuCryptoError, or the cipher
// layer's CryptoError for a nonce it refuses) and nothing partial is
// returned. Three values instead fall back softly so that one damaged value
// does not hide a whole row: a note body that is not a document, a checklist
// and a template's item list. Those results say so in
// `sealedValueUnreadable`, and a writer must not seal the fallback over the
// value it could not read.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "crypto/RecordSealer.hpp"
#include "crypto/VaultEnvelope.hpp"
#include "model/AttachmentKind.hpp"
#include "model/CipherEnvelope.hpp"
#include "model/IncomingAttachment.hpp"
#include "model/Note.hpp"
#include "model/StoredAttachment.hpp"
#include "model/Tag.hpp"
#include "model/TipTapDoc.hpp"
#include "model/Todo.hpp"
#include "model/TodoItem.hpp"
#include "model/TodoTemplate.hpp"

namespace vevu::Seal {

struct OpenedNote {
    Note note;
    // The body opened but was not a document, so `note.body` is one empty
    // paragraph standing in for it.
    bool sealedValueUnreadable = false;
};

struct OpenedTodoItems {
    std::vector<TodoItem> items;
    // The checklist envelope was there but did not open, was not UTF-8 or
    // was not a JSON array, so `items` is empty in its place.
    bool sealedValueUnreadable = false;
    // Elements of the opened list that were not items and were left out.
    std::size_t skippedItems = 0;
};

struct OpenedTodoTemplate {
    TodoTemplate todoTemplate;
    // The item list did not open, was not UTF-8 or was not a JSON array, so
    // the template has no items in its place.
    bool sealedValueUnreadable = false;
    // Elements of the opened list that were not template items.
    std::size_t skippedItems = 0;
};

// Seals title, then the body as its compact JSON text, then the plain text;
// copies the rest (`personIds` is always written, also when empty). Throws
// the cipher layer's errors or JSONEncodeError for a body JSON cannot hold.
[[nodiscard]] StoredNote note(const Note& note, const SymmetricKey& key);
// Opens body, title and plain text in that order; a body that opens but is
// not a document becomes one empty paragraph (flagged). An absent
// `personIds` opens as the empty list.
[[nodiscard]] OpenedNote openNote(const StoredNote& stored, const SymmetricKey& key);

// Seals the title and a non-empty waiting label (an empty one is stored
// absent). The checklist is copied as it is: it is sealed on its own.
[[nodiscard]] StoredTodo todo(const Todo& todo, const SymmetricKey& key);
[[nodiscard]] Todo openTodo(const StoredTodo& stored, const SymmetricKey& key);

[[nodiscard]] StoredTag tag(const Tag& tag, const SymmetricKey& key);
[[nodiscard]] Tag openTag(const StoredTag& stored, const SymmetricKey& key);

// No envelope for an empty list; otherwise the list's JSON text, sealed.
// Throws the cipher layer's errors or JSONEncodeError (a non-finite due time).
[[nodiscard]] std::optional<CipherEnvelope> todoItems(const std::vector<TodoItem>& items, const SymmetricKey& key);
// Never throws for what the envelope holds: no envelope is no items; an
// unreadable one is no items, flagged; elements that are not items are
// skipped and counted, the others keep their order.
[[nodiscard]] OpenedTodoItems openTodoItems(const std::optional<CipherEnvelope>& sealed, const SymmetricKey& key);

// Seals name, title, then the item list's JSON text.
[[nodiscard]] StoredTodoTemplate todoTemplate(const TodoTemplate& todoTemplate, const SymmetricKey& key);
// The item list opens softly (flagged when unreadable); the name and the
// title throw.
[[nodiscard]] OpenedTodoTemplate openTodoTemplate(const StoredTodoTemplate& stored, const SymmetricKey& key);

// A new stored attachment of the note: id "att-<uuid>", kind classified from
// MIME type and file name, the MIME type as given or else the default for
// the kind, file name, transcript (when present, also when empty) and bytes
// sealed, both times `now` cut toward zero to whole milliseconds.
[[nodiscard]] StoredAttachment attachment(const IncomingAttachment& incoming, std::string_view noteId,
                                          const SymmetricKey& key, double now);
// Opens file name, bytes and transcript in that order; the contents must be
// in the row (an emptied `data` fails with invalidEnvelope).
[[nodiscard]] IncomingAttachment openAttachment(const StoredAttachment& stored, const SymmetricKey& key);

// The MIME type an attachment of this kind is stored with when it came
// without one, from the file name's extension.
[[nodiscard]] std::string_view mimeType(std::string_view filename, AttachmentKind kind);

namespace detail {

// The sealing functions above, with the sealer handing out the nonces in the
// order the values are sealed, so known-answer checks can pin the envelopes.
[[nodiscard]] StoredNote note(const Note& note, RecordSealer& sealer);
[[nodiscard]] StoredTodo todo(const Todo& todo, RecordSealer& sealer);
[[nodiscard]] StoredTag tag(const Tag& tag, RecordSealer& sealer);
[[nodiscard]] std::optional<CipherEnvelope> todoItems(const std::vector<TodoItem>& items, RecordSealer& sealer);
[[nodiscard]] StoredTodoTemplate todoTemplate(const TodoTemplate& todoTemplate, RecordSealer& sealer);
[[nodiscard]] StoredAttachment attachment(const IncomingAttachment& incoming, std::string_view noteId,
                                          RecordSealer& sealer, double now);

}  // namespace detail

}  // namespace vevu::Seal
