// Sending blobs. The ticket way: ask for a ticket, PUT the blob bytes to the
// storage address it names, confirm. The inline way: one JSON request that
// carries the envelope. The ticket way hands over to the inline way whenever
// it breaks off without a failure worth reporting.
//
// Upload handles, storage addresses and the session token are credentials:
// none of them reaches a log, and error texts taken from the service's
// answers are cleared of them.
#include <initializer_list>

#include "identity/IdentityClient.hpp"
#include "identity/IdentityClientParts.hpp"
#include "model/JSONObjectBuilder.hpp"
#include "model/JSONObjectReader.hpp"
#include "platform/url/Url.hpp"

namespace vevu {

namespace {

constexpr std::string_view kBlobsPath = "/v1/sync/blobs/";
constexpr std::string_view kDirectUploadOffCode = "direct_upload_off";
constexpr std::string_view kStorageFullCode = "storage_full";
constexpr std::string_view kCouldNotUpload = "Could not upload the file.";

// The answer to a ticket request. Read leniently: a body that is not a JSON
// object, or has one of these keys with a value that is not text, counts as
// a ticket without any of them.
struct Ticket {
    std::optional<std::string> upload;  // the upload handle, quoted back in the confirm
    std::optional<std::string> url;     // where the blob bytes go
    std::optional<std::string> code;    // a refusal code
    std::optional<std::string> error;   // a refusal text

