// The three service calls of a key roll, as the roll uses them, so that the
// roll runs against any server: the identity service through
// IdentityRollServer, or a test's own. Each throws the failures of the call
// of the same name in SharedBrainInviteCalls.hpp.
#pragma once

#include <cstdint>
#include <stop_token>
#include <string>
#include <vector>

#include "identity/IdentityClient.hpp"
#include "model/BlobEnvelope.hpp"
#include "model/CipherEnvelope.hpp"
#include "shared/SharedBrainInvites.hpp"
#include "shared/SharedBrainView.hpp"

namespace vevu {

class SharedBrainRollServer {
public:
    virtual ~SharedBrainRollServer() = default;

    [[nodiscard]] virtual std::vector<BlobEnvelope> fetchSharedFiles(const std::string& brainId,
                                                                     const std::vector<std::string>& ids,
                                                                     const IdentityClient::BlobSizes& sizes) = 0;
    [[nodiscard]] virtual bool stageResealedFile(const std::string& brainId, const std::string& attachmentId,
                                                 const std::string& noteId, double updatedAt,
                                                 const CipherEnvelope& envelope, std::int64_t keyEpoch,
                                                 const std::string& resealId) = 0;
    [[nodiscard]] virtual SharedBrainView updateSharedBrainMembers(const std::string& brainId,
                                                                   const SharedBrainInvites::MembersBody& body) = 0;
};

// The roll's calls on the identity client, each forwarded to the client
// call of the same name with the stop token given here. The client must
// outlive it.
class IdentityRollServer final : public SharedBrainRollServer {
public:
    explicit IdentityRollServer(IdentityClient& client, std::stop_token stop = {})
        : client_(client), stop_(std::move(stop)) {}

    [[nodiscard]] std::vector<BlobEnvelope> fetchSharedFiles(const std::string& brainId,
                                                             const std::vector<std::string>& ids,
                                                             const IdentityClient::BlobSizes& sizes) override;
    [[nodiscard]] bool stageResealedFile(const std::string& brainId, const std::string& attachmentId,
                                         const std::string& noteId, double updatedAt, const CipherEnvelope& envelope,
                                         std::int64_t keyEpoch, const std::string& resealId) override;
    [[nodiscard]] SharedBrainView updateSharedBrainMembers(const std::string& brainId,
                                                           const SharedBrainInvites::MembersBody& body) override;

private:
    IdentityClient& client_;
    std::stop_token stop_;
};

}  // namespace vevu
