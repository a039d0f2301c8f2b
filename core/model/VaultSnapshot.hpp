// The whole vault as one value: the rows of every collection in their
// stored form (notes, todos, tags and attachments sealed row by row, brains
// in clear), a deletion list per collection, the synchronised settings, the
// vault configuration and, beside the typed rows, the JSON of each row as it
// was received. It is what the on-disk vault saves, what the whole-snapshot
// endpoints carry, what the merge combines and what every write operation
// takes and returns; it is passed and changed by value.
//
// A document read and written again keeps what this build does not model:
//  - top-level keys that are none of the 25 document keys live in `extras`;
//  - the five typed collections keep their arrays as received in raw lists,
//    and writing lays each typed row over its raw row (model/RowOverlay.hpp),
//    so unknown row keys survive and a row that does not decode is written
//    back unchanged;
//  - themes, calendar and mail rows, people and todo templates are held as
//    untyped JSON and written back as they are.
//
// Whoever changes a typed list keeps its raw list in step: a row disappears
// from the written document only when it is gone from both, and a field
// cleared in the typed row (left out, null or "") comes back from the raw row.
//
// The typed lists, their raw lists and the people are RowLists: beside their
// rows they carry what the record sync last worked out about them (where
// each id stands, that the attachment lists are in step, which people lack
// their files' bytes), so that a pull costs what it pulls rather than what
// the vault holds. Copies share that knowledge; any change to a list drops
// it (model/RowList.hpp), so it never describes rows that are no longer so.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "model/Brain.hpp"
#include "model/JSONValue.hpp"
#include "model/Note.hpp"
#include "model/RowList.hpp"
#include "model/SnapshotSettings.hpp"
#include "model/StoredAttachment.hpp"
#include "model/Tag.hpp"
#include "model/Todo.hpp"
#include "model/Tombstone.hpp"
#include "model/VaultConfigV2.hpp"

namespace vevu {

struct VaultSyncEnvelope;

struct VaultSnapshot {
    // The 25 keys of the document, in document order.
    enum class CodingKeys : std::uint8_t {
        revision,
        updatedAt,
        vault,
        brains,
        notes,
        tags,
        todos,
        attachments,
        deletedAttachments,
        deletedNotes,
        deletedTodos,
        themes,
        settings,
        calendarAccounts,
        calendarEvents,
        mailAccounts,
        emails,
        people,
        deletedCalendarAccounts,
        deletedCalendarEvents,
        deletedMailAccounts,
        deletedMailMessages,
        deletedPeople,
        todoTemplates,
        deletedTodoTemplates,
    };

    std::int64_t revision = 0;
    double updatedAt = 0;  // ms since 1970
    // Absent means the configuration kept in `settings.vault` is used.
    std::optional<VaultConfigV2> vault;
    RowList<Brain> brains;
    RowList<StoredNote> notes;
    RowList<StoredTag> tags;
    RowList<StoredTodo> todos;
    // Absent and empty differ: only a present list is written.
    std::optional<RowList<StoredAttachment>> attachments;
    std::optional<std::vector<Tombstone>> deletedAttachments;
    std::optional<std::vector<Tombstone>> deletedNotes;
    std::optional<std::vector<Tombstone>> deletedTodos;
    JSONArray themes;
    SnapshotSettings settings;
    JSONArray calendarAccounts;
    JSONArray calendarEvents;
    JSONArray mailAccounts;
    JSONArray emails;
    RowList<JSONValue> people;
    std::vector<Tombstone> deletedCalendarAccounts;
    std::vector<Tombstone> deletedCalendarEvents;
    std::vector<Tombstone> deletedMailAccounts;
    std::vector<Tombstone> deletedMailMessages;
    std::vector<Tombstone> deletedPeople;
    JSONArray todoTemplates;  // each the JSON of a stored todo template
    std::vector<Tombstone> deletedTodoTemplates;
    // Unrecognised top-level keys. Never one of the 25 document keys: decoding
    // keeps them out, and an entry added under one is not written.
    JSONObject extras;
    // The typed collections' arrays as received.
    RowList<JSONValue> rawNotes;
    RowList<JSONValue> rawTags;
    RowList<JSONValue> rawTodos;
    RowList<JSONValue> rawAttachments;
    RowList<JSONValue> rawBrains;

    // The 21 row keys (every document key but "revision", "updatedAt",
    // "vault" and "settings"), in document order: the parts the on-disk vault
    // stores one by one.
    static constexpr std::array<std::string_view, 21> rowKeys = {"brains",
                                                                 "notes",
                                                                 "tags",
                                                                 "todos",
                                                                 "attachments",
                                                                 "deletedAttachments",
                                                                 "deletedNotes",
                                                                 "deletedTodos",
                                                                 "themes",
                                                                 "calendarAccounts",
                                                                 "calendarEvents",
                                                                 "mailAccounts",
                                                                 "emails",
                                                                 "people",
                                                                 "deletedCalendarAccounts",
                                                                 "deletedCalendarEvents",
                                                                 "deletedMailAccounts",
                                                                 "deletedMailMessages",
                                                                 "deletedPeople",
                                                                 "todoTemplates",
                                                                 "deletedTodoTemplates"};
    static const std::array<CodingKeys, 21> rowCodingKeys;
    static const std::array<CodingKeys, 25> allCodingKeys;

    // The key's name in the document.
    [[nodiscard]] static std::string_view keyName(CodingKeys key) noexcept;
    // The document key with exactly this name; nullopt for any other.
    [[nodiscard]] static std::optional<CodingKeys> codingKey(std::string_view name) noexcept;

