// The one client of the ingest service: the mailbox of captures mailed or
// texted to the user, captures a device hands over while it cannot file them,
// and nudges sent at a given time. JSON over HTTP with the account's ingest
// token as the bearer token; every call sends at most one request and never
// retries (retrying is the callers' bookkeeping).
//
// Every request goes to a fixed path from the root of the credentials'
// origin, whatever path the origin has, and carries exactly
// "Content-Type: application/json" (GET too), "Authorization: Bearer
// <token>" and the user agent. The answer's status maps as follows: 404
// `notFound` (the claim answers true instead), 401 `unauthorized`, any other
// status of 400 or more `server` with the body's "error" text or "Ingest
// failed."; below 400 the body is decoded as the call's answer, and a body
// that does not decode throws the decoder's own error (JSONParseError for
// text that is not JSON, an empty body included; JSONDecodeError for JSON of
// the wrong shape).
//
// Failures before anything is sent: no credentials is `unauthorized`; an
// origin that makes no URL is `transport`. A failed exchange (no connection,
// a time-out, the stop token) throws the transport's http::HttpExchangeError
// unchanged.
//
// Calls block the calling thread and may run on several threads at once:
// each copies the credentials when it begins, so credentials applied while a
// request is in flight affect only later requests. The token, the texts and
// the addresses sent never reach a log.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "capture/IngestCredentials.hpp"
#include "inlets/ingest/IngestClientError.hpp"
#include "inlets/ingest/IngestMessage.hpp"
#include "inlets/ingest/MailboxItem.hpp"
#include "inlets/ingest/MailboxServer.hpp"
#include "inlets/ingest/NudgeServer.hpp"
#include "platform/http/HttpTransport.hpp"

namespace vevu {

// How an ingest client's requests are performed.
struct IngestExchangeOptions {
    // No progress for this long ends a request. The app's client takes the
    // default; the listener's hand-off client passes 4.
    double timeoutSeconds = 60;
    std::size_t maxAnswerBytes = 32 * 1024 * 1024;
    // Ends every request of the client, in flight or later.
    std::stop_token stop = {};
};

class IngestClient final : public MailboxServer, public NudgeServer {
public:
    using ExchangeOptions = IngestExchangeOptions;

    // The prefix of the claim device id made when the creator gives none.
    static constexpr std::string_view defaultClaimPrefix = "linux";

    // Nothing is checked and nothing is sent. `session` performs the
    // requests; `userAgent` goes out as it is. Without `claimDevice` the
    // client claims as claimDeviceId(defaultClaimPrefix).
    IngestClient(std::optional<IngestCredentials> credentials, std::shared_ptr<const http::HttpTransport> session,
                 std::string userAgent, std::optional<std::string> claimDevice = std::nullopt,
                 ExchangeOptions options = {});

    IngestClient(const IngestClient&) = delete;
    IngestClient& operator=(const IngestClient&) = delete;

    // The credentials (a copy of their own); absent makes every request fail
    // with `unauthorized`.
    [[nodiscard]] std::optional<IngestCredentials> credentials() const;
    void apply(std::optional<IngestCredentials> credentials);
    // The device id sent with every claim.
    [[nodiscard]] const std::string& claimDevice() const noexcept { return claimDevice_; }

    // POST /v1/messages {"text", "channel", "clientId"?, "capturedAt"?}: hands
    // a capture to the service. "clientId" only for an id that isClientId
    // accepts; "capturedAt" only for a time above 0 that rounds (halves away
    // from zero) to a 64-bit integer, sent as that integer. Anything else
    // leaves the member out without an error. The answer as decoded; its
    // "error" is not looked at.
    [[nodiscard]] IngestMessage postMessage(const std::string& text, const std::string& channel,
                                            const std::optional<std::string>& clientId,
                                            std::optional<double> capturedAt);

    // GET /v1/status: the number of items waiting; 0 when the answer names
    // none.
    [[nodiscard]] std::int64_t waiting();

    // GET /v1/pending: the waiting items; empty when the answer names none.
    [[nodiscard]] std::vector<MailboxItem> pending() override;

    // POST /v1/claim {"id", "deviceId"}: true only when the answer's
    // "claimed" is true, and on a 404.
    [[nodiscard]] bool claim(const std::string& id) override;

    // POST /v1/ack {"ids"}, the list as given (duplicates kept); an empty
    // list sends nothing and never fails.
    void ack(const std::vector<std::string>& ids) override;

    // POST /v1/nudge {"text", "at", "channel", "to", "ingestId"?}, "at" cut
    // toward zero; the answer's "id", which it must hold. A time that is not
    // finite or not a 64-bit integer once cut throws `invalidTime` before
    // anything else is looked at.
    [[nodiscard]] std::string registerNudge(const std::string& text, double at, const std::string& channel,
                                            const std::string& to, const std::optional<std::string>& ingestId) override;

    // POST /v1/nudge {"ingestId", "cancel": true}.
    void cancelNudge(const std::string& ingestId) override;

    // 1 to 100 bytes, each of "A"-"Z", "a"-"z", "0"-"9", "_" and "-".
    [[nodiscard]] static bool isClientId(std::string_view text) noexcept;
    // True when a byte is none of those (any character outside ASCII
    // included); false for the empty text, which only the length rejects.
    [[nodiscard]] static bool hasInvalidClientIdCharacter(std::string_view text) noexcept;
    // The prefix, "-", and a new random UUID in upper case (36 characters).
    // The prefix is not checked.
    [[nodiscard]] static std::string claimDeviceId(std::string_view prefix);

private:
    // The body of the answer to one request whose status is below 400.
    [[nodiscard]] std::string send(std::string_view method, std::string_view path,
                                   const std::optional<JSONValue>& body);

    mutable std::mutex mutex_;
    std::optional<IngestCredentials> credentials_;
    std::shared_ptr<const http::HttpTransport> session_;
    std::string userAgent_;
    std::string claimDevice_;
    ExchangeOptions options_;
};

}  // namespace vevu
