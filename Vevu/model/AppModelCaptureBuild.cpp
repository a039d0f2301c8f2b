// The records of one capture: the full build against the model's lists and
// its kept catalog, and the todos-only edit behind addTodos().
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/model/clock/Clock.hpp"
#include "catalog/MentionCatalog.hpp"
#include "catalog/PersonMentions.hpp"
#include "crypto/Seal.hpp"
#include "engine/CaptureEngine.hpp"
#include "engine/CaptureError.hpp"
#include "model/StarterBrains.hpp"
#include "model/VevuIds.hpp"
#include "parsing/CaptureParser.hpp"
#include "platform/text/Trim.hpp"
#include "platform/time/Calendar.hpp"
#include "richtext/PlainText.hpp"
#include "writes/NoteWrites.hpp"

namespace vevu {

namespace capture_build {

// Settings written by an older app lack these; a capture fills them in.
constexpr std::int64_t currentSchemaVersion = 16;

// The rows in front of the list, in their order, and the JSON of each that
// converts in front of the raw rows, in the same order.
template <class Row>
void putInFront(RowList<Row>& rows, RowList<JSONValue>& raw, const std::vector<Row>& added) {
    // With nothing to add, neither list is opened for editing.
    if (added.empty()) return;
    std::vector<JSONValue> json;
    json.reserve(added.size());
    for (const Row& row : added) {
        // A row that does not convert is left out of the raw list but still enters the typed one.
        // Three rows with one failing add three typed and two raw rows, so the two lists must not
        // be paired by index.
        if (std::optional<JSONValue> converted = JSONValue::from(row)) json.push_back(std::move(*converted));
    }
    // One insert of the whole range keeps the order: a, b put before x gives a, b, x. Inserting
    // row by row at the front would turn it round.
    rows.edit().insert(rows.edit().begin(), added.begin(), added.end());
    raw.edit().insert(raw.edit().begin(), std::make_move_iterator(json.begin()), std::make_move_iterator(json.end()));
}

// Fills gaps only. A stored schema version is not raised, so 12 stays 12, and a default brain
// already chosen is kept.
void completeSettings(SnapshotSettings& settings) {
    if (!settings.schemaVersion) settings.schemaVersion = currentSchemaVersion;
    if (!settings.enterToVevu) settings.enterToVevu = true;
    if (!settings.defaultBrainId) settings.defaultBrainId = std::string(VevuIds::inboxBrain);
    if (!settings.inboxBrainId) settings.inboxBrainId = std::string(VevuIds::inboxBrain);
}

std::vector<StoredTodo> todoRowsInFront(const CaptureRecords& records) {
    std::vector<StoredTodo> rows;
    rows.reserve(1 + records.storedMoreTodos.size() + records.storedAwaits.size());
    if (records.storedTodo) rows.push_back(*records.storedTodo);
    rows.insert(rows.end(), records.storedMoreTodos.begin(), records.storedMoreTodos.end());
    rows.insert(rows.end(), records.storedAwaits.begin(), records.storedAwaits.end());
    return rows;
}

// The vault with the capture's records: a copy of `current`.
VaultSnapshot withCapture(const VaultSnapshot& current, const CaptureRecords& records, std::vector<Brain> brains,
                          bool rebased, double now) {
    VaultSnapshot next = current;
    next.brains = std::move(brains);
    putInFront(next.notes, next.rawNotes, {records.stored});
    for (const StoredTag& tag : records.storedTags) next.tags.push_back(tag);
    if (!records.attachments.empty()) {
        // The typed attachment table may be absent. It is created only when the capture brings
        // files, so a capture without any leaves an absent table absent.
        if (!next.attachments) next.attachments.emplace();
        putInFront(*next.attachments, next.rawAttachments, records.attachments);
    }
    putInFront(next.todos, next.rawTodos, todoRowsInFront(records));
    if (!records.newPeople.empty()) {
        next.people.edit().insert(next.people.edit().end(), records.newPeople.begin(), records.newPeople.end());
    }
    completeSettings(next.settings);
    // A rebased vault keeps its revision; otherwise 41 becomes 42. At the largest value the number
    // stays, as one more would overflow.
    if (!rebased && next.revision < std::numeric_limits<std::int64_t>::max()) ++next.revision;
    next.updatedAt = now;
    return next;
}

// Every person of the catalog, then the people the capture made.
std::vector<MentionPerson> mentionList(const CaptureCatalog& catalog, const JSONArray& made,
                                       const crypto::SymmetricKey& key) {
    // The made people are still sealed rows and are opened with the key here, whereas the
    // catalog's are already read. No duplicates are removed; the two groups simply follow each
    // other.
    const PersonMentions::Directory& known = catalog.people();
    std::vector<MentionPerson> people;
    people.reserve(known.size() + made.size());
    for (std::size_t i = 0; i < known.size(); ++i) people.push_back(known.person(i));
    for (MentionPerson& person : PersonMentions::read(made, key)) people.push_back(std::move(person));
    return people;
}

std::vector<Tag> joinedTags(const std::vector<Tag>& tags, const std::vector<Tag>& made) {
    std::vector<Tag> joined;
    joined.reserve(tags.size() + made.size());
    joined.insert(joined.end(), tags.begin(), tags.end());
    joined.insert(joined.end(), made.begin(), made.end());
    return joined;
}

}  // namespace capture_build

// Returns a reference to the one kept catalog. It holds until a later call rebuilds it, so callers
// should use it within the capture at hand and not store it. Changes to the lists only set a flag;
// however many there are, the next call rebuilds once.
const CaptureCatalog& AppModel::captureCatalog(const crypto::SymmetricKey& key) {
    if (!captureCatalogWatched_) {
        // Set on the first call so that the observers are added once and not again with each
        // capture. The key is not compared with the one used before; a changed key is noticed
        // through the observer on dek.
        captureCatalogWatched_ = true;
        const auto stale = [this](const auto&...) { captureCatalogStale_ = true; };
        (void)brains.observe(stale);
        (void)tags.observe(stale);
        (void)remoteSnapshot.observe(stale);
        (void)dek.observe(stale);
    }
    if (!captureCatalog_ || captureCatalogStale_) {
        // Made from the one before, so only people whose rows changed are
        // opened again.
        auto next = std::make_unique<CaptureCatalog>(brains.get(), tags.get(), remoteSnapshot->people.rows(), key,
                                                     captureCatalog_.get());
        // The old catalog is replaced only now because the new one is made from it. The flag is
        // cleared last: if building throws, the old catalog stays in place, still marked stale,
        // and the next call tries again.
        captureCatalog_ = std::move(next);
        captureCatalogStale_ = false;
    }
    return *captureCatalog_;
}

// A picked brain counts only while it is still in the list; one deleted since falls through to the
// settings. There the default brain comes first, then the inbox brain, then the built-in inbox id.
std::string AppModel::captureDefaultBrainId(const std::optional<std::string>& picked,
                                            const SnapshotSettings& settings) const {
    if (picked) {
        for (const Brain& brain : brains.get()) {
            if (brain.id == *picked) return *picked;
        }
    }
    if (settings.defaultBrainId) return *settings.defaultBrainId;
    if (settings.inboxBrainId) return *settings.inboxBrainId;
    return std::string(VevuIds::inboxBrain);
}

std::vector<Brain> AppModel::captureBrains(const std::optional<std::string>& path, double now) const {
    std::vector<Brain> ensured = MentionCatalog::ensureBrains(path, brains.get(), now);
    // Reached when the vault has no brains and the text names none that could be made, so that a
    // capture has brains to be filed in.
    if (ensured.empty()) ensured = StarterBrains::defaults(now);
    return ensured;
}

// Builds everything but stores nothing: the new vault and the matching lists come back together
// for the caller to put in place. Without a key it throws before any work is done.
FiledCapture AppModel::buildFiledCapture(const CaptureInput& input) {
    const std::optional<crypto::SymmetricKey> key = dek.get();
    if (!key) throw CaptureError::locked();
    // One reading of the clock serves the new brains, the records and the vault's update time, so
    // they agree to the millisecond.
    const double now = std::trunc(runtime_.clock().nowMillis());
    const time::Calendar calendar = time::Calendar::current();
    const VaultSnapshot& current = remoteSnapshot.get();

    std::vector<Brain> ensuredBrains =
        captureBrains(CaptureParser::parse(input.text, calendar, true, true).brainName, now);
    // A brain path the text made (or the starter brains) is not in the kept
    // catalog: the engine then reads one over the ensured brains, still
    // taking the people's readings from the kept one.
    const CaptureCatalog& kept = captureCatalog(*key);
    std::optional<CaptureCatalog> widened;
    // The size tells whether brains were added: with four brains and a text that names a fifth, 5
    // differs from 4 and a wider catalog is made. With equal sizes the kept one is used as it is.
    if (ensuredBrains.size() != brains->size())
        widened.emplace(ensuredBrains, tags.get(), current.people.rows(), *key, &kept);
    const CaptureCatalog& catalog = widened ? *widened : kept;

    const CaptureRequest request{
        .raw = input.text,
        .defaultBrainId = captureDefaultBrainId(input.brainId, current.settings),
        .source = input.source,
        .attachments = input.attachments,
        .eventId = std::nullopt,
        .externalId = input.externalId,
        .defaultReminderHour = captureReminderHour(current.settings),
        .reminderChannel = input.reminderChannel,
        .createdAt = input.createdAt,
    };
    CaptureRecords records = CaptureEngine::build(request, catalog, *key, current.settings, now, calendar);
    if (input.body) {
        // The order matters. richBody() still needs the plain text the engine made, the new plain
        // text is then derived from the new body, and the note is sealed last. Without sealing
        // again, the vault would get the note as built from the raw text.
        records.note.body = richBody(input.body->content, records.note.plainText);
        records.note.plainText = RichMarkdown::plainText(records.note.body);
        records.stored = Seal::note(records.note, *key);
    }

    // The fields are initialized in the order written, so the snapshot gets its copy of
    // ensuredBrains before the next field moves the list away. Swapping the two would file the
    // capture into a vault without brains.
    FiledCapture filed{
        .note = records.note,
        .storedNoteId = records.stored.id,
        .snapshot = capture_build::withCapture(current, records, ensuredBrains, recordSync->rebased, now),
        .brains = std::move(ensuredBrains),
        .tags = capture_build::joinedTags(tags.get(), records.newTags),
        .people = capture_build::mentionList(catalog, records.newPeople, *key),
        .awaits = std::move(records.awaits),
    };
    return filed;
}

// An hour outside the day becomes nullopt, not a default: 23 passes, 24 and -1 do not. The range
// check also keeps the cast to int from losing anything.
std::optional<int> AppModel::captureReminderHour(const SnapshotSettings& settings) {
    const std::optional<std::int64_t>& hour = settings.defaultReminderHour;
    if (!hour || *hour < 0 || *hour > 23) return std::nullopt;
    return static_cast<int>(*hour);
}

// The prefix is joined to the text now, but the parsing and building wait until the edit runs,
// against the snapshot and key it is handed then. The brain is the one passed in at the call.
AppModel::SnapshotEdit<bool> AppModel::addTodosEdit(std::string text, std::optional<std::string> brainId) {
    return [this, text = std::string(addTodosPrefix) + text, brainId = std::move(brainId)](
               VaultSnapshot snapshot, const crypto::SymmetricKey& key) -> std::pair<VaultSnapshot, bool> {
        const double now = std::trunc(runtime_.clock().nowMillis());
        const time::Calendar calendar = time::Calendar::current();
        std::vector<Brain> ensuredBrains =
            captureBrains(CaptureParser::parse(text, calendar, true, true).brainName, now);
        const CaptureCatalog& kept = captureCatalog(key);
        std::optional<CaptureCatalog> widened;
        if (ensuredBrains.size() != brains->size())
            widened.emplace(ensuredBrains, tags.get(), snapshot.people.rows(), key, &kept);
        const CaptureRequest request{
            .raw = text,
            .defaultBrainId = captureDefaultBrainId(brainId, snapshot.settings),
            .source = NoteSource::mobile,
            .attachments = {},
            .eventId = std::nullopt,
            .externalId = std::nullopt,
            .defaultReminderHour = captureReminderHour(snapshot.settings),
            .reminderChannel = std::string("push"),
            .createdAt = std::nullopt,
        };
        std::optional<TodoRecords> made =
            CaptureEngine::buildTodos(request, widened ? *widened : kept, key, now, calendar);
        if (made && !made->todos.empty()) {
            snapshot.brains = std::move(ensuredBrains);
            CapturedTodos captured{std::move(*made), {}};
            return {VaultWrites::addTodos(captured, std::move(snapshot), key), true};
        }
        CaptureInput whole{.text = text,
                           .source = NoteSource::mobile,
                           .brainId = captureBrainId.get(),
                           .reminderChannel = std::string("push")};
        return {buildFiledCapture(whole).snapshot, true};
    };
}

async::Task<std::optional<bool>> AppModel::addTodos(std::string text) {
    // Every space and line end, not only ASCII ones: a text of no-break
    // spaces would otherwise be filed as an empty thought.
    std::string trimmed = text::trim(text, text::TrimSet::spacesAndLineEnds);
    // False means there was nothing to add, and no write is started for it.
    if (trimmed.empty()) co_return false;
    SnapshotEdit<bool> edit = addTodosEdit(std::move(trimmed), captureBrainId.get());
    std::function<async::Task<std::optional<bool>>()> write = [this, edit = std::move(edit)] {
        return writeVault<bool>(nullptr, edit);
    };
    co_return co_await serialVaultWrite(std::move(write));
}

}  // namespace vevu
