// The blob upload pass: the sealed bytes of attachments and of people's blob
// entries go up one blob at a time, before the records that need them.
#include <exception>
#include <map>
#include <string>
#include <utility>

#include "storage/AttachmentBlobs.hpp"
#include "sync/PersonBlobs.hpp"
#include "sync/RecordSyncEngine.hpp"

namespace vevu {

namespace {

// One pass over a result: the clock read once, the failure times it keeps
// and the blobs it leaves waiting.
class BlobUploadPass {
public:
    BlobUploadPass(const RecordSyncEngine& engine, RecordSyncResult& result, std::stop_token stop)
        : engine_(engine),
          result_(result),
          stop_(std::move(stop)),
          failed_(result.state.blobFailedAt.value_or(std::map<std::string, double>{})),
          now_(engine.now()),
          onServer_(result.state.serverBlobIds) {}

    void run() {
        static const std::vector<StoredAttachment> kNoRows;
        for (const StoredAttachment& row :
             result_.snapshot.attachments ? result_.snapshot.attachments->rows() : kNoRows) {
            if (!AttachmentBlobs::hasCiphertext(row) || onServer_.contains(row.id)) continue;
            offer(row.id, row.noteId, row.updatedAt, row.data);
        }
        // Asked only now, so the attachment blobs just stored count as held.
        for (const PersonBlobs::Upload& upload : PersonBlobs::uploads(result_.snapshot, result_.state.serverBlobIds)) {
            offer(upload.id, upload.personId, upload.updatedAt, upload.envelope);
        }
        if (failed_.empty()) {
            result_.state.blobFailedAt.reset();
        } else {
            result_.state.blobFailedAt = std::move(failed_);
        }
    }

private:
    void offer(const std::string& id, const std::string& noteId, double updatedAt, const CipherEnvelope& envelope) {
        if (RecordSyncEngine::blobWaits(id, failed_, now_)) {
            result_.blobsWaiting.push_back(id);
            return;
        }
        try {
            const IdentityClient::BlobUpload answer = engine_.retryingRateLimit(
                [&] { return engine_.server->putBlob(id, noteId, updatedAt, envelope, stop_); }, stop_);
            if (answer == IdentityClient::BlobUpload::storageFull) {
                // No trace in the state: the next pass offers it again.
                result_.storageFull = true;
                return;
            }
            result_.state.serverBlobIds.insert(id);
            onServer_.added(id);
            failed_.erase(id);
        } catch (const std::exception&) {
            if (RecordSyncEngine::blobUploadEndsSync(std::current_exception())) throw;
            // Any other failure rests this blob for a while; the rest go on.
            failed_[id] = now_;
            result_.blobsWaiting.push_back(id);
        }
    }

    const RecordSyncEngine& engine_;
    RecordSyncResult& result_;
    std::stop_token stop_;
    std::map<std::string, double> failed_;
    double now_;
    IdLookup onServer_;
};

}  // namespace

RecordSyncResult RecordSyncEngine::uploadMissingBlobs(RecordSyncResult result, std::stop_token stop) const {
    BlobUploadPass(*this, result, std::move(stop)).run();
    return result;
}

RecordSyncResult RecordSyncEngine::uploadBlobs(const VaultSnapshot& snapshot, const RecordSyncState& state,
                                               std::stop_token stop) const {
    return uploadMissingBlobs(RecordSyncResult{.snapshot = snapshot, .state = state}, std::move(stop));
}

}  // namespace vevu
