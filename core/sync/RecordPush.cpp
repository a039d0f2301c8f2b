// The record push: attempts of pending records sent page by page, a
// conflict answer merged in before the next attempt, and the synced table,
// revision and refusals a completed push leaves.
#include <utility>

#include "identity/IdentityClientError.hpp"
#include "identity/LogPageTrail.hpp"
#include "merge/VaultRecordSync.hpp"
#include "storage/AttachmentBlobs.hpp"
#include "sync/PersonBlobs.hpp"
#include "sync/RecordSyncEngine.hpp"

namespace vevu {

namespace {

// Eight conflicts in a row are taken in; the ninth ends the push.
constexpr int kConflictLimit = 9;

bool isTrue(const std::optional<bool>& flag) { return flag == true; }

// The working values of one push, which its page sender shares.
class RecordPush {
public:
    RecordPush(const RecordSyncEngine& engine, RecordSyncResult result, RecordChanges::Synced synced,
               std::stop_token stop)
        : engine_(engine),
          result_(std::move(result)),
          synced_(std::move(synced)),
          base_(result_.snapshot.revision),
          stop_(std::move(stop)) {}

    // The result to keep, or absent when a page said "legacy".
    std::optional<RecordSyncResult> run(const StringSet& filesOnDisk) {
        do {
            if (!attempt(filesOnDisk)) return std::nullopt;
        } while (conflicted_);
        result_.snapshot.revision = base_;
        result_.state.syncedRows = std::move(synced_);
        result_.state.syncedAt = engine_.now();
        return engine_.fillPersonBlobs(std::move(result_), stop_);
    }

private:
    // One attempt; false when the push is to be discarded ("legacy").
    bool attempt(const StringSet& filesOnDisk) {
        legacy_ = false;
        conflicted_ = false;
        pending_ = RecordChanges::pending(result_.snapshot, synced_, engine_.now());
        const StringSet& onServer = result_.state.serverBlobIds;
        std::vector<JSONObject> toSend = AttachmentBlobs::holdingUnuploaded(
            PersonBlobs::holdingUnuploaded(std::move(pending_.records), result_.snapshot, onServer), result_.snapshot,
            onServer, filesOnDisk);
        if (toSend.empty()) {
            // Held rows stay those of the attempt before, if any.
            result_.state.refusedRecords.reset();
            return true;
        }
        RecordSyncEngine::SentPages outcome = RecordSyncEngine::sendPages(
            std::move(toSend), result_.state.refusedRecords.value_or(std::map<std::string, RefusedRecord>{}),
            pending_.sent, engine_.now(), engine_.build,
            [this](const std::vector<JSONObject>& page) { return sendPage(page); });
        if (legacy_) return false;
        for (const std::string& id : outcome.missingBlobs) result_.state.serverBlobIds.erase(id);
        if (outcome.refused.empty()) {
            result_.state.refusedRecords.reset();
        } else {
            result_.state.refusedRecords = std::move(outcome.refused);
        }
        result_.heldRows = std::move(outcome.held);
        return true;
    }

    RecordSyncEngine::PageResult sendPage(const std::vector<JSONObject>& page) {
        const VaultRecordPage answer =
            engine_.retryingRateLimit([&] { return engine_.server->putRecords(base_, page, stop_); }, stop_);
        if (isTrue(answer.legacy)) {
            legacy_ = true;
            return RecordSyncEngine::PageResult::stop;
        }
        if (isTrue(answer.conflict)) {
            takeConflict(answer);
            return RecordSyncEngine::PageResult::stop;
        }
        // A write the service took says which revision it reached. An
        // answer that says neither that nor a conflict does not show that
        // the page was written: its rows stay pending.
        if (!answer.revision) throw IdentityClientError::unreadableAnswer();
        conflicts_ = 0;
        base_ = *answer.revision;
        acceptSent(page);
        return RecordSyncEngine::PageResult::sent;
    }

    // Every record the answer and the pages after it carry, merged into
    // the vault; the next attempt sends what is still pending over them.
    void takeConflict(const VaultRecordPage& answer) {
        if (++conflicts_ == kConflictLimit) throw RecordSyncError::keptConflicting();
        std::vector<VaultRecord> records = answer.records.value_or(std::vector<VaultRecord>{});
        readFollowingPages(answer.cursor, records);

        VaultRecordSync::Merge merged = VaultRecordSync::merge(records, result_.snapshot);
        VaultSnapshot filled =
            AttachmentBlobs::fillingMissingData(std::move(merged.snapshot), result_.snapshot).snapshot;
        StringSet settled;
        for (const std::string& key : merged.applied) {
            if (!merged.keptLocal.contains(key)) settled.insert(key);
        }
        RecordChanges::settle(settled, filled, synced_);
        result_.snapshot = std::move(filled);

        StringSet& onServer = result_.state.serverBlobIds;
        AttachmentBlobs::ServerFiles files = AttachmentBlobs::serverFiles(records);
        for (const std::string& id : files.missing) onServer.erase(id);
        onServer.merge(files.stored);
        onServer.merge(PersonBlobs::ids(records));
        if (answer.head) base_ = *answer.head;
        conflicted_ = true;
    }

