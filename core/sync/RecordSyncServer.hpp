// What the record sync engine needs of the service that keeps the vault's
// record log: five calls, blocking, each failing with the errors of the
// identity client (IdentityClientError, or the transport's
// http::HttpExchangeError, a cancelled exchange included).
//
// IdentityRecordSyncServer answers them with the identity client; a test or
// another service may answer them with the same meanings.
#pragma once

#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "identity/IdentityClient.hpp"
#include "model/BlobEnvelope.hpp"
#include "model/CipherEnvelope.hpp"
#include "model/JSONValue.hpp"

namespace vevu {

class RecordSyncServer {
public:
    virtual ~RecordSyncServer() = default;

    // The log's head revision; absent when the service keeps no record log
    // for this vault (a legacy answer, or one without a head).
    [[nodiscard]] virtual std::optional<std::int64_t> vaultRecordHead(std::int64_t after, std::stop_token stop) = 0;

    // One page of the records written after `after`, continuing a read when
    // a cursor from an earlier page is given.
    [[nodiscard]] virtual IdentityClient::VaultRecordPage fetchRecordPage(std::int64_t after,
                                                                          const std::optional<std::string>& cursor,
                                                                          std::stop_token stop) = 0;

    // Writes the records against the base revision; a conflict is a page
    // that says so, not a failure.
    [[nodiscard]] virtual IdentityClient::VaultRecordPage putRecords(std::int64_t baseRevision,
                                                                     const std::vector<JSONObject>& records,
                                                                     std::stop_token stop) = 0;

    // Uploads the sealed bytes of a blob: an attachment's (with its note's
    // id) or a person's file (with the person's id).
    [[nodiscard]] virtual IdentityClient::BlobUpload putBlob(std::string_view id, std::string_view noteId,
                                                             double updatedAt, const CipherEnvelope& envelope,
                                                             std::stop_token stop) = 0;

    // The blobs of the ids that the service holds; `sizes` are the byte
    // sizes the caller knows, keyed by canonical id.
    [[nodiscard]] virtual std::vector<BlobEnvelope> fetchBlobs(const std::vector<std::string>& ids,
                                                               const IdentityClient::BlobSizes& sizes,
                                                               std::stop_token stop) = 0;

protected:
    RecordSyncServer() = default;
    RecordSyncServer(const RecordSyncServer&) = default;
    RecordSyncServer& operator=(const RecordSyncServer&) = default;
};

}  // namespace vevu
