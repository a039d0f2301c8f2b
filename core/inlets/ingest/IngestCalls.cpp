// The seven calls of the ingest client: the body each sends and the answer
// it reads. Bodies are written in the order of their members, absent
// optional members left out.
#include <cmath>

#include "inlets/ingest/IngestClient.hpp"
#include "model/JSONObjectBuilder.hpp"
#include "model/JSONObjectReader.hpp"
#include "model/NumberConversion.hpp"

namespace vevu {
namespace {

// The answer decoded by `read`; the parser's or the decoder's error when it
// does not decode.
template <class Read>
auto decodedAnswer(const std::string& body, Read read) {
    const JSONValue json = JSONValue::parse(body);
    return read(JSONObjectReader(json));
}

// An answer whose only member is an optional "ok", read and not used: it must
// still be an object whose "ok", when present, is a Boolean.
void readOk(const std::string& body) {
    decodedAnswer(body, [](const JSONObjectReader& in) { return in.optional<bool>("ok"); });
}

// The capture time as sent: rounded, halves away from zero, when it is above
// 0 and the result is a 64-bit integer.
std::optional<std::int64_t> sentCaptureTime(std::optional<double> capturedAt) {
    if (!capturedAt || !(*capturedAt > 0)) return std::nullopt;
    return exactInt64(std::round(*capturedAt));
}

}  // namespace

IngestMessage IngestClient::postMessage(const std::string& text, const std::string& channel,
                                        const std::optional<std::string>& clientId, std::optional<double> capturedAt) {
    JSONObjectBuilder body(4);
    body.add("text", text).add("channel", channel);
    if (clientId && isClientId(*clientId)) body.add("clientId", *clientId);
    body.addIfPresent("capturedAt", sentCaptureTime(capturedAt));
    return IngestMessage::fromJSON(JSONValue::parse(send("POST", "/v1/messages", body.build())));
}

std::int64_t IngestClient::waiting() {
    return decodedAnswer(send("GET", "/v1/status", std::nullopt),
                         [](const JSONObjectReader& in) { return in.optional<std::int64_t>("mailbox").value_or(0); });
}

std::vector<MailboxItem> IngestClient::pending() {
    return MailboxPayload::fromJSON(JSONValue::parse(send("GET", "/v1/pending", std::nullopt))).mailbox;
}

bool IngestClient::claim(const std::string& id) {
    const JSONValue body = JSONObjectBuilder(2).add("id", id).add("deviceId", claimDevice_).build();
    try {
        return decodedAnswer(send("POST", "/v1/claim", body),
                             [](const JSONObjectReader& in) { return in.optional<bool>("claimed").value_or(false); });
    } catch (const IngestClientError& error) {
        // The item is gone from the service: nobody else holds it.
        if (error.kind() == IngestClientError::Kind::notFound) return true;
        throw;
    }
}

void IngestClient::ack(const std::vector<std::string>& ids) {
    if (ids.empty()) return;
    readOk(send("POST", "/v1/ack", JSONObjectBuilder(1).add("ids", ids).build()));
}

std::string IngestClient::registerNudge(const std::string& text, double at, const std::string& channel,
                                        const std::string& to, const std::optional<std::string>& ingestId) {
    const auto whole = int64TowardZero(at);
    if (!whole) throw IngestClientError::invalidTime();
    const JSONValue body = JSONObjectBuilder(5)
                               .add("text", text)
                               .add("at", *whole)
                               .add("channel", channel)
                               .add("to", to)
                               .addIfPresent("ingestId", ingestId)
                               .build();
    return decodedAnswer(send("POST", "/v1/nudge", body),
                         [](const JSONObjectReader& in) { return in.required<std::string>("id"); });
}

void IngestClient::cancelNudge(const std::string& ingestId) {
    readOk(send("POST", "/v1/nudge", JSONObjectBuilder(2).add("ingestId", ingestId).add("cancel", true).build()));
}

}  // namespace vevu
