// The one client of the identity service: JSON over HTTP with a bearer
// session token. This file holds the client's state and the request layer
// that every identity call goes through: building a request (`send`,
// `postJSON`), mapping the answer's status and refusal body to
// IdentityClientError, reading rate limits, and the two request-and-decode
// routines.
//
// Calls block the calling thread and may run on several threads at once.
// The client reads its state under its own lock while it builds a request
// and performs the exchange outside that lock, so a token installed or
// cleared meanwhile affects only requests built later.
//
// Failures: IdentityClientError as mapped below, or the transport's
// http::HttpExchangeError, passed on unchanged, when the exchange itself
// fails (no connection, time-out, cancellation, an answer over the cap).
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

#include "identity/IdentityAnswerBodies.hpp"
#include "identity/IdentityClientError.hpp"
#include "identity/IdentityEndpoints.hpp"
#include "model/JSONCoding.hpp"
#include "model/JSONWriter.hpp"
#include "platform/http/HttpMessage.hpp"
#include "platform/http/HttpTransport.hpp"

namespace vevu {

class IdentityClient {
public:
    using Refusal = IdentityRefusal;

    // The refusal code of a write that names blobs the service lacks.
    static constexpr std::string_view blobMissingCode = "blob_missing";

    // How long an exchange may make no progress, and how large a JSON answer
    // may be. Blob calls set their own cap.
    struct ExchangeLimits {
        double timeoutSeconds = 60;
        std::size_t maxAnswerBytes = 32 * 1024 * 1024;
    };

    // Nothing is checked and nothing is sent. `session` performs the
    // requests; the app passes the one transport of the process.
    IdentityClient(IdentityEndpoints endpoints, std::optional<std::string> sessionToken, std::string userAgent,
                   std::optional<std::string> deviceName, std::shared_ptr<const http::HttpTransport> session);

    IdentityClient(const IdentityClient&) = delete;
    IdentityClient& operator=(const IdentityClient&) = delete;

    // The state; each read and write takes the client's lock.
    [[nodiscard]] IdentityEndpoints endpoints() const;
    void setEndpoints(IdentityEndpoints endpoints);
    // The bearer token of the signed-in session: a secret, never logged.
    [[nodiscard]] std::optional<std::string> sessionToken() const;
    void setSessionToken(std::optional<std::string> token);
    // The account that owns the vault on this device; see setVaultOwner.
    [[nodiscard]] std::optional<std::string> vaultAccountId() const;
    [[nodiscard]] std::string userAgent() const;
    void setUserAgent(std::string userAgent);
    [[nodiscard]] std::optional<std::string> deviceName() const;
    void setDeviceName(std::optional<std::string> deviceName);
    [[nodiscard]] ExchangeLimits exchangeLimits() const;
    void setExchangeLimits(ExchangeLimits limits);

    // Installs the token as given; an empty token is stored, and authorised
    // requests then fail as if there were none.
    void applySession(std::string token);
    void clearSession();
    // An absent or empty id makes the vault owner absent.
    void setVaultOwner(std::optional<std::string> accountId);

    // The shared request path. `path` is resolved against the identity
    // origin (RFC 3986; its query already percent-encoded by the caller).
    // Every request carries "Content-Type: application/json" and the user
    // agent; an authorised one adds "Authorization: Bearer <token>", an
    // unauthorised one the percent-encoded device name as
    // "X-Vevu-Device-Name", never both. Returns the answer's body.
    //
    // Before anything is sent: a path that makes no URL fails with
    // `transport`; an authorised call without a non-empty token fails with
    // `unauthorized`; an authorised call whose URL leaves the identity
    // origin (another scheme, host or port, a user in the authority) or
    // whose path holds a "." or ".." segment fails with `transport`, so the
    // token never goes anywhere else.
    //
    // The answer: a 409 with the refusal code "vault_owner_mismatch" is
    // `server` (its text or "This device's vault belongs to another
    // account."), with "vault_exists" `vaultExists`, any other 409 the body
    // when conflicts are accepted and `conflict` otherwise; 401 is
    // `unauthorized`; 429, and 503 with a wait, `rateLimited`; 413 with
    // "blob_missing" and ids `blobMissing`, any other 413 `tooLarge`; below
    // 400 the body; any other status `server` with the body's "error" text or
    // "Request failed.".
    [[nodiscard]] std::string send(std::string_view method, std::string_view path, std::optional<std::string> body,
                                   bool authorized, bool acceptsConflict, std::stop_token stop = {});

    // An authorised POST of a JSON body, without the answer mapping: the
    // caller reads the status. Fails before sending as an authorised `send`.
    [[nodiscard]] http::HttpResponse postJSON(std::string_view path, std::string body, std::stop_token stop = {});

    // The rate limit an answer states: for 429 always, for 503 only with a
    // wait in its "Retry-After" header or its "retryAfterSeconds".
    [[nodiscard]] static std::optional<IdentityClientError> rateLimitError(int status, const http::HttpResponse& response,
                                                                            std::string_view data);

    // An authorised GET whose answer is decoded as Answer.
    template <class Answer>
    [[nodiscard]] Answer getDecoded(std::string_view path, std::stop_token stop = {}) {
        return decodeAnswer<Answer>(send("GET", path, std::nullopt, true, false, std::move(stop)));
    }

    // Sends the body value as JSON (a value that cannot be written, such as
    // a non-finite number, throws JSONEncodeError and nothing is sent),
    // without accepting conflicts, and decodes the answer as Answer.
    template <class Answer, class Body>
    [[nodiscard]] Answer sendDecoded(std::string_view method, std::string_view path, const Body& body,
                                     bool authorized, std::stop_token stop = {}) {
        std::string text = toJSONText(encodeJSON(body));
        return decodeAnswer<Answer>(send(method, path, std::move(text), authorized, false, std::move(stop)));
    }

    // The answer body decoded as Answer (its fromJSON, or the JSON coding of
    // a plain type); an answer that is not JSON or does not decode fails
    // with `server` and unreadableAnswerMessage.
    template <class Answer>
    [[nodiscard]] static Answer decodeAnswer(std::string_view body) {
        const auto json = JSONValue::tryParse(body);
        if (!json) throw IdentityClientError::unreadableAnswer();
        try {
            if constexpr (requires { Answer::fromJSON(*json); }) {
                return Answer::fromJSON(*json);
            } else {
                return decodeJSON<Answer>(*json);
            }
        } catch (const JSONDecodeError&) {
            throw IdentityClientError::unreadableAnswer();
        }
    }

private:
    struct Snapshot;
    struct PreparedRequest;

    [[nodiscard]] Snapshot snapshot() const;
    [[nodiscard]] static PreparedRequest prepare(const Snapshot& state, std::string_view method, std::string_view path,
                                                 bool authorized);
    [[nodiscard]] static http::HttpResponse exchange(const Snapshot& state, PreparedRequest prepared,
                                                     std::stop_token stop);
    [[nodiscard]] static std::string mapAnswer(const http::HttpResponse& response, bool acceptsConflict);

    mutable std::mutex mutex_;
    IdentityEndpoints endpoints_;
    std::optional<std::string> sessionToken_;
    std::optional<std::string> vaultAccountId_;
    std::string userAgent_;
    std::optional<std::string> deviceName_;
    std::shared_ptr<const http::HttpTransport> session_;
    ExchangeLimits limits_;
};

}  // namespace vevu
