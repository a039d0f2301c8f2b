// Sending the check-offs and re-opens queued on a shared brain's scope to
// the identity service. Each queued entry becomes one or two edited todo
// rows (the row itself and, for a repeating todo, its next occurrence),
// sealed with the brain key and sent as records in one put that names the
// scope's revision and key epoch. A conflict is answered by reading the
// records written since, merging them into the rows and building again;
// entries that no longer apply are dropped with their reason.
//
// The rows are the raw rows the service sent, edited key by key, so keys
// this build does not know go back unchanged. Nothing here reads a clock or
// keeps state; the push reaches the service only through the two functions
// its caller binds.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "crypto/VaultEnvelope.hpp"
#include "model/JSONValue.hpp"
#include "model/VaultSnapshot.hpp"
#include "platform/time/Calendar.hpp"
#include "shared/SharedBrainCalls.hpp"
#include "shared/SharedBrainScope.hpp"
#include "shared/SharedTodoWrites.hpp"

namespace vevu::SharedTodoWrites {

// The service's verdict on one put of records.
struct PutAnswer {
    enum class Kind {
        ok,        // taken; `revision` is the brain's new revision
        conflict,  // the brain moved past the base revision
        epoch,     // the brain's key epoch is not the one sent
        legacy,    // the brain is kept as one whole snapshot
    };

    Kind kind = Kind::ok;
    std::int64_t revision = 0;  // of `ok`; 0 otherwise

    [[nodiscard]] static PutAnswer ok(std::int64_t revision) { return {Kind::ok, revision}; }
    [[nodiscard]] static PutAnswer conflict() { return {Kind::conflict, 0}; }
    [[nodiscard]] static PutAnswer epoch() { return {Kind::epoch, 0}; }
    [[nodiscard]] static PutAnswer legacy() { return {Kind::legacy, 0}; }

    friend bool operator==(const PutAnswer&, const PutAnswer&) = default;
};

// What one queued entry becomes: the rows to send (the edited row, then the
// next occurrence's when there is one) or the reason it is dropped.
struct Built {
    std::vector<JSONObject> rows;
    std::optional<Dropped> drop;

    [[nodiscard]] static Built sending(std::vector<JSONObject> rows) { return {std::move(rows), std::nullopt}; }
    [[nodiscard]] static Built dropping(Dropped dropped) { return {{}, std::move(dropped)}; }
};

// Every queued entry of a scope built against its rows.
struct PushRecords {
    // {"collection": "todos", "id", "payload"} per row, entry after entry.
    std::vector<JSONObject> records;
    std::vector<PendingSharedTodo> sent;  // the entries the records carry
    std::vector<Dropped> dropped;         // the others, each with its reason
};

struct PushResult {
    // The scope after the push: merged rows, the revision and the queue
    // without the accepted and dropped entries.
    SharedBrainScope scope;
    // Every entry dropped in every round, in the order found.
    std::vector<Dropped> dropped;
    // True when nothing the push was given is left queued.
    bool landed = false;
};

// Sends records against a base revision and key epoch; throws on any
// failure. The app binds putSharedBrainRecords with the scope's id.
using RecordPut =
    std::function<PutAnswer(std::int64_t baseRevision, std::int64_t keyEpoch, const std::vector<JSONObject>& records)>;
// Reads the records written after a revision; absent for a brain kept as
// one whole snapshot; throws on any failure. The app binds
// sharedBrainRecords with the scope's id.
using MissedRecords = std::function<std::optional<SharedBrainRecords>(std::int64_t after)>;

// Most puts one push makes; after the last conflict it gives up.
inline constexpr int mostPuts = 4;

// One queued entry against the brain's rows, the first rule that ends
// deciding:
//  1. no stored row: dropped `deleted`;
//  2. the row's "assigneeAccountId" is not the string `me`: `reassigned`;
//  3. the row already has the wanted state ("status" "done" for a
//     check-off; absent or not "done" for a re-open): `already`;
//  4. the row's "updatedAt" (a number, or text that reads in full as a
//     decimal number; else 0) is later than the entry: `newerEdit`;
//  5. a re-open: the row with "status" "open", no "completedAt" and
//     "updatedAt" the entry's time;
//  6. a check-off of a row whose status is not open, waiting or proposed,
//     an await, a repeat this build does not know, or a row that does not
//     open with the key: `newerEdit`;
//  7. otherwise the row completed at the entry's time ("status",
//     "completedAt", "updatedAt", a cancelled nudge, its checklist ticked
//     off and sealed again) and, for a repeating todo, the next occurrence
//     with the entry's reserved id (else a fresh one), a fresh checklist,
//     "assigneeAccountId" `me` and the row's "repeat" when it has none.
// `reassigned` and `newerEdit` carry the todo's title when it opens. Never
// throws: what cannot be sealed is left as it was, and a next occurrence
// that cannot be sealed is not sent.
[[nodiscard]] Built build(const PendingSharedTodo& entry, const VaultSnapshot& rows, const SymmetricKey& key,
                          const std::string& me, const time::Calendar& calendar);

// Every queued entry of the scope built against its rows, in queue order.
[[nodiscard]] PushRecords records(const SharedBrainScope& scope, const SymmetricKey& key, const std::string& me,
                                  const time::Calendar& calendar);

// Sends the scope's queue: build, put, and on a conflict read what was
// missed, merge it and build again, at most `mostPuts` puts. Dropped
// entries leave the queue at once; sent ones when the put is taken. An
// accepted put merges the sent rows into the scope's rows and advances the
// revision only when the answer is the base plus one (other writers' records
// in between are left to the next pull). A failed put or read, an epoch or
// legacy answer, or a merge that fails ends the push with the entries still
// queued. Never throws.
[[nodiscard]] PushResult push(const SharedBrainScope& scope, const SymmetricKey& key, const std::string& me,
                              const time::Calendar& calendar, const RecordPut& put, const MissedRecords& missed);

}  // namespace vevu::SharedTodoWrites