    // The snapshot with these fields; when `vault` is absent it takes
    // `settings.vault`. (Brace-initialising the struct directly stores the
    // fields exactly as given, like assigning `vault` does.)
    [[nodiscard]] static VaultSnapshot make(VaultSnapshot fields);
    // Revision 0, time 0, no configuration, every list empty, `attachments`
    // and the three optional deletion lists absent, no settings.
    [[nodiscard]] static VaultSnapshot empty() { return VaultSnapshot{}; }

    // `vault`, else `settings.vault`, else absent.
    [[nodiscard]] const std::optional<VaultConfigV2>& resolvedVault() const noexcept;

    // Reads the document. Fails (JSONDecodeError, typeMismatch) only when it
    // is not an object; every other defect costs only its key, which takes
    // its default: "revision" an integer or a number cut toward zero, else 0;
    // "updatedAt" a number, else 0; "vault" absent unless it decodes; a typed
    // collection keeps its array as the raw list and the elements that decode
    // as typed rows; tombstone lists keep the elements that decode (the three
    // optional ones are always present after reading); untyped lists any
    // array; "settings" an object, else no settings. A missing `vault` takes
    // `settings.vault`. Every other key goes to `extras`.
    [[nodiscard]] static VaultSnapshot fromJSON(const JSONValue& json);
    [[nodiscard]] static VaultSnapshot fromJSON(JSONValue&& json);
    // The same for a value just read from JSON text, moved from: such a value
    // holds no non-finite number, so the check for them is skipped.
    [[nodiscard]] static VaultSnapshot fromParsedJSON(JSONValue&& json);
    // The same from JSON text; throws JSONParseError for text that is not
    // JSON.
    [[nodiscard]] static VaultSnapshot fromJSONText(std::string_view text);

    // The document, in this order: "revision", "updatedAt", "vault" (the
    // resolved configuration, when there is one), the row keys whose
    // encodableField is present, "settings" (always, holding the resolved
    // configuration), then `extras`. Never fails; a non-finite number makes
    // writing the text fail.
    [[nodiscard]] JSONValue toJSON() const;
    // The document as JSON text; throws JSONEncodeError (a non-finite number,
    // say), leaving nothing half-written.
    [[nodiscard]] std::string toJSONText() const;

    // What the document holds under a row key, or absent when it leaves the
    // key out:
    //  - brains, notes, tags, todos: the typed rows laid over the raw rows
    //    (VaultMerge::overlayRows), always, [] too;
    //  - attachments: the same, when the typed list (absent counts as empty)
    //    or the raw list is not empty;
    //  - deletedAttachments, deletedNotes, deletedTodos: when present, empty
    //    too;
    //  - every other list: when not empty;
    //  - revision, updatedAt, vault, settings: never.
    [[nodiscard]] std::optional<JSONValue> encodableField(CodingKeys key) const;
    // Appends the JSON text of encodableField(key) to `out`, without building
    // the value where it can; false, writing nothing, when the field is
    // absent. Throws JSONEncodeError, leaving `out` as it was.
    [[nodiscard]] bool appendEncodableField(CodingKeys key, std::string& out) const;
    // Both snapshots hold equal values under the key: for a typed collection
    // the typed and the raw lists; for an optional list absent equals only
    // absent. Always true for revision, updatedAt, vault and settings.
    [[nodiscard]] bool sameField(CodingKeys key, const VaultSnapshot& other) const;
    // Takes the other snapshot's value under the key (with the raw list for a
    // typed collection); nothing for revision, updatedAt, vault and settings.
    void copyField(CodingKeys key, const VaultSnapshot& other);
    // The same, moving the value out of the other snapshot instead of copying
    // it (a collection read on its own, say), which is left valid but
    // unspecified under that key.
    void takeField(CodingKeys key, VaultSnapshot&& other);

    // Reads the answer body of a whole-snapshot request: its "error" text and
    // its "snapshot". Throws JSONParseError for bytes that are not JSON; any
    // other shape gives no snapshot and no error. A "snapshot" that is not a
    // document object falls back to extractVaultOnly.
    [[nodiscard]] static VaultSyncEnvelope decodeSyncEnvelope(std::string_view bytes);

    // A snapshot holding only what a document that does not read as a
    // snapshot still offers: the vault configuration ("vault", else
    // "settings"."vault"), revision and time, and the rows as received (so
    // writing it back keeps them). None when there is no configuration.
    [[nodiscard]] static std::optional<VaultSnapshot> extractVaultOnly(const JSONValue& value);

    // A copy with its times cut toward zero to whole milliseconds, for the
    // upload: `updatedAt`; brain `createdAt`; note `datedAt`, `archivedAt`,
    // `createdAt`, `updatedAt`; every todo time; attachment `createdAt` and
    // `updatedAt`; and "createdAt"/"updatedAt" in the raw attachment rows (a
    // number, or a text that reads as a finite number). Everything else as
    // it is (`sealedAt`, brain `archivedAt`, `durationMs` keep fractions).
    [[nodiscard]] VaultSnapshot integerMilliseconds() const;

    // Ids of attachment rows whose sealed contents the snapshot does not
    // hold (typed rows, then raw rows), each once, in order of first
    // appearance; empty ids never.
    [[nodiscard]] std::vector<std::string> attachmentIdsNeedingBlobs() const;
    // The same without the given ids.
    [[nodiscard]] std::vector<std::string> attachmentIdsNeedingBlobs(
        const std::unordered_set<std::string>& excluding) const;

    // All 31 fields with each type's own equality.
    friend bool operator==(const VaultSnapshot& a, const VaultSnapshot& b);
};

// The answer of a whole-snapshot request.
struct VaultSyncEnvelope {
    std::optional<VaultSnapshot> snapshot;
    std::optional<std::string> error;  // the service's own error text
};

}  // namespace vevu
