/*
 * Keeps the session state behind one mutex and carries a call from that state to an HTTP answer.
 * `snapshot` copies the state, `prepare` turns the copy into a request, `exchange` performs it,
 * and then either `mapAnswer` reads the status or the raw answer goes back to the caller. The
 * steps after `snapshot` work from the copy alone, so a setter running meanwhile cannot change a
 * request half-way. `sendPrepared` and `exchangeAuthorized` also keep a clone of the token sent,
 * taken before the prepared request is moved into `exchange`.
 */
#include "identity/IdentityClient.hpp"

#include <stdexcept>

#include "identity/IdentityClientParts.hpp"
#include "platform/text/PercentEncoding.hpp"

namespace vevu {

namespace {

// A copy of a held token, which SecretString makes only on request.
std::optional<crypto::SecretString> cloned(const std::optional<crypto::SecretString>& token) {
    // An empty token that is present stays present here; `prepare` is what turns it away.
    if (!token) return std::nullopt;
    return token->clone();
}

// The reference's path, without its query and fragment.
std::string_view pathPart(std::string_view reference) { return reference.substr(0, reference.find_first_of("?#")); }

// Whether a request for `url`, made from `reference`, may carry the session
// token: it must stay on the identity origin, and no segment of its path may
// step to another endpoint ("." or "..", which servers resolve before
// routing; ids in paths come from other devices).
bool keepsTokenOnOrigin(const url::Url& origin, const url::Url& url, std::string_view reference) {
    // The dot check reads the reference as written, because resolving a URL folds "." and ".."
    // away and the result would no longer show them. Dots in a query do not count: "/a?x=/../b" is
    // checked as "/a". User info needs its own test, since it is not part of an origin.
    return url.sameOrigin(origin) && !url.hasUserInfo() && !url::hasDotSegment(pathPart(reference));
}

}  // namespace

IdentityClient::IdentityClient(IdentityEndpoints endpoints, std::optional<crypto::SecretString> sessionToken,
                               std::string userAgent, std::optional<std::string> deviceName,
                               std::shared_ptr<const http::HttpTransport> session)
    : endpoints_(std::move(endpoints)),
      sessionToken_(std::move(sessionToken)),
      userAgent_(std::move(userAgent)),
      deviceName_(std::move(deviceName)),
      session_(std::move(session)) {
    // Tests the member, because the parameter `session` was moved from above and is null by now.
    if (!session_) throw std::invalid_argument("IdentityClient needs a transport");
}

IdentityEndpoints IdentityClient::endpoints() const {
    std::lock_guard lock(mutex_);
    return endpoints_;
}

void IdentityClient::setEndpoints(IdentityEndpoints endpoints) {
    std::lock_guard lock(mutex_);
    endpoints_ = std::move(endpoints);
}

std::optional<crypto::SecretString> IdentityClient::sessionToken() const {
    std::lock_guard lock(mutex_);
    return cloned(sessionToken_);
}

void IdentityClient::setSessionToken(std::optional<crypto::SecretString> token) {
    std::lock_guard lock(mutex_);
    sessionToken_ = std::move(token);
}

std::optional<std::string> IdentityClient::vaultAccountId() const {
    std::lock_guard lock(mutex_);
    return vaultAccountId_;
}

std::string IdentityClient::userAgent() const {
    std::lock_guard lock(mutex_);
    return userAgent_;
}

void IdentityClient::setUserAgent(std::string userAgent) {
    std::lock_guard lock(mutex_);
    userAgent_ = std::move(userAgent);
}

std::optional<std::string> IdentityClient::deviceName() const {
    std::lock_guard lock(mutex_);
    return deviceName_;
}

void IdentityClient::setDeviceName(std::optional<std::string> deviceName) {
    std::lock_guard lock(mutex_);
    deviceName_ = std::move(deviceName);
}

IdentityClient::ExchangeLimits IdentityClient::exchangeLimits() const {
    std::lock_guard lock(mutex_);
    return limits_;
}

void IdentityClient::setExchangeLimits(ExchangeLimits limits) {
    std::lock_guard lock(mutex_);
    limits_ = limits;
}

// Only the token changes, here and in `clearSession`; the vault owner stays until `setVaultOwner`
// replaces it.
void IdentityClient::applySession(crypto::SecretString token) { setSessionToken(std::move(token)); }

void IdentityClient::clearSession() { setSessionToken(std::nullopt); }

void IdentityClient::setVaultOwner(std::optional<std::string> accountId) {
    std::lock_guard lock(mutex_);
    vaultAccountId_ = accountId && !accountId->empty() ? std::move(accountId) : std::nullopt;
}

IdentityClient::Snapshot IdentityClient::snapshot() const {
    std::lock_guard lock(mutex_);
    // One locking covers all the fields, so origin and token belong to the same moment; calling
    // the getters one by one could pair a new origin with an old token. The copied shared pointer
    // keeps the transport alive until the exchange ends.
    return Snapshot{endpoints_.origin, cloned(sessionToken_), userAgent_, deviceName_, session_, limits_};
}

IdentityClient::PreparedRequest IdentityClient::prepare(const Snapshot& state, std::string_view method,
                                                        std::string_view path, bool authorized) {
    // A reference that names its own scheme and host replaces the origin's, so the result may
    // point elsewhere; the authorised branch checks this before the token goes into a header.
    const auto url = state.origin.resolve(path);
    if (!url) throw IdentityClientError::transport();

    PreparedRequest prepared;
    http::HttpRequest& request = prepared.request;
    request.method = std::string(method);
    request.url = url->text();
    request.timeoutSeconds = state.limits.timeoutSeconds;
    request.maxAnswerBytes = state.limits.maxAnswerBytes;
    request.headers = {{"Content-Type", "application/json"}, {"User-Agent", state.userAgent}};

    if (authorized) {
        if (!state.sessionToken || state.sessionToken->empty()) throw IdentityClientError::unauthorized();
        if (!keepsTokenOnOrigin(state.origin, *url, path)) throw IdentityClientError::transport();
        // This copy travels with the request so that the caller can clear error texts of exactly
        // this token, even if the client holds another one when the answer comes.
        prepared.tokenSent = state.sessionToken->clone();
        request.headers.push_back({"Authorization", std::string("Bearer ").append(prepared.tokenSent.view())});
    } else if (state.deviceName) {
        // A name that cannot be encoded is left out, and the request still goes.
        if (auto encoded = text::percentEncodeKeepingAlphanumerics(*state.deviceName)) {
            request.headers.push_back({"X-Vevu-Device-Name", std::move(*encoded)});
        }
    }
    return prepared;
}

http::HttpResponse IdentityClient::exchange(const Snapshot& state, PreparedRequest prepared, std::stop_token stop) {
    const std::string method = prepared.request.method;
    try {
        http::HttpResponse response = state.session->perform(prepared.request, std::move(stop));
        identityLog.debug(method + " answered with status " + std::to_string(response.status));
        return response;
    } catch (const http::HttpExchangeError& error) {
        identityLog.debug(method + " failed: " + http::describe(error.kind()));
        // Rethrows the same exception object, so `uploadWithTicket` can still catch it by type and
        // fall back to the inline way.
        throw;
    }
}

std::string IdentityClient::send(std::string_view method, std::string_view path, std::optional<std::string> body,
                                 bool authorized, bool acceptsConflict, std::stop_token stop) {
    const Snapshot state = snapshot();
    PreparedRequest prepared = prepare(state, method, path, authorized);
    prepared.request.body = std::move(body);
    return sendPrepared(state, std::move(prepared), acceptsConflict, std::move(stop));
}

std::string IdentityClient::sendPrepared(const Snapshot& state, PreparedRequest prepared, bool acceptsConflict,
                                         std::stop_token stop) {
    const crypto::SecretString tokenSent = prepared.tokenSent.clone();
    http::HttpResponse response = exchange(state, std::move(prepared), std::move(stop));
    // The exchange stays outside this block: a transport failure passes on as it is, and only
    // errors made from the answer are redacted.
    try {
        return mapAnswer(std::move(response), acceptsConflict);
    } catch (const IdentityClientError& error) {
        // The service's texts are shown to the user; an echo of the token
        // must not reach the screen or a log with them.
        throw error.redacting(tokenSent.view());
    }
}

IdentityClient::Exchanged IdentityClient::exchangeAuthorized(std::string_view method, std::string_view path,
                                                             std::optional<std::string> body, std::stop_token stop) {
    const Snapshot state = snapshot();
    PreparedRequest prepared = prepare(state, method, path, true);
    prepared.request.body = std::move(body);
    // Has to be a statement of its own: the braced list below is evaluated left to right, so
    // `prepared` is already moved from when the second member is built.
    crypto::SecretString tokenSent = prepared.tokenSent.clone();
    return {exchange(state, std::move(prepared), std::move(stop)), std::move(tokenSent)};
}

http::HttpResponse IdentityClient::postJSON(std::string_view path, std::string body, std::stop_token stop) {
    // Each call takes a fresh snapshot, so in `uploadWithTicket` the confirm carries the token
    // held at that moment, which may differ from the ticket request's.
    return exchangeAuthorized("POST", path, std::move(body), std::move(stop)).response;
}

}  // namespace vevu