    static Ticket fromJSON(const JSONValue& json) {
        const JSONObjectReader in(json);
        return {in.optional<std::string>("upload"), in.optional<std::string>("url"), in.optional<std::string>("code"),
                in.optional<std::string>("error")};
    }
};

// "/v1/sync/blobs/" and the id as one segment. An empty id names no blob;
// a "." or ".." is refused by the request layer's path check.
std::string blobPath(std::string_view id) {
    if (id.empty()) throw IdentityClientError::transport();
    return std::string(kBlobsPath) + IdentityClient::escapePathSegment(id);
}

// A storage address the client may send bytes to or read them from: an
// absolute http or https URL. curl would read or write local files for
// others.
std::optional<std::string> storageAddress(std::string_view text) {
    const auto address = url::Url::parse(text);
    if (!address || (address->scheme() != "http" && address->scheme() != "https")) return std::nullopt;
    return address->text();
}

// The error with every secret taken out of its text.
IdentityClientError without(IdentityClientError error, std::initializer_list<std::string_view> secrets) {
    for (const std::string_view secret : secrets) error = error.redacting(secret);
    return error;
}

// A copy of the caller's members with one more set (replacing one of that key).
JSONObject withMember(JSONObject fields, std::string key, JSONValue value) {
    fields.set(std::move(key), std::move(value));
    return fields;
}

}  // namespace

IdentityClient::BlobUpload IdentityClient::putBlob(std::string_view id, std::string_view noteId, double updatedAt,
                                                   const CipherEnvelope& envelope, std::stop_token stop) {
    if (const auto outcome = uploadBlobWithTicket(id, noteId, updatedAt, envelope, stop)) return *outcome;
    return putBlobInline(id, noteId, updatedAt, envelope, std::move(stop));
}

std::optional<IdentityClient::BlobUpload> IdentityClient::uploadBlobWithTicket(std::string_view id,
                                                                               std::string_view noteId,
                                                                               double updatedAt,
                                                                               const CipherEnvelope& envelope,
                                                                               std::stop_token stop) {
    const std::string path = blobPath(id);
    std::optional<std::string> bytes = blobBytes(envelope);
    if (!bytes) return std::nullopt;

    const JSONValue start = JSONObjectBuilder(3)
                                .add("noteId", std::string(noteId))
                                .add("byteLength", static_cast<std::int64_t>(bytes->size()))
                                .addIfPresent("vaultAccountId", vaultAccountId())
                                .build();
    const Exchanged asked = exchangeAuthorized("POST", path + "/upload", toJSONText(start), stop);
    const http::HttpResponse& answer = asked.response;
    const Ticket ticket = readBody<Ticket>(answer.body).value_or(Ticket{});
    if (answer.status == 401) throw IdentityClientError::unauthorized();
    if (auto limit = rateLimitError(answer.status, answer, answer.body))
        throw without(*limit, {asked.tokenSent.view()});
    if (answer.status == 409) {
        if (ticket.code == kDirectUploadOffCode) return std::nullopt;
        throw without(IdentityClientError::server(ticket.error.value_or(std::string(kCouldNotUpload))),
                      {asked.tokenSent.view()});
    }
    if (answer.status == 413) {
        if (ticket.code == kStorageFullCode) return BlobUpload::storageFull;
        return std::nullopt;
    }
    if (answer.status != 200) return std::nullopt;

    const auto address = ticket.url ? storageAddress(*ticket.url) : std::nullopt;
    if (!ticket.upload || !address) return std::nullopt;
    if (!putToStorage(*address, std::move(*bytes), stop)) return std::nullopt;

    const JSONValue confirm = JSONObjectBuilder(4)
                                  .add("noteId", std::string(noteId))
                                  .add("updatedAt", updatedAt)
                                  .add("upload", *ticket.upload)
                                  .addIfPresent("vaultAccountId", vaultAccountId())
                                  .build();
    const Exchanged confirmed = exchangeAuthorized("POST", path + "/confirm", toJSONText(confirm), std::move(stop));
    try {
        return blobUploadResult(confirmed.response);
    } catch (const IdentityClientError& error) {
        throw without(error, {confirmed.tokenSent.view(), *ticket.upload, *address});
    }
}

std::optional<http::HttpResponse> IdentityClient::uploadWithTicket(std::string_view path, const JSONObject& fields,
                                                                   const CipherEnvelope& data, std::stop_token stop) {
    std::optional<std::string> bytes = blobBytes(data);
    if (!bytes) return std::nullopt;

    const JSONObject start = withMember(fields, "byteLength", static_cast<std::int64_t>(bytes->size()));
    const std::string startText = toJSONText(JSONValue(start));
    http::HttpResponse answer;
    try {
        answer = postJSON(std::string(path) + "/upload", startText, stop);
    } catch (const IdentityClientError&) {
        return std::nullopt;
    } catch (const http::HttpExchangeError&) {
        return std::nullopt;
    }

    const auto body = JSONValue::tryParse(answer.body);
    const JSONObject* object = body ? body->objectValue() : nullptr;
    const auto textMember = [object](std::string_view key) -> const std::string* {
        const JSONValue* value = object ? object->find(key) : nullptr;
        return value ? value->stringValue() : nullptr;
    };
    switch (answer.status) {
        case 200: break;
        case 401:
        case 413:
        case 429:
        case 503: return answer;
        case 409: {
            const std::string* code = textMember("code");
            if (code && *code == kDirectUploadOffCode) return std::nullopt;
            return answer;
        }
        default: return std::nullopt;
    }

    const std::string* upload = textMember("upload");
    const std::string* url = textMember("url");
    const auto address = url ? storageAddress(*url) : std::nullopt;
    if (!upload || !address) return std::nullopt;
    if (!putToStorage(*address, std::move(*bytes), stop)) return std::nullopt;

    const JSONObject confirm = withMember(fields, "upload", *upload);
    return postJSON(std::string(path) + "/confirm", toJSONText(JSONValue(confirm)), std::move(stop));
}

http::HttpResponse IdentityClient::putJSON(std::string_view path, const JSONObject& fields,
                                           const CipherEnvelope& envelope, std::stop_token stop) {
    const Snapshot state = snapshot();
    PreparedRequest prepared = prepare(state, "PUT", path, true);
    const JSONObject body = withMember(fields, "envelope", JSONValue::from(envelope).value_or(JSONValue(nullptr)));
    prepared.request.body = toJSONText(JSONValue(body));
    return exchange(state, std::move(prepared), std::move(stop));
}

IdentityClient::BlobUpload IdentityClient::putBlobInline(std::string_view id, std::string_view noteId, double updatedAt,
                                                         const CipherEnvelope& envelope, std::stop_token stop) {
    const std::string path = blobPath(id);
    const Snapshot state = snapshot();
    PreparedRequest prepared = prepare(state, "PUT", path, true);
    const crypto::SecretString tokenSent = prepared.tokenSent.clone();
    prepared.request.body = toJSONText(JSONObjectBuilder(4)
                                           .add("noteId", std::string(noteId))
                                           .add("updatedAt", updatedAt)
                                           .add("envelope", envelope)
                                           .addIfPresent("vaultAccountId", vaultAccountId())
                                           .build());
    const http::HttpResponse answer = exchange(state, std::move(prepared), std::move(stop));
    try {
        return blobUploadResult(answer);
    } catch (const IdentityClientError& error) {
        throw without(error, {tokenSent.view()});
    }
}

IdentityClient::BlobUpload IdentityClient::blobUploadResult(const http::HttpResponse& response) {
    const int status = response.status;
    if (status == 401) throw IdentityClientError::unauthorized();
    if (auto limit = rateLimitError(status, response, response.body)) throw std::move(*limit);
    if (status == 413) return BlobUpload::storageFull;
    if (status < 400) return BlobUpload::stored;
    throw IdentityClientError::server(errorTextOf(response.body).value_or(std::string(kCouldNotUpload)));
}

bool IdentityClient::putToStorage(const std::string& address, std::string bytes, std::stop_token stop) const {
    const Snapshot state = snapshot();
    // No header of the client's own: the address is the storage's, not the
    // service's, and carries its own authority.
    http::HttpRequest request;
    request.method = "PUT";
    request.url = address;
    request.body = std::move(bytes);
    request.timeoutSeconds = state.limits.timeoutSeconds;
    request.maxAnswerBytes = state.limits.maxAnswerBytes;
    try {
        const http::HttpResponse response = state.session->perform(request, std::move(stop));
        return response.status >= 200 && response.status <= 299;
    } catch (const http::HttpExchangeError&) {
        return false;
    }
}

}  // namespace vevu
