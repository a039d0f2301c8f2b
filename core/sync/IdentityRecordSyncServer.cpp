/*
 * Forwards record and blob calls to the identity client and hands back its answers. It adds no
 * retry, caching or error handling, so exceptions reach the engine as the client threw them. The
 * object holds only the client pointer and keeps nothing between calls.
 */
#include "sync/IdentityRecordSyncServer.hpp"

namespace vevu {

std::optional<std::int64_t> IdentityRecordSyncServer::vaultRecordHead(std::int64_t after, std::stop_token stop) {
    // The token arrives by value and is not used again here, so it can be moved on.
    return client_->vaultRecordHead(after, std::move(stop));
}

IdentityClient::VaultRecordPage IdentityRecordSyncServer::fetchRecordPage(std::int64_t after,
                                                                          const std::optional<std::string>& cursor,
                                                                          std::stop_token stop) {
    return client_->fetchRecordPage(after, cursor, std::move(stop));
}

IdentityClient::VaultRecordPage IdentityRecordSyncServer::putRecords(std::int64_t baseRevision,
                                                                     const std::vector<JSONObject>& records,
                                                                     std::stop_token stop) {
    return client_->putRecords(baseRevision, records, std::move(stop));
}

// The blob upload pass calls this inside its rate limit retry and sorts failures by the exception,
// so catching or wrapping one here would change which failures end the sync.
IdentityClient::BlobUpload IdentityRecordSyncServer::putBlob(std::string_view id, std::string_view noteId,
                                                             double updatedAt, const CipherEnvelope& envelope,
                                                             std::stop_token stop) {
    return client_->putBlob(id, noteId, updatedAt, envelope, std::move(stop));
}

std::vector<BlobEnvelope> IdentityRecordSyncServer::fetchBlobs(const std::vector<std::string>& ids,
                                                               const IdentityClient::BlobSizes& sizes,
                                                               std::stop_token stop) {
    return client_->fetchBlobs(ids, sizes, std::move(stop));
}

}  // namespace vevu
