// Bringing records pulled from the service's record log into the local
// vault, listing the rows changed since a time as records, and carrying the
// edits made on this device into a vault that a pull produced.
//
// Pulled records are applied to the vault as its JSON document writes it
// rather than to the typed rows, so row keys and whole collections this
// build does not know pass through untouched. merge() takes the whole vault
// through its JSON form for its page; the pages of one read go through
// PageMerge, which writes only the rows they touch.
//
// Every operation is a pure function of its arguments.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/IdLookup.hpp"
#include "model/JSONValue.hpp"
#include "model/SnapshotSettings.hpp"
#include "model/VaultRecord.hpp"
#include "model/VaultSnapshot.hpp"

namespace vevu::VaultRecordSync {

// The outcome of applying one page of records.
struct Merge {
    VaultSnapshot snapshot;
    // Record keys (RecordChanges::key) whose pulled row, deletion or removal
    // was taken.
    StringSet applied;
    // Record keys where the local row or the local deletion won.
    StringSet keptLocal;
};

// What one page of records did, by record key, as in Merge.
struct PageKeys {
    StringSet applied;
    StringSet keptLocal;
};

// Rows the document writes, by typed list (brains, notes, tags, todos,
// attachments).
using WrittenRows = std::map<VaultSnapshot::CodingKeys, JSONArray>;

// The deletion list of each row collection: the deletion lists with the
// collections they delete from, turned around. Brains have none, so a
// pulled brain is never held back by a deletion.
[[nodiscard]] const std::map<std::string, std::string, std::less<>>& tombstoneKeyByCollection();

// Applies a page of records to the vault, deletion records first, then the
// rest, each group in page order. Ties go to the pulled side: a pulled row
// replaces a local row unless that is strictly newer ("updatedAt"), a pulled
// deletion replaces the row's local deletion unless that is strictly later
// ("deletedAt") and removes the row unless that was edited strictly after
// the deletion that stays, a pulled removal spares a row edited strictly
// after its local deletion, and a pulled row yields to a local deletion at
// or after its "updatedAt". A row that comes without "data" keeps the local
// row's. Settings merge with the pulled side as base; a "vault" record
// replaces the configuration. Records of collections this build does not
// know land in `extras`. Elements of a list that are no row object stay
// where they are.
//
// Throws, applying nothing: JSONEncodeError or JSONParseError when the vault
// or a record's payload cannot make the trip through JSON text, and
// JSONDecodeError when the configuration the records leave does not read.
[[nodiscard]] Merge merge(const std::vector<VaultRecord>& records, const VaultSnapshot& snapshot);
// The vault of merge(); throws what it throws.
[[nodiscard]] VaultSnapshot merging(const std::vector<VaultRecord>& records, const VaultSnapshot& snapshot);
// The pages of one read of the record log applied one after another, each
// as merge() applies it. The vault it gives is written exactly as the one
// that merging page after page gives (between pages that one makes a trip
// through the typed vault, which may fill defaults into rows it then writes
// the same way).
//
// By default a page costs time in proportion to the rows its records touch,
// not to the whole vault: the vault stays in its own form and a row is
// written to JSON only when a record looks at it (SnapshotLists). Only the
// rows and lists the records touch, and the configuration and settings, are
// checked for what JSON text cannot carry. The whole-document form holds the
// vault as one JSON document from the first page to the last, checking all
// of it; the pages turn to it when a record names the document's head
// ("revision" or "updatedAt").
class PageMerge {
public:
    enum class Form { rowByRow, wholeDocument };

    // Throws JSONEncodeError when the parts of the vault the form checks
    // cannot make the trip through JSON text.
    explicit PageMerge(VaultSnapshot snapshot, Form form = Form::rowByRow);
    PageMerge(PageMerge&&) noexcept;
    PageMerge& operator=(PageMerge&&) noexcept;
    ~PageMerge();

