// The push of one scope's queue: build, put, and on a conflict catch up and
// build again. Failures end the push quietly with the entries still queued;
// the next poll pushes again.
#include "shared/SharedTodoPush.hpp"

#include <algorithm>
#include <exception>
#include <iterator>
#include <limits>
#include <utility>

#include "merge/VaultRecordSync.hpp"
#include "model/TextEquality.hpp"

namespace vevu::SharedTodoWrites {

namespace {

// The queue without the entries of the todos named.
template <class Named, class IdOf>
void removeEntries(std::vector<PendingSharedTodo>& queue, const std::vector<Named>& named, IdOf idOf) {
    // Removes every entry with a matching id, not just the first. `idOf` lets one helper serve
    // both dropped and sent lists.
    std::erase_if(queue, [&](const PendingSharedTodo& entry) {
        return std::ranges::any_of(named, [&](const Named& one) { return textEqual(idOf(one), entry.todoId); });
    });
}

// Reshapes records built for the put into the form the merge takes. A missing or non-string id
// becomes an empty string, and a missing payload stays absent.
std::vector<VaultRecord> vaultRecords(const std::vector<JSONObject>& records) {
    std::vector<VaultRecord> out;
    out.reserve(records.size());
    for (const JSONObject& record : records) {
        const JSONValue* id = record.find("id");
        const JSONValue* payload = record.find("payload");
        out.push_back(VaultRecord{.collection = "todos",
                                  .id = id && id->stringValue() ? *id->stringValue() : std::string(),
                                  .payload = payload ? std::optional<JSONValue>(*payload) : std::nullopt});
    }
    return out;
}

// The limit is tested first because adding one to the largest value would overflow. With base 7,
// only revision 8 is next; 10 means others wrote in between.
bool isNext(std::int64_t revision, std::int64_t base) {
    return base < std::numeric_limits<std::int64_t>::max() && revision == base + 1;
}

// The rows with the records merged in; absent when the merge fails.
std::optional<VaultSnapshot> merged(const std::vector<VaultRecord>& records, const VaultSnapshot& rows) {
    try {
        return VaultRecordSync::merging(records, rows);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace

PushResult push(const SharedBrainScope& scope, const SymmetricKey& key, const std::string& me,
                const time::Calendar& calendar, const RecordPut& put, const MissedRecords& missed) {
    PushResult result{.scope = scope, .dropped = {}, .landed = false};
    // An alias into the result, so each early return below hands back whatever was dropped and
    // merged up to that point.
    SharedBrainScope& working = result.scope;
    for (int attempt = 0;; ++attempt) {
        PushRecords built = records(working, key, me, calendar);
        // Has to come before the move below, which takes the ids out of `built.dropped`. It also
        // comes before the put, so a dropped entry stays gone even when the put fails.
        removeEntries(working.pendingTodos, built.dropped, [](const Dropped& dropped) { return dropped.todoId(); });
        std::ranges::move(built.dropped, std::back_inserter(result.dropped));
        // Nothing left to send counts as landed without a put, which covers both an empty queue
        // and one whose entries were all dropped.
        if (built.records.empty()) {
            result.landed = true;
            return result;
        }

        const std::int64_t base = working.revision;
        PutAnswer answer;
        try {
            answer = put(base, working.keyEpoch, built.records);
        } catch (const std::exception&) {
            return result;
        }

        switch (answer.kind) {
            case PutAnswer::Kind::ok: {
                // The revision moves only together with merged rows. If base is 7 and the answer
                // is 10, the rows are merged but the revision stays 7, so the next pull still
                // reads what others wrote after 7. The sent entries leave the queue either way,
                // since the service has them.
                if (auto rows = merged(vaultRecords(built.records), working.rows)) {
                    working.rows = std::move(*rows);
                    if (isNext(answer.revision, base)) working.revision = answer.revision;
                }
                removeEntries(working.pendingTodos, built.sent,
                              [](const PendingSharedTodo& entry) { return entry.todoId; });
                result.landed = working.pendingTodos.empty();
                return result;
            }
            case PutAnswer::Kind::epoch:
            case PutAnswer::Kind::legacy: return result;
            case PutAnswer::Kind::conflict: break;
        }

        // Only a conflict gets here. Reading from `base`, the revision the rows stand at, leaves
        // no gap in what is merged.
        std::optional<SharedBrainRecords> page;
        try {
            page = missed(base);
        } catch (const std::exception&) {
            return result;
        }
        if (!page) return result;
        auto rows = merged(page->records, working.rows);
        if (!rows) return result;
        working.rows = std::move(*rows);
        // Never moves backwards: base 7 with head 9 gives 9, while a head below 7 keeps 7.
        working.revision = std::max(base, page->head);
        // Tested after the merge so that the last catch-up is kept too. `attempt` starts at 0, so
        // with four puts allowed the conflict at attempt 3 ends the push.
        if (attempt + 1 >= mostPuts) return result;
    }
}

}  // namespace vevu::SharedTodoWrites