    // The pages that follow a conflict answer, read against the base
    // revision the refused write was based on.
    void readFollowingPages(std::optional<std::string> cursor, std::vector<VaultRecord>& records) const {
        LogPageTrail trail(engine_.pageLimit);
        while (cursor) {
            if (!trail.follows(*cursor)) throw RecordSyncError::endlessLog();
            VaultRecordPage page =
                engine_.retryingRateLimit([&] { return engine_.server->fetchRecordPage(base_, cursor, stop_); }, stop_);
            if (page.records) {
                records.insert(records.end(), std::make_move_iterator(page.records->begin()),
                               std::make_move_iterator(page.records->end()));
            }
            cursor = std::move(page.cursor);
        }
    }

    // The synced table takes the hashes that were sent with the page, not
    // the rows' current ones: a row edited meanwhile goes again.
    void acceptSent(const std::vector<JSONObject>& page) {
        RecordChanges::Sent accepted;
        for (const JSONObject& record : page) {
            const JSONValue* collection = record.find("collection");
            const JSONValue* id = record.find("id");
            if (!collection || !id || !collection->stringValue() || !id->stringValue()) continue;
            const std::string key = RecordChanges::key(*collection->stringValue(), *id->stringValue());
            if (const auto sent = pending_.sent.find(key); sent != pending_.sent.end()) accepted.insert(*sent);
        }
        RecordChanges::accept(accepted, synced_);
    }

    const RecordSyncEngine& engine_;
    RecordSyncResult result_;
    RecordChanges::Synced synced_;
    RecordChanges::Pending pending_;
    std::int64_t base_;
    int conflicts_ = 0;
    bool legacy_ = false;
    bool conflicted_ = false;
    std::stop_token stop_;
};

// Whether the service keeps this vault as a record log (it has a head).
bool keepsRecordLog(const RecordSyncEngine& engine, const VaultSnapshot& snapshot, const std::stop_token& stop) {
    return engine.retryingRateLimit([&] { return engine.server->vaultRecordHead(snapshot.revision, stop); }, stop)
        .has_value();
}

// The push once the service has shown it keeps records: the blob pass if
// asked, then the attempts, on a result that holds the caller's values.
std::optional<RecordSyncResult> pushRecords(const RecordSyncEngine& engine, RecordSyncResult result,
                                            bool uploadingBlobs, const StringSet& filesOnDisk, std::stop_token stop) {
    if (uploadingBlobs) result = engine.uploadMissingBlobs(std::move(result), stop);
    // The table the push works on is the one the result ends with.
    std::optional<RecordChanges::Synced>& held = result.state.syncedRows;
    RecordChanges::Synced synced =
        held ? std::move(*held) : RecordChanges::seed(result.snapshot, result.state.syncedAt);
    held.reset();
    return RecordPush(engine, std::move(result), std::move(synced), std::move(stop)).run(filesOnDisk);
}

}  // namespace

std::optional<RecordSyncResult> RecordSyncEngine::push(const VaultSnapshot& snapshot, const RecordSyncState& state,
                                                       bool uploadingBlobs, const StringSet& filesOnDisk,
                                                       std::stop_token stop) const {
    if (!keepsRecordLog(*this, snapshot, stop)) return std::nullopt;
    return pushRecords(*this, RecordSyncResult{.snapshot = snapshot, .state = state}, uploadingBlobs, filesOnDisk,
                       std::move(stop));
}

std::optional<RecordSyncResult> RecordSyncEngine::push(VaultSnapshot&& snapshot, RecordSyncState&& state,
                                                       bool uploadingBlobs, const StringSet& filesOnDisk,
                                                       std::stop_token stop) const {
    if (!keepsRecordLog(*this, snapshot, stop)) return std::nullopt;
    return pushRecords(*this, RecordSyncResult{.snapshot = std::move(snapshot), .state = std::move(state)},
                       uploadingBlobs, filesOnDisk, std::move(stop));
}

}  // namespace vevu
