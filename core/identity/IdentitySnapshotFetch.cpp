// Reading the vault as one whole snapshot, for an account whose vault the
// service keeps only that way, and filling in the sealed files its
// attachment rows come without.
#include "identity/IdentityClient.hpp"
#include "storage/AttachmentBlobs.hpp"

namespace vevu {

namespace {

// The service's own text as a failure, cleared of the session token as every
// text of a failing answer is: it is shown to the user.
IdentityClientError serviceText(std::string text, const std::optional<crypto::SecretString>& token) {
    IdentityClientError error = IdentityClientError::server(std::move(text));
    return token ? error.redacting(token->view()) : error;
}

}  // namespace

std::optional<VaultSnapshot> IdentityClient::fetchSnapshot(const std::unordered_set<std::string>& alreadyOnDevice,
                                                           bool files, std::stop_token stop) {
    // "blobs=0": the rows come without their sealed data, which is fetched
    // below only where it is wanted and not already on this computer.
    const std::string body = send("GET", "/v1/sync?blobs=0", std::nullopt, true, false, stop);
    VaultSyncEnvelope answer = VaultSnapshot::decodeSyncEnvelope(body);
    if (!answer.snapshot) {
        if (answer.error) throw serviceText(std::move(*answer.error), sessionToken());
        return std::nullopt;
    }
    VaultSnapshot snapshot = std::move(*answer.snapshot);
    if (!files) return snapshot;

    const std::vector<std::string> ids = snapshot.attachmentIdsNeedingBlobs(alreadyOnDevice);
    if (ids.empty()) return snapshot;
    const std::vector<BlobEnvelope> blobs = fetchBlobs(ids, AttachmentBlobs::sizes(snapshot), std::move(stop));
    return AttachmentBlobs::apply(blobs, std::move(snapshot));
}

}  // namespace vevu
