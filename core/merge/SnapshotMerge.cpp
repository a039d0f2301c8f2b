/*
 * Merges two vault snapshots, one collection at a time, over JSON rows, and settles one
 * configuration for the result. merge fixes which side is newer, then sends the rows through
 * mergeRows, where slots keyed by canonical id pair up the two sides and tombstones may remove the
 * row chosen. Tombstone lists pass through mergeRows as well, and must be merged before the rows
 * they are held against. Typed collections are laid over their raw rows beforehand and decoded
 * from the merged JSON afterwards. Attachment bytes are filled in last, and forPush then sets the
 * revision and time.
 */
#include "merge/SnapshotMerge.hpp"

#include <algorithm>
#include <limits>
#include <unordered_map>

#include "merge/DeletionTimes.hpp"
#include "merge/VaultConfigChoice.hpp"
#include "model/IdLookup.hpp"
#include "model/RowOverlay.hpp"
#include "model/TextEquality.hpp"
#include "storage/AttachmentBlobs.hpp"

namespace vevu::SnapshotMerge {
namespace {

using Tombs = std::optional<std::vector<Tombstone>>;

// The id of a row that takes part in a merge: an object's non-empty "id".
const std::string* mergeableId(const JSONValue& row) {
    const std::string* id = rowStringId(row);
    // An empty id counts as none; otherwise unrelated rows with empty ids would share one slot in
    // mergeRows and replace each other.
    return id && !id->empty() ? id : nullptr;
}

double numberUnder(const JSONValue& row, std::string_view key) {
    const JSONValue* value = row.find(key);
    return value ? value->numberValue().value_or(0) : 0;
}

double rowStamp(const JSONValue& row) {
    const JSONValue* updated = row.find("updatedAt");
    // Only a missing or non-numeric updatedAt falls through to createdAt. With createdAt 50, an
    // updatedAt of 0 gives 0, while a text updatedAt gives 50.
    if (updated && updated->isNumber()) return *updated->numberValue();
    return numberUnder(row, "createdAt");
}

// Lets mergeRows treat tombstones as rows whose time is the deletion time.
double tombStamp(const JSONValue& row) { return numberUnder(row, "deletedAt"); }

// One row per id of both lists, in first-seen order of ids: the local row
// only when its stamp is strictly larger, and none when a tombstone is at or
// after the chosen row's stamp. Within one list the later row of an id
// replaces the earlier.
JSONArray mergeRows(JSONArray local, JSONArray remote, const std::vector<Tombstone>* deleted,
                    double (*stamp)(const JSONValue&)) {
    // Points into the two lists mergeRows owns, with null for a side that lacks the id. Neither
    // list may be resized while slots are in use, or the pointers would dangle.
    struct Slot {
        JSONValue* local = nullptr;
        JSONValue* remote = nullptr;
    };
    std::vector<Slot> slots;
    slots.reserve(local.size() + remote.size());
    std::unordered_map<std::string, std::size_t> byId;
    byId.reserve(local.size() + remote.size());
    const auto index = [&](JSONArray& rows, JSONValue* Slot::*side) {
        for (JSONValue& row : rows) {
            const std::string* id = mergeableId(row);
            if (!id) continue;
            // slots.size() is the index the next slot will get, so a slot must be appended exactly
            // when the id was inserted. The canonical key lets differently written forms of one id
            // meet in the same slot.
            const auto [at, inserted] = byId.try_emplace(canonicalText(*id), slots.size());
            if (inserted) slots.emplace_back();
            slots[at->second].*side = &row;
        }
    };
    // Local goes first, which sets the output order: local ids a, b and remote ids c, a give a, b,
    // c.
    index(local, &Slot::local);
    index(remote, &Slot::remote);

    const VaultMerge::DeletionTimes deletions(deleted ? *deleted : std::vector<Tombstone>{});
    JSONArray merged;
    merged.reserve(slots.size());
    for (const Slot& slot : slots) {
        JSONValue* chosen = !slot.remote                               ? slot.local
                            : !slot.local                              ? slot.remote
                            : stamp(*slot.local) > stamp(*slot.remote) ? slot.local
                                                                       : slot.remote;
        // The id cannot be null here, since only rows with a mergeable id got a slot. Only the
        // chosen row is tested: with a tombstone at 10, a stamp of 10 goes and 11 stays.
        if (deleted && !deletions.survives(*mergeableId(*chosen), stamp(*chosen))) continue;
        merged.push_back(std::move(*chosen));
    }
    return merged;
}

JSONArray tombRows(const std::vector<Tombstone>& tombs) {
    JSONArray rows;
    rows.reserve(tombs.size());
    for (const Tombstone& tomb : tombs) rows.push_back(tomb.toJSON());
    return rows;
}

// The later deletion of each id of both lists; absent when both are.
Tombs mergeTombstones(const Tombs& local, const Tombs& remote) {
    // Absent and empty are kept apart: one present list, even an empty one, is enough to give a
    // present result.
    if (!local && !remote) return std::nullopt;
    // No tombstone list is passed, so no entry is dropped for being deleted; the larger deletedAt
    // wins its slot.
    JSONArray merged = mergeRows(tombRows(local.value_or(std::vector<Tombstone>{})),
                                 tombRows(remote.value_or(std::vector<Tombstone>{})), nullptr, tombStamp);
    return JSONValue::decodeRows<Tombstone>(merged);
}

std::vector<Tombstone> mergeTombstones(const std::vector<Tombstone>& local, const std::vector<Tombstone>& remote) {
    // Both arguments are present, so the early nullopt return is not reached.
    return *mergeTombstones(Tombs(local), Tombs(remote));
}

IdSet rowIds(const JSONArray& rows) {
    IdSet ids;
    for (const JSONValue& row : rows) {
        if (const std::string* id = rowStringId(row)) ids.add(*id);
    }
    return ids;
}

struct MergedRows {
    JSONArray rows;
    std::vector<Tombstone> tombs;
};

// The starter rule over JSON rows: see VaultMerge::dropOrphanStarters.
MergedRows dropOrphanStarters(JSONArray merged, const IdSet& local, const IdSet& remote, std::vector<Tombstone> tombs,
                              const std::vector<std::string>& starterIds, double deletedAt) {
    const std::vector<std::string> orphans = VaultMerge::orphanedStarters(local, remote, starterIds);
    if (orphans.empty()) return {std::move(merged), std::move(tombs)};
    const IdSet orphaned(orphans);
    // An orphan may already be gone from the merged rows because of an older tombstone; then
    // nothing is erased for it and that tombstone stays in the list.
    std::erase_if(merged, [&](const JSONValue& row) {
        const std::string* id = rowStringId(row);
        return id && orphaned.contains(*id);
    });
    return {std::move(merged), VaultMerge::tombstonesForOrphans(std::move(tombs), orphans, deletedAt)};
}

// Holds the ids by reference, so the list must outlive it; merge passes the static starter lists.
struct Starters {
    const std::vector<std::string>& ids;
    double stamp;
};

// A typed collection: each side's typed rows laid over its raw rows, merged,
// and the typed rows read back from the merged JSON, which becomes the raw
// list.
template <JSONRow Row>
Tombs mergeTyped(const VaultSnapshot& local, const VaultSnapshot& remote, VaultSnapshot& result,
                 RowList<Row> VaultSnapshot::*typed, RowList<JSONValue> VaultSnapshot::*raw, Tombs tombs,
                 const Starters* starters) {
    // The overlay has to come before the merge, because stamps and ids are read from the JSON and
    // not from the typed rows.
    JSONArray localRows = VaultMerge::overlayRows((local.*typed).rows(), (local.*raw).rows());
    JSONArray remoteRows = VaultMerge::overlayRows((remote.*typed).rows(), (remote.*raw).rows());
    // Taken before mergeRows consumes the lists. The starter rule needs to know what each side
    // held, which the merged rows no longer show.
    const IdSet localIds = starters ? rowIds(localRows) : IdSet();
    const IdSet remoteIds = starters ? rowIds(remoteRows) : IdSet();
    JSONArray merged = mergeRows(std::move(localRows), std::move(remoteRows), tombs ? &*tombs : nullptr, rowStamp);
    if (starters) {
        // With a starter rule the returned tombstone list is present, if only empty, even when
        // both sides lacked one.
        MergedRows cleaned =
            dropOrphanStarters(std::move(merged), localIds, remoteIds, tombs.value_or(std::vector<Tombstone>{}),
                               starters->ids, starters->stamp);
        merged = std::move(cleaned.rows);
        tombs = std::move(cleaned.tombs);
    }
    // Decoded first, because the next line moves the merged rows away.
    result.*typed = JSONValue::decodeRows<Row>(merged);
    result.*raw = std::move(merged);
    return tombs;
}

// Keys only the older side holds survive: older a=1, b=2 with newer b=3 gives a=1, b=3.
JSONObject mergedExtras(const JSONObject& older, const JSONObject& newer) {
    JSONObject extras = older;
    for (const auto& [key, value] : newer) extras.set(key, value);
    return extras;
}

// Of two wrapping key pairs the one made first, even for one public key.
VaultConfigV2 keepFirstKeyPair(VaultConfigV2 chosen, const VaultConfigV2& local, const VaultConfigV2& remote) {
    // With at most one pair there are no creation times to compare, and keepWrapKeyPair takes the
    // pair that exists, if there is one.
    if (!VaultMerge::holdsWrapKeyPair(local) || !VaultMerge::holdsWrapKeyPair(remote)) {
        return VaultMerge::keepWrapKeyPair(chosen, local, remote);
    }
    const double localCreated = local.wrapKeyCreatedAt.value_or(0);
    const double remoteCreated = remote.wrapKeyCreatedAt.value_or(0);
    // With local made at 100 and remote at 200, the local pair is taken even if the remote
    // configuration was chosen. Equal times leave the chosen one its own pair. An absent time is 0
    // and so comes before any positive one.
    const VaultConfigV2* first = localCreated < remoteCreated   ? &local
                                 : remoteCreated < localCreated ? &remote
                                                                : nullptr;
    if (first) VaultMerge::takeWrapKeyPair(chosen, *first);
    return chosen;
}

}  // namespace

std::optional<VaultConfigV2> pickVault(const std::optional<VaultConfigV2>& local,
                                       const std::optional<VaultConfigV2>& remote, bool remoteWinsSettings) {
    if (!local) return remote;
    if (!remote) return local;
    // Unlike the settings merge, the key pair is settled after a choice
    // between two salts too.
    return keepFirstKeyPair(VaultMerge::chosenVault(*local, *remote, remoteWinsSettings), *local, *remote);
}

VaultSnapshot merge(const VaultSnapshot& local, const VaultSnapshot& remote, double now) {
    const bool remoteNewer = remote.updatedAt >= local.updatedAt;
    const VaultSnapshot& newer = remoteNewer ? remote : local;
    const VaultSnapshot& older = remoteNewer ? local : remote;
    const double laterTime = newer.updatedAt;
    // With a later snapshot time of 100, a now of 90 gives 100 and a now of 120 gives 120, so a
    // new starter tombstone is never older than either snapshot.
    const double starterStamp = laterTime <= now ? now : laterTime;
    const std::optional<VaultConfigV2> picked = pickVault(local.resolvedVault(), remote.resolvedVault(), remoteNewer);

    VaultSnapshot result;
    result.revision = std::max(local.revision, remote.revision);
    result.updatedAt = laterTime;
    result.vault = picked;
    result.settings = newer.settings;
    // The settings copied from the newer side carry that side's own configuration, which would
    // otherwise disagree with the picked one.
    result.settings.vault = picked;
    result.extras = mergedExtras(older.extras, newer.extras);

    const Starters noteStarters{starterNoteIds(), starterStamp};
    const Starters todoStarters{starterTodoIds(), starterStamp};
    result.deletedNotes = mergeTyped(local, remote, result, &VaultSnapshot::notes, &VaultSnapshot::rawNotes,
                                     mergeTombstones(local.deletedNotes, remote.deletedNotes), &noteStarters);
    result.deletedTodos = mergeTyped(local, remote, result, &VaultSnapshot::todos, &VaultSnapshot::rawTodos,
                                     mergeTombstones(local.deletedTodos, remote.deletedTodos), &todoStarters);
    (void)mergeTyped(local, remote, result, &VaultSnapshot::tags, &VaultSnapshot::rawTags, std::nullopt, nullptr);
    (void)mergeTyped(local, remote, result, &VaultSnapshot::brains, &VaultSnapshot::rawBrains, std::nullopt, nullptr);

    result.deletedAttachments = mergeTombstones(local.deletedAttachments, remote.deletedAttachments);
    // Static because the lambda below returns a reference, which must stay valid after it returns.
    static const std::vector<StoredAttachment> noAttachments;
    const auto typedAttachments = [](const VaultSnapshot& s) -> const std::vector<StoredAttachment>& {
        return s.attachments ? s.attachments->rows() : noAttachments;
    };
    // The typed attachment list is optional, so these steps of mergeTyped are written out here.
    // The tombstones above have to be merged by now.
    JSONArray attachmentRows =
        mergeRows(VaultMerge::overlayRows(typedAttachments(local), local.rawAttachments.rows()),
                  VaultMerge::overlayRows(typedAttachments(remote), remote.rawAttachments.rows()),
                  result.deletedAttachments ? &*result.deletedAttachments : nullptr, rowStamp);
    result.attachments = JSONValue::decodeRows<StoredAttachment>(attachmentRows);
    result.rawAttachments = std::move(attachmentRows);

    const auto jsonCollection = [&]<class List>(List VaultSnapshot::*rows,
                                                std::vector<Tombstone> VaultSnapshot::*tombs) {
        // The merged tombstones are stored first, since the next line filters the rows against
        // them.
        result.*tombs = mergeTombstones(local.*tombs, remote.*tombs);
        result.*rows = mergeRows(local.*rows, remote.*rows, &(result.*tombs), rowStamp);
    };
    jsonCollection(&VaultSnapshot::people, &VaultSnapshot::deletedPeople);
    jsonCollection(&VaultSnapshot::calendarAccounts, &VaultSnapshot::deletedCalendarAccounts);
    jsonCollection(&VaultSnapshot::calendarEvents, &VaultSnapshot::deletedCalendarEvents);
    jsonCollection(&VaultSnapshot::mailAccounts, &VaultSnapshot::deletedMailAccounts);
    jsonCollection(&VaultSnapshot::emails, &VaultSnapshot::deletedMailMessages);
    jsonCollection(&VaultSnapshot::todoTemplates, &VaultSnapshot::deletedTodoTemplates);
    // Themes are merged without tombstones, so a theme with an id stays as long as either side
    // holds it.
    result.themes = mergeRows(local.themes, remote.themes, nullptr, rowStamp);

    // The row that won may come from the side without the bytes, so both inputs are consulted
    // after the merge.
    result = AttachmentBlobs::fillingMissingData(std::move(result), local).snapshot;
    return AttachmentBlobs::fillingMissingData(std::move(result), remote).snapshot;
}

VaultSnapshot forPush(const VaultSnapshot& local, const VaultSnapshot& remote, double now) {
    VaultSnapshot pushed = merge(local, remote, now);
    const std::int64_t latest = std::max(local.revision, remote.revision);
    // Revisions 4 and 7 give 8. The largest value is kept because adding one would overflow the
    // signed integer.
    pushed.revision = latest < std::numeric_limits<std::int64_t>::max() ? latest + 1 : latest;
    // The time only moves forward: a now behind the merged time leaves it unchanged.
    if (now > pushed.updatedAt) pushed.updatedAt = now;
    return pushed;
}

}  // namespace vevu::SnapshotMerge
