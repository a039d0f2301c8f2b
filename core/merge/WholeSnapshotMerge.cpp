/*
 * Merges two whole vault snapshots into a new one and leaves both inputs unchanged. snapshots()
 * first settles which side is newer, then merges tombstones ahead of the rows weighed against
 * them, then rebuilds the raw JSON rows from the typed lists before and after the merge, and last
 * settles settings and extras. The result starts as a copy of the local snapshot, so a member that
 * no step assigns keeps its local value.
 */
#include "merge/WholeSnapshotMerge.hpp"

#include <algorithm>
#include <cmath>

#include "merge/AttachmentMerge.hpp"
#include "merge/DeletionTimes.hpp"
#include "merge/JSONRowMerge.hpp"
#include "merge/MergeList.hpp"
#include "merge/RowStamps.hpp"
#include "merge/SettingsMerge.hpp"
#include "merge/StarterRows.hpp"
#include "merge/VaultConfigChoice.hpp"
#include "model/IdLookup.hpp"
#include "model/RowIds.hpp"
#include "model/RowOverlay.hpp"

namespace vevu::VaultMerge {
namespace {

struct Sides {
    const VaultSnapshot& local;
    const VaultSnapshot& remote;
};

std::vector<Tombstone> mergedTombs(const std::vector<Tombstone>& local, const std::vector<Tombstone>& remote) {
    return mergeList(local, remote, deletionStamp);
}

// An absent list merges as an empty one, so the result is a list even when neither side has one.
std::vector<Tombstone> mergedTombs(const std::optional<std::vector<Tombstone>>& local,
                                   const std::optional<std::vector<Tombstone>>& remote) {
    static const std::vector<Tombstone> none;
    return mergedTombs(local.value_or(none), remote.value_or(none));
}

// The raw rows of both sides, local first, without those of rows the merge
// removed: an id either side held as a typed row that the merged list no
// longer holds, or (for a row never read as a typed row) an id whose
// tombstone is at or after the raw row's stamp. Every other raw row stays,
// so keys and rows this build cannot read survive.
template <class Row>
JSONArray survivingRawRows(const JSONArray& localRaw, const JSONArray& remoteRaw, const std::vector<Row>& localRows,
                           const std::vector<Row>& remoteRows, const std::vector<Row>& merged,
                           const std::vector<Tombstone>* deleted) {
    const IdSet kept = idsOf(merged);
    IdSet typedBefore = idsOf(localRows);
    for (const Row& row : remoteRows) typedBefore.add(row.id);
    // Brains and tags pass no tombstones; their raw rows are weighed against an empty deletion
    // list.
    const DeletionTimes deletions(deleted ? *deleted : std::vector<Tombstone>{});
    const auto removed = [&](const JSONValue& raw) {
        const std::string* id = rowStringId(raw);
        if (!id || kept.contains(*id)) return false;
        // An id that either side held as a typed row, but that is missing from the merged list,
        // goes whatever its stamp, because the typed merge has already decided. The tombstone test
        // settles only ids that neither side typed.
        return typedBefore.contains(*id) || !deletions.survives(*id, jsonRowStamp(raw));
    };
    JSONArray rows;
    rows.reserve(localRaw.size() + remoteRaw.size());
    // An id that stays and has a raw row on both sides is pushed twice, the local copy first.
    // Nothing here drops the duplicate, so overlayRows receives both.
    for (const JSONArray* side : {&localRaw, &remoteRaw}) {
        for (const JSONValue& raw : *side) {
            if (!removed(raw)) rows.push_back(raw);
        }
    }
    return rows;
}

// Filters the raw rows before the merged typed rows are laid over them, so that a row the merge
// dropped does not come back through its raw form.
template <JSONRow Row>
JSONArray mergedRaw(const JSONArray& localRaw, const JSONArray& remoteRaw, const std::vector<Row>& localRows,
                    const std::vector<Row>& remoteRows, const std::vector<Row>& merged,
                    const std::vector<Tombstone>* deleted = nullptr) {
    return overlayRows(merged, survivingRawRows(localRaw, remoteRaw, localRows, remoteRows, merged, deleted));
}

// A tracked collection (notes, todos): rows against their tombstones, then
// the starter rule.
template <class Row>
StarterCleanup<Row> mergeTracked(const std::vector<Row>& local, const std::vector<Row>& remote,
                                 std::vector<Tombstone> tombs, const std::vector<std::string>& starterIds,
                                 double starterStamp) {
    // The tombstones are read here and moved away in the next call, so this step has to come
    // first.
    std::vector<Row> kept = mergeTrackedList(local, remote, tombs, editStamp<Row>);
    return dropOrphanStarters(std::move(kept), local, remote, std::move(tombs), starterIds, starterStamp);
}

// Merges by whole key, without looking inside values. With local {a: 1, b: 2} and remote {b: 3, c:
// 4} the result holds a: 1, b: 3, c: 4 when the remote is newer; otherwise b stays 2 and c is
// still added.
JSONObject mergedExtras(const JSONObject& local, const JSONObject& remote, bool remoteNewer) {
    JSONObject extras = local;
    const bool localEmpty = local.empty();
    for (const auto& [key, value] : remote) {
        if (remoteNewer || localEmpty || !local.contains(key)) extras.set(key, value);
    }
    return extras;
}

// An edit that leaves createdAt alone does not raise a brain's stamp.
double brainStamp(const Brain& brain) { return brain.createdAt; }
// Tags all get the same stamp, so stamps cannot tell two versions of a tag apart.
double tagStamp(const StoredTag&) { return 0; }

}  // namespace

VaultSnapshot snapshots(const VaultSnapshot& local, const VaultSnapshot& remote, double now) {
    // A tie counts as the remote being newer: with both at 100 this is true, and the remote's
    // extras win where keys clash.
    const bool remoteNewer = remote.updatedAt >= local.updatedAt;
    const double newerStamp = remoteNewer ? remote.updatedAt : local.updatedAt;
    // Not earlier than either snapshot's time, even when the clock is behind: with newerStamp 1000
    // and now 900.7 it is 1000, with now 2000.9 it is 2000.
    const double starterStamp = std::max(newerStamp, std::trunc(now));
    const std::optional<VaultConfigV2> picked = pickVault(local.resolvedVault(), remote.resolvedVault(), remoteNewer);

    VaultSnapshot result = local;
    // The higher revision is taken even when it belongs to the side with the older updatedAt.
    result.revision = std::max(local.revision, remote.revision);
    result.updatedAt = newerStamp;
    result.vault = picked;

    const std::vector<Tombstone> deletedAttachments = mergedTombs(local.deletedAttachments, remote.deletedAttachments);
    auto notes = mergeTracked(local.notes.rows(), remote.notes.rows(),
                              mergedTombs(local.deletedNotes, remote.deletedNotes), starterNoteIds(), starterStamp);
    auto todos = mergeTracked(local.todos.rows(), remote.todos.rows(),
                              mergedTombs(local.deletedTodos, remote.deletedTodos), starterTodoIds(), starterStamp);
    // Stands in for an absent attachment list, so the steps below need no test for one.
    static const std::vector<StoredAttachment> noAttachments;
    const std::vector<StoredAttachment>& localAttachments =
        local.attachments ? local.attachments->rows() : noAttachments;
    const std::vector<StoredAttachment>& remoteAttachments =
        remote.attachments ? remote.attachments->rows() : noAttachments;

    result.brains = mergeList(local.brains.rows(), remote.brains.rows(), brainStamp);
    result.tags = mergeList(local.tags.rows(), remote.tags.rows(), tagStamp);
    // The raw merge below dereferences result.attachments without a test, so this assignment has
    // to come before it.
    result.attachments = mergeAttachments(localAttachments, remoteAttachments, deletedAttachments);
    result.rawBrains =
        mergedRaw(local.rawBrains, remote.rawBrains, local.brains.rows(), remote.brains.rows(), result.brains.rows());
    result.rawTags =
        mergedRaw(local.rawTags, remote.rawTags, local.tags.rows(), remote.tags.rows(), result.tags.rows());
    // Uses the tombstones that mergeTracked returned, after the starter rule, so raw rows are
    // judged by the same list that the result stores.
    result.rawNotes =
        mergedRaw(local.rawNotes, remote.rawNotes, local.notes.rows(), remote.notes.rows(), notes.items, &notes.tombs);
    result.rawTodos =
        mergedRaw(local.rawTodos, remote.rawTodos, local.todos.rows(), remote.todos.rows(), todos.items, &todos.tombs);
    result.rawAttachments = mergedRaw(local.rawAttachments, remote.rawAttachments, localAttachments, remoteAttachments,
                                      result.attachments->rows(), &deletedAttachments);
    // The items and tombstones may be moved out only now, since the raw merges above read them.
    result.notes = std::move(notes.items);
    result.deletedNotes = std::move(notes.tombs);
    result.todos = std::move(todos.items);
    result.deletedTodos = std::move(todos.tombs);
    result.deletedAttachments = deletedAttachments;

    result.themes = mergeJSONRows(local.themes, remote.themes);
    // Pairs a row list with its deletion list through member pointers. The tombstones are merged
    // first because the row merge reads them from the result.
    const auto jsonCollection = [&]<class List>(List VaultSnapshot::*rows,
                                                std::vector<Tombstone> VaultSnapshot::*tombs) {
        result.*tombs = mergedTombs(local.*tombs, remote.*tombs);
        result.*rows = mergeJSONRows(local.*rows, remote.*rows, result.*tombs);
    };
    jsonCollection(&VaultSnapshot::calendarAccounts, &VaultSnapshot::deletedCalendarAccounts);
    jsonCollection(&VaultSnapshot::calendarEvents, &VaultSnapshot::deletedCalendarEvents);
    jsonCollection(&VaultSnapshot::mailAccounts, &VaultSnapshot::deletedMailAccounts);
    jsonCollection(&VaultSnapshot::emails, &VaultSnapshot::deletedMailMessages);
    jsonCollection(&VaultSnapshot::people, &VaultSnapshot::deletedPeople);
    jsonCollection(&VaultSnapshot::todoTemplates, &VaultSnapshot::deletedTodoTemplates);

    result.settings = mergeSettings(local.settings, remote.settings, remoteNewer, newerStamp);
    // Overrides what the settings merge left, so both places hold the same configuration. When
    // neither side yields one, the merged settings stay as they are.
    if (picked) result.settings.vault = picked;
    result.extras = mergedExtras(local.extras, remote.extras, remoteNewer);
    return result;
}

}  // namespace vevu::VaultMerge
