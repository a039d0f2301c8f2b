// The identity-service calls behind shared-brain invitations and the
// owner's key roll: accepting or declining an invitation, publishing the
// account's public wrap key, reading a brain's sealed files, staging a file
// re-sealed under the new brain key, and replacing the brain's members,
// key wraps and snapshot in one request.
//
// Each goes through the client's shared request path (authorised, blocking)
// and throws what that path throws (IdentityClientError, or the transport's
// http::HttpExchangeError); ids in paths are single path segments
// (IdentityClient::escapePathSegment), so a "." or ".." id is refused before
// anything is sent. None keeps state: the caller decides when to try again.
#pragma once

#include <cstdint>
#include <stop_token>
#include <string_view>
#include <vector>

#include "identity/IdentityClient.hpp"
#include "model/BlobEnvelope.hpp"
#include "model/CipherEnvelope.hpp"
#include "model/JSONValue.hpp"
#include "shared/SharedBrainInvites.hpp"
#include "shared/SharedBrainView.hpp"

namespace vevu {

// POST "/v1/shared-brains/accept" {"token", "wrapPublicJwk"}. The answer's
// body is not read; a 409 is an error (`conflict` or the refusal it names).
void acceptSharedBrainInvite(IdentityClient& client, std::string_view token, const JSONObject& wrapPublicJwk,
                             std::stop_token stop = {});

// POST "/v1/shared-brains/decline" {"token"}, read as accepting is.
void declineSharedBrainInvite(IdentityClient& client, std::string_view token, std::stop_token stop = {});

// PUT "/v1/me/wrap-key" {"jwk"}, read as accepting is.
void publishWrapKey(IdentityClient& client, const JSONObject& jwk, std::stop_token stop = {});

// The brain's sealed files: IdentityClient::fetchBlobs with the brain id as
// its "shared" parameter, its failures unchanged.
[[nodiscard]] std::vector<BlobEnvelope> fetchSharedFiles(IdentityClient& client, std::string_view brainId,
                                                         const std::vector<std::string>& ids,
                                                         const IdentityClient::BlobSizes& sizes,
                                                         std::stop_token stop = {});

// What a staging answer says when it refuses without a text of its own.
inline constexpr std::string_view couldNotResealMessage = "Could not re-seal a file.";
// What a members answer says when it refuses without a text of its own.
inline constexpr std::string_view couldNotUpdateSharingMessage = "Could not update sharing.";

// Stages one attachment file re-sealed under the brain's new key at
// "/v1/shared-brains/<brain>/blobs/<attachment>" with {"noteId",
// "updatedAt", "keyEpoch", "resealId"}: the ticket way
// (IdentityClient::uploadWithTicket), and the plain PUT with "envelope"
// (IdentityClient::putJSON) when the ticket way gives nothing. The answer,
// first match: 401 `unauthorized`; a rate limit `rateLimited`; a 409 with
// "code" "reseal_not_held" false, with "reseal_busy"
// SharedBrainInviteError::busy, with a "keyEpoch" member
// SharedBrainInviteError::behind; any other status of 400 or more `server`
// with the body's "error" text or couldNotResealMessage; below 400 true.
[[nodiscard]] bool stageResealedFile(IdentityClient& client, std::string_view brainId, std::string_view attachmentId,
                                     std::string_view noteId, double updatedAt, const CipherEnvelope& envelope,
                                     std::int64_t keyEpoch, std::string_view resealId, std::stop_token stop = {});

// PUT "/v1/shared-brains/<brain>/members" with the body; a 409 that is not
// an account-level refusal is read as an answer. The answer, first match: a
// non-null "brain" is the brain as the service now lists it; "code"
// "reseal_files_missing" SharedBrainInviteError::filesMissing with the
// string elements of "missing"; "reseal_busy" SharedBrainInviteError::busy;
// a "keyEpoch" member SharedBrainInviteError::behind; otherwise `server`
// with the body's "error" text or couldNotUpdateSharingMessage. An answer
// that is not JSON, or whose "brain" does not read, fails with `server` and
// unreadableAnswerMessage. A body that cannot be written throws
// JSONEncodeError before sending.
[[nodiscard]] SharedBrainView updateSharedBrainMembers(IdentityClient& client, std::string_view brainId,
                                                       const SharedBrainInvites::MembersBody& body,
                                                       std::stop_token stop = {});

}  // namespace vevu
