// The ingest client's state and its one request path.
#include "inlets/ingest/IngestClient.hpp"

#include <stdexcept>
#include <utility>

#include "identity/IdentityAnswerBodies.hpp"
#include "model/JSONWriter.hpp"
#include "platform/ids/Uuid.hpp"
#include "platform/log/Log.hpp"
#include "platform/url/Url.hpp"

namespace vevu {
namespace {

constexpr log::Logger kLog("ingest");

// Raises only "a" to "f"; the digits and hyphens of a UUID pass through unchanged.
char upperHexDigit(char c) noexcept { return c >= 'a' && c <= 'f' ? static_cast<char>(c - 'a' + 'A') : c; }

// The request URL: the path from the root of the origin.
std::string requestURL(const IngestCredentials& credentials, std::string_view path) {
    const auto origin = url::Url::parse(credentials.origin);
    const auto resolved = origin ? origin->resolve(path) : std::nullopt;
    // An origin that does not parse and a path that does not resolve end in the same error, before
    // any exchange starts.
    if (!resolved) throw IngestClientError::transport();
    return resolved->text();
}

// Throws the error a failing status maps to.
[[noreturn]] void throwFailure(const http::HttpResponse& response) {
    if (response.status == 404) throw IngestClientError::notFound();
    if (response.status == 401) throw IngestClientError::unauthorized();
    // Reached only for statuses other than 401 and 404, whose bodies are not read. A 500 with
    // {"error": "full"} gives the message "full"; an answer without an "error" gives the default
    // message, but an "error" that is present and empty is kept as it is.
    const auto answer = readBody<IngestMessage>(response.body);
    throw IngestClientError::server(answer && answer->error ? *answer->error
                                                            : std::string(IngestClientError::defaultServerMessage));
}

}  // namespace

// The claim id is settled once here and kept for the client's lifetime, so repeated claims come
// from the same device id. A generated id differs from one client object to the next.
IngestClient::IngestClient(std::optional<IngestCredentials> credentials,
                           std::shared_ptr<const http::HttpTransport> session, std::string userAgent,
                           std::optional<std::string> claimDevice, ExchangeOptions options)
    : credentials_(std::move(credentials)),
      session_(std::move(session)),
      userAgent_(std::move(userAgent)),
      claimDevice_(claimDevice ? std::move(*claimDevice) : claimDeviceId(defaultClaimPrefix)),
      options_(std::move(options)) {
    // Tests the member, since the parameter has already been moved from and is null by now.
    if (!session_) throw std::invalid_argument("IngestClient needs a transport");
}

// Cloning under the lock gives the caller a copy that stays usable while another thread replaces
// the member through apply().
std::optional<IngestCredentials> IngestClient::credentials() const {
    std::lock_guard lock(mutex_);
    if (!credentials_) return std::nullopt;
    return credentials_->clone();
}

void IngestClient::apply(std::optional<IngestCredentials> credentials) {
    std::lock_guard lock(mutex_);
    credentials_ = std::move(credentials);
}

bool IngestClient::isClientId(std::string_view text) noexcept { return isIngestClientId(text); }

bool IngestClient::hasInvalidClientIdCharacter(std::string_view text) noexcept {
    return hasInvalidIngestClientIdCharacter(text);
}

std::string IngestClient::claimDeviceId(std::string_view prefix) {
    std::string id = ids::uuidV4();
    for (char& c : id) c = upperHexDigit(c);
    return std::string(prefix) + "-" + id;
}

// Takes the credentials, builds the URL, performs the exchange and then judges the status. The
// mutex is held only inside credentials(), so a slow exchange blocks neither apply() nor calls on
// other threads.
std::string IngestClient::send(std::string_view method, std::string_view path, const std::optional<JSONValue>& body) {
    const auto credentials = this->credentials();
    if (!credentials) throw IngestClientError::unauthorized();

    http::HttpRequest request;
    request.method = std::string(method);
    request.url = requestURL(*credentials, path);
    request.timeoutSeconds = options_.timeoutSeconds;
    request.maxAnswerBytes = options_.maxAnswerBytes;
    request.headers = {
        {"Content-Type", "application/json"},
        {"Authorization", std::string("Bearer ").append(credentials->token.view())},
        {"User-Agent", userAgent_},
    };
    if (body) request.body = toJSONText(*body);

    // Both log lines are built from the method and path alone; keep the headers and bodies out of
    // this text, as they hold the token and the user's words.
    const std::string what = request.method + " " + std::string(path);
    http::HttpResponse response;
    try {
        response = session_->perform(request, options_.stop);
    } catch (const http::HttpExchangeError& error) {
        kLog.debug(what + " failed: " + http::describe(error.kind()));
        // Rethrown as it came, so callers can tell a failed exchange from an IngestClientError.
        throw;
    }
    kLog.debug(what + " answered with status " + std::to_string(response.status));
    // Any status below 400 that the transport returns counts as an answer, a 302 included; its
    // body then goes to the calling method's decoder.
    if (response.status >= 400) throwFailure(response);
    // The explicit move is needed because a member of a local object is not moved implicitly on
    // return.
    return std::move(response.body);
}

}  // namespace vevu
