// Notes, todos and tags: the rows whose fields are sealed one by one.
#include <utility>

#include "crypto/Seal.hpp"
#include "model/JSONErrors.hpp"
#include "model/RichText.hpp"
#include "platform/text/Utf.hpp"

namespace vevu::Seal {

namespace {

// The opened body read straight from the opened bytes (no copy into a
// string): its document, or nothing when it is UTF-8 but not a document.
// Bytes that are not UTF-8 are decryptFailed, as for any text.
std::optional<TipTapDoc> openBody(const CipherEnvelope& body, const SymmetricKey& key) {
    const crypto::SecureBytes bytes = Vault::decryptSecret(body, key);
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (!text::isValidUtf8(text)) throw VevuCryptoError(VevuCryptoError::Kind::decryptFailed);
    try {
        return TipTapDoc::fromJSONText(text);
    } catch (const JSONParseError&) {
        return std::nullopt;
    } catch (const JSONDecodeError&) {
        return std::nullopt;
    }
}

// Every note field but title, body, plain text and people travels as it is;
// spelling them all out lets the compiler point at a field added later and
// not copied.
template <class ToText, class ToBody, class ToPeople, class FromText, class FromBody, class FromPeople>
NoteRecord<ToText, ToBody, ToPeople> noteWith(const NoteRecord<FromText, FromBody, FromPeople>& from, ToText title,
                                              ToBody body, ToText plainText, ToPeople personIds) {
    return NoteRecord<ToText, ToBody, ToPeople>{
        .id = from.id,
        .title = std::move(title),
        .body = std::move(body),
        .plainText = std::move(plainText),
        .brainId = from.brainId,
        .tagIds = from.tagIds,
        .personIds = std::move(personIds),
        .source = from.source,
        .externalId = from.externalId,
        .eventId = from.eventId,
        .datedAt = from.datedAt,
        .pinned = from.pinned,
        .archivedAt = from.archivedAt,
        .habitId = from.habitId,
        .createdAt = from.createdAt,
        .updatedAt = from.updatedAt,
        .sealedAt = from.sealedAt,
    };
}

// Every todo field but the two sealed ones travels as it is; spelling them
// all out lets the compiler point at a field added later and not copied.
template <class ToText, class FromText>
TodoRecord<ToText> todoWith(const TodoRecord<FromText>& from, ToText title, std::optional<ToText> waitingOnLabel) {
    return TodoRecord<ToText>{
        .id = from.id,
        .title = std::move(title),
        .noteId = from.noteId,
        .brainId = from.brainId,
        .tagIds = from.tagIds,
        .status = from.status,
        .dueAt = from.dueAt,
        .recurrence = from.recurrence,
        .repeatRule = from.repeatRule,
        .dateOnly = from.dateOnly,
        .items = from.items,
        .completedAt = from.completedAt,
        .createdAt = from.createdAt,
        .updatedAt = from.updatedAt,
        .ingestId = from.ingestId,
        .nudgeText = from.nudgeText,
        .nudgeAt = from.nudgeAt,
        .nudgeChannel = from.nudgeChannel,
        .nudgeTo = from.nudgeTo,
        .nudgeStatus = from.nudgeStatus,
        .personIds = from.personIds,
        .waitingSince = from.waitingSince,
        .followUpAt = from.followUpAt,
        .followUpCount = from.followUpCount,
        .lastFollowUpAt = from.lastFollowUpAt,
        .chaseIngestId = from.chaseIngestId,
        .kind = from.kind,
        .eventId = from.eventId,
        .waitingOnLabel = std::move(waitingOnLabel),
        .awaitedSince = from.awaitedSince,
        .awaitEndedAt = from.awaitEndedAt,
    };
}

}  // namespace

StoredNote detail::note(const Note& note, RecordSealer& sealer) {
    CipherEnvelope title = sealer.seal(note.title);
    CipherEnvelope body = sealer.seal(note.body.toJSONText());
    CipherEnvelope plainText = sealer.seal(note.plainText);
    return noteWith(note, std::move(title), std::move(body), std::move(plainText),
                    std::optional<std::vector<std::string>>(note.personIds));
}

StoredNote note(const Note& note, const SymmetricKey& key) {
    RecordSealer sealer(key);
    return detail::note(note, sealer);
}

OpenedNote openNote(const StoredNote& stored, const SymmetricKey& key) {
    std::optional<TipTapDoc> body = openBody(stored.body, key);
    const bool bodyUnreadable = !body;
    if (!body) body = RichText::plainToDoc("");
    std::string title = Vault::decryptString(stored.title, key);
    std::string plainText = Vault::decryptString(stored.plainText, key);
    Note note = noteWith(stored, std::move(title), std::move(*body), std::move(plainText),
                         stored.personIds.value_or(std::vector<std::string>{}));
    return OpenedNote{std::move(note), bodyUnreadable};
}

StoredTodo detail::todo(const Todo& todo, RecordSealer& sealer) {
    CipherEnvelope title = sealer.seal(todo.title);
    std::optional<CipherEnvelope> label;
    if (todo.waitingOnLabel && !todo.waitingOnLabel->empty()) label = sealer.seal(*todo.waitingOnLabel);
    return todoWith<CipherEnvelope>(todo, std::move(title), std::move(label));
}

StoredTodo todo(const Todo& todo, const SymmetricKey& key) {
    RecordSealer sealer(key);
    return detail::todo(todo, sealer);
}

Todo openTodo(const StoredTodo& stored, const SymmetricKey& key) {
    std::string title = Vault::decryptString(stored.title, key);
    std::optional<std::string> label;
    if (stored.waitingOnLabel) label = Vault::decryptString(*stored.waitingOnLabel, key);
    return todoWith<std::string>(stored, std::move(title), std::move(label));
}

StoredTag detail::tag(const Tag& tag, RecordSealer& sealer) {
    return StoredTag{
        .id = tag.id,
        .name = sealer.seal(tag.name),
        .parentId = tag.parentId,
        .sharedId = tag.sharedId,
        .updatedAt = tag.updatedAt,
    };
}

StoredTag tag(const Tag& tag, const SymmetricKey& key) {
    RecordSealer sealer(key);
    return detail::tag(tag, sealer);
}

Tag openTag(const StoredTag& stored, const SymmetricKey& key) {
    return Tag{
        .id = stored.id,
        .name = Vault::decryptString(stored.name, key),
        .parentId = stored.parentId,
        .sharedId = stored.sharedId,
        .updatedAt = stored.updatedAt,
    };
}

}  // namespace vevu::Seal
