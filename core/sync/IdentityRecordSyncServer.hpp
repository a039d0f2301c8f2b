// The record sync engine's server answered by the identity client: each call
// goes to the client's call of the same name with its arguments unchanged,
// and gives back that call's answer or failure. A blob goes up the ticket
// way, and inline only when the ticket way gives nothing; blobs come down
// without a shared brain.
//
// The identity folder stands below this one, so the client cannot name the
// engine's seam itself; this class stands in for it.
#pragma once

#include "identity/IdentityClient.hpp"
#include "sync/RecordSyncServer.hpp"

namespace vevu {

class IdentityRecordSyncServer final : public RecordSyncServer {
public:
    // The client must outlive this server.
    explicit IdentityRecordSyncServer(IdentityClient& client) noexcept : client_(&client) {}

    [[nodiscard]] std::optional<std::int64_t> vaultRecordHead(std::int64_t after, std::stop_token stop) override;
    [[nodiscard]] IdentityClient::VaultRecordPage fetchRecordPage(std::int64_t after,
                                                                  const std::optional<std::string>& cursor,
                                                                  std::stop_token stop) override;
    [[nodiscard]] IdentityClient::VaultRecordPage putRecords(std::int64_t baseRevision,
                                                             const std::vector<JSONObject>& records,
                                                             std::stop_token stop) override;
    [[nodiscard]] IdentityClient::BlobUpload putBlob(std::string_view id, std::string_view noteId, double updatedAt,
                                                     const CipherEnvelope& envelope, std::stop_token stop) override;
    [[nodiscard]] std::vector<BlobEnvelope> fetchBlobs(const std::vector<std::string>& ids,
                                                       const IdentityClient::BlobSizes& sizes,
                                                       std::stop_token stop) override;

private:
    IdentityClient* client_;
};

}  // namespace vevu