    // Applies one page as merge() does. Throws what merge() throws; after a
    // failure the pages applied are of no further use.
    [[nodiscard]] PageKeys apply(const std::vector<VaultRecord>& records);
    // The same, taking the records' payloads into the vault instead of
    // copying them.
    [[nodiscard]] PageKeys apply(std::vector<VaultRecord>&& records);
    // The same, for a read that wants the vault alone: the page's record
    // keys are not gathered, which spares a key per record.
    void applyWithoutKeys(std::vector<VaultRecord>&& records);

    // Throws what apply() throws for faults of the records alone: a payload
    // that JSON text cannot carry inside the vault's document, or a "vault"
    // record that leaves a configuration that does not read. The rest of a
    // page's failures come from the vault it is applied to.
    static void check(const std::vector<VaultRecord>& records);

    // The rows the vault take() gives writes for the ids these record keys
    // name, for the typed lists the pages changed row by row: what
    // writtenTypedRows (merge/SnapshotLists.hpp) gives for them on that
    // vault, read from the rows held instead of indexing the lists again.
    // Other lists, and every list once the pages hold the whole document,
    // are left out. Asked before take().
    [[nodiscard]] WrittenRows finishedRows(const StringSet& recordKeys) const;

    // The vault after every page applied.
    [[nodiscard]] VaultSnapshot take() &&;

private:
    struct Document;
    struct Rows;

    PageKeys applyTaking(std::vector<VaultRecord>& records, bool gatherKeys);

    std::unique_ptr<Document> document_;
    std::unique_ptr<Rows> rows_;
};

// A vault made from the records alone, keeping only the replaced vault's
// configuration and settings; throws what merge() throws.
[[nodiscard]] VaultSnapshot adopting(const std::vector<VaultRecord>& records, const VaultSnapshot& replaced);

// The rows of every list of the vault's JSON document (tombstones and
// collections this build does not know included) stamped after `since`,
// each as {"collection", "id", "payload"}, the payload being the row without
// its "data". A row's stamp is its "updatedAt", else its "deletedAt"; with
// `since` 0 or less every row is listed, stamped or not. Only objects with a
// non-empty string "id" are rows. Lists in document order, rows in list
// order. Throws JSONEncodeError or JSONParseError when the vault cannot make
// the trip through JSON text.
[[nodiscard]] std::vector<JSONObject> changedRecords(const VaultSnapshot& snapshot, double since);

// The pulled vault with the local notes and todos it lacks (by id) that were
// updated strictly after `newerThan`, appended in local order with their raw
// rows. With `newerThan` 0 or less, the pulled vault as it is.
[[nodiscard]] VaultSnapshot keepingLocalEdits(const VaultSnapshot& local, double newerThan,
                                              const VaultSnapshot& pulled);

// The raw rows of a typed list once local rows of the `carried` ids joined
// it: its own raw rows of other ids (and its elements without an id), then
// the local raw rows of the carried ids, each list in its order.
[[nodiscard]] JSONArray rawRowsWithCarried(const JSONArray& raw, const JSONArray& localRaw, const IdSet& carried);

// A three-way merge: the pulled vault with the edits this device made since
// `base` carried over. Rows added or changed locally come first in their
// lists, in local order, and rows the local side removed are dropped, for
// brains, notes, tags, todos, attachments, people and todo templates and the
// deletion lists of notes, todos, attachments, people and todo templates. A
// changed note, todo, attachment, person or template yields to a deletion
// that only the pulled side knows and that is at or after its "updatedAt".
// Settings changed locally merge member by member (settingsKeepingFields).
// Everything else is the pulled vault's. Raw rows follow their rows.
[[nodiscard]] VaultSnapshot keepingEdits(const VaultSnapshot& base, const VaultSnapshot& local,
                                         const VaultSnapshot& pulled);

// The pulled settings with every member the local side changed since `base`
// (added, changed or removed) taken from the local side; objects merge
// member by member. The local settings when any of the three cannot make
// the trip through JSON or the result does not read.
[[nodiscard]] SnapshotSettings settingsKeepingFields(const SnapshotSettings& base, const SnapshotSettings& local,
                                                     const SnapshotSettings& pulled);

}  // namespace vevu::VaultRecordSync
