/*
 * Connects the key roll to the identity client. Each override passes its arguments unchanged to
 * the free function of the same name, adding the client and stop token held since construction,
 * and returns the answer as it came. One stop token thus covers all three calls of a roll.
 */
#include "shared/SharedBrainRollServer.hpp"

#include "shared/SharedBrainInviteCalls.hpp"

namespace vevu {

std::vector<BlobEnvelope> IdentityRollServer::fetchSharedFiles(const std::string& brainId,
                                                               const std::vector<std::string>& ids,
                                                               const IdentityClient::BlobSizes& sizes) {
    // The vevu:: qualifier is needed: inside the class the bare name finds this member first, and
    // its parameters do not fit the call.
    return vevu::fetchSharedFiles(client_, brainId, ids, sizes, stop_);
}

bool IdentityRollServer::stageResealedFile(const std::string& brainId, const std::string& attachmentId,
                                           const std::string& noteId, double updatedAt, const CipherEnvelope& envelope,
                                           std::int64_t keyEpoch, const std::string& resealId) {
    return vevu::stageResealedFile(client_, brainId, attachmentId, noteId, updatedAt, envelope, keyEpoch, resealId,
                                   stop_);
}

SharedBrainView IdentityRollServer::updateSharedBrainMembers(const std::string& brainId,
                                                             const SharedBrainInvites::MembersBody& body) {
    return vevu::updateSharedBrainMembers(client_, brainId, body, stop_);
}

}  // namespace vevu
