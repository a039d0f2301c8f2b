// Carrying the edits made on this device into a vault that a pull produced.
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "merge/RecordChanges.hpp"
#include "merge/RowEdits.hpp"
#include "merge/VaultRecordSync.hpp"
#include "model/IdLookup.hpp"
#include "model/RowIds.hpp"
#include "model/RowOverlay.hpp"

namespace vevu::VaultRecordSync {
namespace detail {

// Gives the latest time per canonical id among the pulled tombstones that have no local twin with
// the same id and time. Pulled n1 at 100 and 300 against local n1 at 100 gives n1 at 300; the pair
// at 100 is already known here and is passed over.
NewTombstones newTombstones(const std::vector<Tombstone>& pulled, const std::vector<Tombstone>& local) {
    // A deletion time that is no number equals nothing, so it never makes
    // a pair (and never orders a set).
    std::set<std::pair<std::string, double>> known;
    for (const Tombstone& tomb : local) {
        // The comparison with itself is false only for NaN.
        if (tomb.deletedAt == tomb.deletedAt) known.emplace(canonicalText(tomb.id), tomb.deletedAt);
    }
    NewTombstones latest;
    for (const Tombstone& tomb : pulled) {
        std::string key = canonicalText(tomb.id);
        if (tomb.deletedAt == tomb.deletedAt && known.contains({key, tomb.deletedAt})) continue;
        // The entry starts at 0, so an id whose only new tombstone has a NaN or negative time is
        // still listed, with time 0.
        double& time = latest.try_emplace(std::move(key), 0.0).first->second;
        if (tomb.deletedAt > time) time = tomb.deletedAt;
    }
    return latest;
}

}  // namespace detail

namespace {

using detail::KeptEdits;
using detail::NewTombstones;
using detail::RowReading;

// The pointer leads into the row itself and is good only as long as the row stays in place.
template <class Row>
const std::string* typedId(const Row& row) {
    return &row.id;
}

template <class Row>
double updatedAt(const Row& row) {
    return row.updatedAt;
}

// A row without a usable "updatedAt" counts as updated at 0.
double jsonUpdatedAt(const JSONValue& row) { return RecordChanges::doubleValue(row.find("updatedAt")).value_or(0); }

// For rows read by id alone, with no function for an update time.
template <class Row>
constexpr RowReading<Row> kUnstamped{&typedId<Row>};
template <class Row>
constexpr RowReading<Row> kStamped{&typedId<Row>, &updatedAt<Row>};
constexpr RowReading<JSONValue> kJSONRows{&rowStringId, &jsonUpdatedAt};

// The shared empty list lets a reference be returned when the optional is absent. Otherwise the
// reference leads into the caller's optional, which must outlive its use.
const std::vector<Tombstone>& orEmpty(const std::optional<std::vector<Tombstone>>& list) {
    static const std::vector<Tombstone> kNone;
    return list ? *list : kNone;
}

// The raw rows of a typed list in step with its carried edits: the local
// raw rows of the carried ids (a row of the local side writes as it does
// there, cleared fields included), then the pulled raw rows of every other
// id that was not removed. Elements without an id stay.
JSONArray rawRowsFollowing(const JSONArray& pulledRaw, const JSONArray& localRaw, const IdSet& carried,
                           const IdSet& removed) {
    JSONArray raw;
    raw.reserve(pulledRaw.size() + carried.keys().size());
    for (const JSONValue& row : localRaw) {
        if (const std::string* id = rowStringId(row); id != nullptr && carried.contains(*id)) raw.push_back(row);
    }
    for (const JSONValue& row : pulledRaw) {
        const std::string* id = rowStringId(row);
        // Carried ids were already added from the local side, so taking the pulled row too would
        // list them twice. With pulled a, b, c, carried b and removed c, the result is the local
        // b, then the pulled a.
        if (id != nullptr && (carried.contains(*id) || removed.contains(*id))) continue;
        raw.push_back(row);
    }
    return raw;
}

// One typed collection with its raw rows.
template <class Row>
void carryTyped(std::vector<Row>& rows, JSONArray& raw, const std::vector<Row>& base, const std::vector<Row>& local,
                const JSONArray& localRaw, const RowReading<Row>& reading, const NewTombstones& deleted) {
    KeptEdits<Row> kept = detail::keepEdits(base, local, rows, reading, deleted);
    // Leaving here keeps both the typed and the raw pulled list exactly as they came.
    if (kept.untouched) return;
    // Typed and raw rows are replaced together from the same carried and removed ids; changing
    // only one would let the two disagree. The new raw array is complete before it is assigned, so
    // the old one can be read as input.
    raw = rawRowsFollowing(raw, localRaw, kept.carried, kept.removed);
    rows = std::move(kept.rows);
}

// A list that may be absent, taken over only when base and local differ;
// a missing list then counts as empty and the result is present.
template <class Row, class List>
const std::vector<Row>& rowsIn(const std::optional<List>& list) {
    static const std::vector<Row> kNone;
    if (!list) return kNone;
    return *list;
}

template <class Row, class List>
void carryOptional(std::optional<List>& rows, const std::optional<List>& base, const std::optional<List>& local,
                   const RowReading<Row>& reading, const NewTombstones& deleted,
                   const std::function<void(const KeptEdits<Row>&)>& onCarried) {
    // Equal lists, both absent included, mean there is no local edit, and a list absent from the
    // pull stays absent.
    if (base == local) return;
    KeptEdits<Row> kept = detail::keepEdits(rowsIn<Row>(base), rowsIn<Row>(local), rowsIn<Row>(rows), reading, deleted);
    if (kept.untouched) {
        // Reached for example when base is absent and local is an empty list: no row changed, but
        // the list becomes present.
        if (!rows) rows.emplace();
        return;
    }
    // The callback must run before the rows are moved out, so that it sees the edits whole.
    onCarried(kept);
    rows = std::move(kept.rows);
}

template <class Row>
void carryUntyped(std::vector<Row>& rows, const std::vector<Row>& base, const std::vector<Row>& local,
                  const RowReading<Row>& reading, const NewTombstones& deleted) {
    KeptEdits<Row> kept = detail::keepEdits(base, local, rows, reading, deleted);
    if (!kept.untouched) rows = std::move(kept.rows);
}

// Local rows of a list the pulled list lacks, updated after a time.
template <class Row>
void appendNewer(std::vector<Row>& rows, JSONArray& raw, const std::vector<Row>& local, const JSONArray& localRaw,
                 double newerThan) {
    // Taken before the loop adds anything, so local repeats of one missing id are all appended.
    const IdSet pulledIds = idsOf(rows);
    IdSet carried;
    for (const Row& row : local) {
        // The time must be strictly later: with newerThan 100, a row updated at 100 is not
        // carried. A row whose id was pulled is never replaced, even when the local one is newer.
        if (row.updatedAt > newerThan && !pulledIds.contains(row.id)) {
            rows.push_back(row);
            carried.add(row.id);
        }
    }
    // The raw list is rebuilt only when a row was carried; otherwise it stays as pulled.
    if (!carried.empty()) raw = rawRowsWithCarried(raw, localRaw, carried);
}

}  // namespace

// Puts the rows that stay first and the carried local rows last, the reverse of rawRowsFollowing.
// Raw rows of a carried id are dropped from the first list, so the local version takes their
// place; elements without an id stay there and are not taken from the local list.
JSONArray rawRowsWithCarried(const JSONArray& raw, const JSONArray& localRaw, const IdSet& carried) {
    JSONArray following;
    following.reserve(raw.size() + carried.size());
    for (const JSONValue& row : raw) {
        if (const std::string* id = rowStringId(row); id == nullptr || !carried.contains(*id)) following.push_back(row);
    }
    for (const JSONValue& row : localRaw) {
        if (const std::string* id = rowStringId(row); id != nullptr && carried.contains(*id)) following.push_back(row);
    }
    return following;
}

VaultSnapshot keepingLocalEdits(const VaultSnapshot& local, double newerThan, const VaultSnapshot& pulled) {
    // Written as a negation so that NaN is caught along with zero and negative times; each of them
    // gives the pulled vault unchanged.
    if (!(newerThan > 0)) return pulled;
    VaultSnapshot result = pulled;
    appendNewer(result.notes.edit(), result.rawNotes.edit(), local.notes.rows(), local.rawNotes, newerThan);
    appendNewer(result.todos.edit(), result.rawTodos.edit(), local.todos.rows(), local.rawTodos, newerThan);
    return result;
}

// Starts from a copy of the pulled vault and goes through its collections one by one, giving
// keepEdits the base, local and pulled rows of each. What the local side changed since base is
// carried over; a collection without such changes stays as pulled. The inputs are not modified,
// and the deletion times are computed from them rather than from the result, so the order of the
// steps below does not affect them.
VaultSnapshot keepingEdits(const VaultSnapshot& base, const VaultSnapshot& local, const VaultSnapshot& pulled) {
    using detail::newTombstones;
    static const NewTombstones kNoDeletions;
    VaultSnapshot result = pulled;

    // Brains, like tags, are read without an update time and without a deletion list, hence the
    // empty deletions.
    carryTyped(result.brains.edit(), result.rawBrains.edit(), base.brains.rows(), local.brains.rows(), local.rawBrains,
               kUnstamped<Brain>, kNoDeletions);
    carryTyped(result.notes.edit(), result.rawNotes.edit(), base.notes.rows(), local.notes.rows(), local.rawNotes,
               kStamped<StoredNote>, newTombstones(orEmpty(pulled.deletedNotes), orEmpty(local.deletedNotes)));
    carryTyped(result.tags.edit(), result.rawTags.edit(), base.tags.rows(), local.tags.rows(), local.rawTags,
               kUnstamped<StoredTag>, kNoDeletions);
    carryTyped(result.todos.edit(), result.rawTodos.edit(), base.todos.rows(), local.todos.rows(), local.rawTodos,
               kStamped<StoredTodo>, newTombstones(orEmpty(pulled.deletedTodos), orEmpty(local.deletedTodos)));
    carryOptional<StoredAttachment>(
        result.attachments, base.attachments, local.attachments, kStamped<StoredAttachment>,
        newTombstones(orEmpty(pulled.deletedAttachments), orEmpty(local.deletedAttachments)),
        [&](const KeptEdits<StoredAttachment>& kept) {
            // Runs only when there are edits to carry, and keeps the raw attachments in step with
            // the typed ones as carryTyped does for the other lists.
            result.rawAttachments =
                rawRowsFollowing(result.rawAttachments, local.rawAttachments, kept.carried, kept.removed);
        });
    // These rows are JSON values themselves, so there is no separate raw list to follow them.
    carryUntyped(result.people.edit(), base.people.rows(), local.people.rows(), kJSONRows,
                 newTombstones(pulled.deletedPeople, local.deletedPeople));
    carryUntyped(result.todoTemplates, base.todoTemplates, local.todoTemplates, kJSONRows,
                 newTombstones(pulled.deletedTodoTemplates, local.deletedTodoTemplates));

    const auto noRaw = [](const KeptEdits<Tombstone>&) {};
    // The tombstone lists are carried as ordinary rows keyed by id, with no update time and no
    // deletions of their own.
    carryOptional<Tombstone>(result.deletedNotes, base.deletedNotes, local.deletedNotes, kUnstamped<Tombstone>,
                             kNoDeletions, noRaw);
    carryOptional<Tombstone>(result.deletedTodos, base.deletedTodos, local.deletedTodos, kUnstamped<Tombstone>,
                             kNoDeletions, noRaw);
    carryOptional<Tombstone>(result.deletedAttachments, base.deletedAttachments, local.deletedAttachments,
                             kUnstamped<Tombstone>, kNoDeletions, noRaw);
    carryUntyped(result.deletedPeople, base.deletedPeople, local.deletedPeople, kUnstamped<Tombstone>, kNoDeletions);
    carryUntyped(result.deletedTodoTemplates, base.deletedTodoTemplates, local.deletedTodoTemplates,
                 kUnstamped<Tombstone>, kNoDeletions);

    // Settings are merged by field only when the local side changed them; otherwise the pulled
    // settings stand as copied.
    if (!(base.settings == local.settings)) {
        result.settings = settingsKeepingFields(base.settings, local.settings, pulled.settings);
    }
    return result;
}

}  // namespace vevu::VaultRecordSync
