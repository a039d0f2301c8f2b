/*
 * Sends the invitation and re-sealing requests for shared brains and sorts the service's refusals
 * into errors the caller can act on. Accepting, declining and publishing a wrap key need no answer
 * body. stageResealedFile and updateSharedBrainMembers do read theirs: a brain being re-sealed
 * elsewhere becomes a busy error, a brain whose key epoch has moved becomes a behind error, and
 * the rest becomes a server error with the service's text or a fallback.
 */
#include "shared/SharedBrainInviteCalls.hpp"

#include <string>
#include <utility>

#include "model/JSONObjectBuilder.hpp"
#include "model/JSONWriter.hpp"
#include "model/NumberConversion.hpp"
#include "shared/SharedBrainCalls.hpp"
#include "shared/SharedBrainInviteError.hpp"

namespace vevu {

namespace {

constexpr std::string_view kResealNotHeld = "reseal_not_held";
constexpr std::string_view kResealBusy = "reseal_busy";
constexpr std::string_view kFilesMissing = "reseal_files_missing";

// Sends a body whose answer only its status matters for.
void sendIgnoringAnswer(IdentityClient& client, std::string_view method, std::string_view path, const JSONValue& body,
                        std::stop_token stop) {
    std::string text = toJSONText(body);
    (void)client.send(method, path, std::move(text), true, false, std::move(stop));
}

// An answer body as an object: anything else counts as an empty one.
JSONObject objectOf(std::string_view body) {
    auto json = JSONValue::tryParse(body);
    JSONObject* object = json ? json->objectValue() : nullptr;
    // The object is moved out of the local JSON value, which ends with this call, so the result
    // does not point into it.
    return object ? std::move(*object) : JSONObject();
}

IdentityClientError serverError(const JSONObject& body, std::string_view fallback) {
    // An "error" that is missing or not a string gives the fallback sentence.
    const std::string* error = body.findString("error");
    return IdentityClientError::server(error ? *error : std::string(fallback));
}

// A staging answer: true taken, false when the service no longer holds the
// roll for this re-seal id; throws for a refusal.
bool stagedAnswer(const http::HttpResponse& response) {
    const int status = response.status;
    const JSONObject body = objectOf(response.body);
    if (status == 401) throw IdentityClientError::unauthorized();
    // Rate limits are sorted out before the general test for 400 and above, which would otherwise
    // turn them into plain server errors.
    if (auto limit = IdentityClient::rateLimitError(status, response, response.body)) throw std::move(*limit);
    // A 409 whose body is empty or not an object says nothing about its cause, so it falls through
    // to the server error below.
    if (status == 409 && !body.empty()) {
        const std::string* code = body.findString("code");
        if (code && *code == kResealNotHeld) return false;
        if (code && *code == kResealBusy) throw SharedBrainInviteError::busy();
        // The code is looked at before the key epoch: a 409 with code "reseal_busy" and a
        // "keyEpoch" is busy, not behind. Only a 409 with neither known code gets this far.
        if (body.find("keyEpoch")) throw SharedBrainInviteError::behind();
    }
    if (status >= 400) throw serverError(body, couldNotResealMessage);
    return true;
}

// Elements that are not strings are skipped, and a "missing" that is absent or not an array gives
// an empty list, so a malformed answer still ends in the files-missing error.
std::vector<std::string> missingIds(const JSONObject& body) {
    std::vector<std::string> ids;
    const JSONValue* missing = body.find("missing");
    const JSONArray* array = missing ? missing->arrayValue() : nullptr;
    if (!array) return ids;
    for (const JSONValue& element : *array) {
        if (const std::string* id = element.stringValue()) ids.push_back(*id);
    }
    return ids;
}

}  // namespace

void acceptSharedBrainInvite(IdentityClient& client, std::string_view token, const JSONObject& wrapPublicJwk,
                             std::stop_token stop) {
    const JSONValue body =
        JSONObjectBuilder(2).add("token", std::string(token)).add("wrapPublicJwk", JSONValue(wrapPublicJwk)).build();
    sendIgnoringAnswer(client, "POST", "/v1/shared-brains/accept", body, std::move(stop));
}

void declineSharedBrainInvite(IdentityClient& client, std::string_view token, std::stop_token stop) {
    const JSONValue body = JSONObjectBuilder(1).add("token", std::string(token)).build();
    sendIgnoringAnswer(client, "POST", "/v1/shared-brains/decline", body, std::move(stop));
}

void publishWrapKey(IdentityClient& client, const JSONObject& jwk, std::stop_token stop) {
    const JSONValue body = JSONObjectBuilder(1).add("jwk", JSONValue(jwk)).build();
    sendIgnoringAnswer(client, "PUT", "/v1/me/wrap-key", body, std::move(stop));
}

std::vector<BlobEnvelope> fetchSharedFiles(IdentityClient& client, std::string_view brainId,
                                           const std::vector<std::string>& ids, const IdentityClient::BlobSizes& sizes,
                                           std::stop_token stop) {
    return client.fetchBlobs(ids, sizes, std::string(brainId), std::move(stop));
}

// Returns false only for a 409 that says the roll is no longer held under this re-seal id; other
// refusals throw. The key epoch and re-seal id travel with every file, tying it to one roll.
bool stageResealedFile(IdentityClient& client, std::string_view brainId, std::string_view attachmentId,
                       std::string_view noteId, double updatedAt, const CipherEnvelope& envelope, std::int64_t keyEpoch,
                       std::string_view resealId, std::stop_token stop) {
    const std::string path = sharedBrainPath(brainId, "/blobs/" + IdentityClient::escapePathSegment(attachmentId));
    JSONObject fields;
    fields.append("noteId", JSONValue(std::string(noteId)));
    fields.append("updatedAt", JSONValue(updatedAt));
    fields.append("keyEpoch", JSONValue(int64AsJSONNumber(keyEpoch)));
    fields.append("resealId", JSONValue(std::string(resealId)));
    // An empty answer means the ticket upload gave no response to judge, so the same fields and
    // envelope are sent with putJSON instead. The stop token is copied here because that second
    // request may still need it.
    std::optional<http::HttpResponse> answer = client.uploadWithTicket(path, fields, envelope, stop);
    if (!answer) answer = client.putJSON(path, fields, envelope, std::move(stop));
    const std::optional<crypto::SecretString> token = client.sessionToken();
    try {
        return stagedAnswer(*answer);
    } catch (const IdentityClientError& error) {
        // The service's texts are shown; an echo of the token must not be.
        throw token && !token->empty() ? error.redacting(token->view()) : error;
    }
}

SharedBrainView updateSharedBrainMembers(IdentityClient& client, std::string_view brainId,
                                         const SharedBrainInvites::MembersBody& body, std::stop_token stop) {
    std::string text = toJSONText(body.toJSON());
    const std::string answer =
        client.send("PUT", sharedBrainPath(brainId, "/members"), std::move(text), true, true, std::move(stop));
    const auto json = JSONValue::tryParse(answer);
    // Text that is not JSON is an unreadable answer. JSON that is not an object counts as an empty
    // reply instead and ends in the server error at the bottom.
    if (!json) throw IdentityClientError::unreadableAnswer();
    const JSONObject* object = json->objectValue();
    const JSONObject reply = object ? *object : JSONObject();
    // A "brain" that is present and not null marks success and is tested before the refusal codes.
    // If it does not decode, the answer is unreadable, even when a code stands beside it.
    if (const JSONValue* brain = reply.find("brain"); brain && !brain->isNull()) {
        try {
            return SharedBrainView::fromJSON(*brain);
        } catch (const JSONDecodeError&) {
            throw IdentityClientError::unreadableAnswer();
        }
    }
    // As with staging, the code is read before the key epoch: "reseal_files_missing" together with
    // a "keyEpoch" reports the missing files and their ids, not behind. An unknown code falls
    // through to the tests below.
    if (const std::string* code = reply.findString("code")) {
        if (*code == kFilesMissing) throw SharedBrainInviteError::filesMissing(missingIds(reply));
        if (*code == kResealBusy) throw SharedBrainInviteError::busy();
    }
    if (reply.find("keyEpoch")) throw SharedBrainInviteError::behind();
    throw serverError(reply, couldNotUpdateSharingMessage);
}

}  // namespace vevu
