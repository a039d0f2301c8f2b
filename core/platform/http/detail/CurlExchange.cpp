#include "platform/http/detail/CurlExchange.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

namespace vevu::http::detail {

namespace {

using Kind = HttpExchangeError::Kind;

// Redirects a platform HTTP stack follows before giving up.
constexpr long kMaxRedirects = 16;
// The headers of one answer; more is an attack, not an answer.
constexpr std::size_t kMaxHeaderBytes = 256 * 1024;
// The most an answer's announced length reserves before its bytes arrive;
// a longer body grows as it comes.
constexpr std::size_t kLargestReservation = 64 * 1024 * 1024;
// A time-out beyond this is as good as none (and still fits a long).
constexpr double kLongestTimeoutSeconds = 7 * 24 * 3600;

// Throws unless `option` was taken: every option set here is supported by
// the curl the project builds with, so a refusal is a broken installation.
template <class Value>
void set(CURL* easy, CURLoption option, Value value) {
    if (curl_easy_setopt(easy, option, value) != CURLE_OK) throw HttpExchangeError(Kind::failed);
}

bool isMethodToken(std::string_view method) noexcept {
    return !method.empty() && std::ranges::all_of(method, [](char c) { return c >= 'A' && c <= 'Z'; });
}

bool isHeaderName(std::string_view name) noexcept {
    return !name.empty() &&
           std::ranges::all_of(name, [](char c) { return c > ' ' && c < 0x7F && c != ':' && c != ';'; });
}

bool isHeaderValue(std::string_view value) noexcept {
    return value.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

bool callerHas(const HttpHeaders& headers, std::string_view name) {
    return std::ranges::any_of(headers, [&](const HttpHeader& h) { return sameHeaderName(h.name, name); });
}

std::string_view trimOptionalWhitespace(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

}  // namespace

CurlExchange::CurlExchange(const HttpRequest& request, std::stop_token stop, CURLSH* share)
    : request_(request), stop_(std::move(stop)), easy_(curl_easy_init()) {
    if (!easy_) throw HttpExchangeError(Kind::failed);
    if (!isMethodToken(request_.method)) throw std::invalid_argument("HTTP method must be an upper-case token");
    setOptions(share);
}

void CurlExchange::setOptions(CURLSH* share) {
    CURL* easy = easy_.get();
    set(easy, CURLOPT_URL, request_.url.c_str());
    set(easy, CURLOPT_SHARE, share);
    set(easy, CURLOPT_NOSIGNAL, 1L);
    set(easy, CURLOPT_VERBOSE, 0L);
    set(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    set(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    set(easy, CURLOPT_FOLLOWLOCATION, 1L);
    set(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
    set(easy, CURLOPT_UNRESTRICTED_AUTH, 0L);
    set(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    set(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    set(easy, CURLOPT_WRITEFUNCTION, &CurlExchange::onBody);
    set(easy, CURLOPT_WRITEDATA, this);
    set(easy, CURLOPT_HEADERFUNCTION, &CurlExchange::onHeader);
    set(easy, CURLOPT_HEADERDATA, this);
    set(easy, CURLOPT_NOPROGRESS, 0L);
    set(easy, CURLOPT_XFERINFOFUNCTION, &CurlExchange::onProgress);
    set(easy, CURLOPT_XFERINFODATA, this);
    const auto cap = static_cast<curl_off_t>(std::min<std::size_t>(
        request_.maxAnswerBytes, static_cast<std::size_t>(std::numeric_limits<curl_off_t>::max())));
    set(easy, CURLOPT_MAXFILESIZE_LARGE, cap);
    setMethodAndBody();
    setTimeout();
    setHeaders();
}

void CurlExchange::setMethodAndBody() {
    CURL* easy = easy_.get();
    const std::string& method = request_.method;
    const bool sendsBody = request_.body.has_value() || method == "POST" || method == "PUT" || method == "PATCH";
    if (method == "HEAD") {
        set(easy, CURLOPT_NOBODY, 1L);
    } else if (method == "POST") {
        // POST itself (not a custom method) so that a 303 turns it into a GET.
        set(easy, CURLOPT_POST, 1L);
    } else if (method != "GET" || sendsBody) {
        set(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
    }
    if (sendsBody) {
        static const std::string empty;
        const std::string& body = request_.body ? *request_.body : empty;
        set(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        set(easy, CURLOPT_POSTFIELDS, body.data());
    }
}

void CurlExchange::setTimeout() {
    double seconds = request_.timeoutSeconds;
    if (!(seconds > 0)) seconds = 60;  // not positive, or not a number
    seconds = std::clamp(seconds, 0.001, kLongestTimeoutSeconds);
    timeout_ = std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
    // In range: seconds is at most a week. The progress callback watches
    // every phase; this bounds the connection phase on curl's own clock too.
    set(easy_.get(), CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(std::ceil(seconds * 1000)));
}

void CurlExchange::setHeaders() {
    curl_slist* list = nullptr;
    const auto append = [&](const std::string& line) {
        curl_slist* longer = curl_slist_append(list, line.c_str());
        if (!longer) {
            curl_slist_free_all(list);
            throw HttpExchangeError(Kind::failed);
        }
        list = longer;
    };
    for (const HttpHeader& header : request_.headers) {
        if (!isHeaderName(header.name) || !isHeaderValue(header.value)) {
            curl_slist_free_all(list);
            throw HttpExchangeError(Kind::headerRefused);
        }
        // "Name:" would tell curl to drop the header; "Name;" sends it empty.
        append(header.value.empty() ? header.name + ";" : header.name + ": " + header.value);
    }
    // What curl would add of its own accord is switched off.
    for (const char* own : {"Accept", "Expect", "Content-Type"}) {
        if (!callerHas(request_.headers, own)) append(std::string(own) + ":");
    }
    headerList_.reset(list);
    set(easy_.get(), CURLOPT_HTTPHEADER, headerList_.get());
}

HttpResponse CurlExchange::run() {
    if (stop_.stop_requested()) throw HttpExchangeError(Kind::cancelled);
    noteProgress();
    const CURLcode code = curl_easy_perform(easy_.get());
    if (code != CURLE_OK) throw HttpExchangeError(failureKind(code));
    long status = 0;
    curl_easy_getinfo(easy_.get(), CURLINFO_RESPONSE_CODE, &status);
    // Status codes have three digits.
    response_.status = static_cast<int>(std::clamp(status, 0L, 999L));
    return std::move(response_);
}

std::size_t CurlExchange::onBody(char* data, std::size_t size, std::size_t count, void* self) {
    auto& exchange = *static_cast<CurlExchange*>(self);
    const std::size_t bytes = size * count;  // curl guarantees size == 1
    std::string& body = exchange.response_.body;
    const std::size_t cap = exchange.request_.maxAnswerBytes;
    // The body never grows past the cap, so the subtraction cannot wrap.
    if (bytes > cap - body.size()) {
        exchange.answerTooLarge_ = true;
        return 0;  // stops the transfer
    }
    if (body.empty()) exchange.reserveAnnouncedBody();
    body.append(data, bytes);
    exchange.noteProgress();
    return bytes;
}

void CurlExchange::reserveAnnouncedBody() {
    // Growing by append would copy a large body several times over and touch
    // fresh memory at each step. The announced length is only a hint (the
    // sender may lie either way): it is never taken beyond the cap, nor
    // beyond kLargestReservation when the caller lifted the cap, so a false
    // one costs no more than the bytes a true one would.
    curl_off_t announced = -1;
    if (curl_easy_getinfo(easy_.get(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced) != CURLE_OK) return;
    if (announced <= 0) return;
    const std::uintmax_t bound = std::min<std::uintmax_t>(request_.maxAnswerBytes, kLargestReservation);
    response_.body.reserve(static_cast<std::size_t>(std::min(static_cast<std::uintmax_t>(announced), bound)));
}

std::size_t CurlExchange::onHeader(char* data, std::size_t size, std::size_t count, void* self) {
    auto& exchange = *static_cast<CurlExchange*>(self);
    const std::size_t bytes = size * count;
    exchange.headerBytes_ += bytes;
    if (exchange.headerBytes_ > kMaxHeaderBytes) {
        exchange.answerTooLarge_ = true;
        return 0;
    }
    exchange.readHeaderLine(std::string_view(data, bytes));
    exchange.noteProgress();
    return bytes;
}

void CurlExchange::readHeaderLine(std::string_view line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    HttpHeaders& headers = response_.headers;
    if (line.starts_with("HTTP/")) {
        // A new answer (after an interim answer or a redirect): its headers
        // replace those of the one before. The byte count goes on, so a
        // run of interim answers cannot grow without bound.
        headers.clear();
        return;
    }
    if (line.empty()) return;
    if ((line.front() == ' ' || line.front() == '\t') && !headers.empty()) {
        // An obsolete folded continuation of the header before.
        headers.back().value.append(" ").append(trimOptionalWhitespace(line));
        return;
    }
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) return;
    headers.push_back(
        {std::string(line.substr(0, colon)), std::string(trimOptionalWhitespace(line.substr(colon + 1)))});
}

int CurlExchange::onProgress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t uploaded) {
    // curl calls this at least once a second, also while nothing moves, so
    // both a stop and a stall end the exchange within about a second.
    auto& exchange = *static_cast<CurlExchange*>(self);
    if (exchange.stop_.stop_requested()) return 1;
    if (uploaded != exchange.lastUploaded_) {
        exchange.lastUploaded_ = uploaded;
        exchange.noteProgress();
    }
    if (std::chrono::steady_clock::now() - exchange.lastProgress_ > exchange.timeout_) {
        exchange.stalled_ = true;
        return 1;
    }
    return 0;
}

HttpExchangeError::Kind CurlExchange::failureKind(CURLcode code) const noexcept {
    switch (code) {
        case CURLE_UNSUPPORTED_PROTOCOL:
        case CURLE_URL_MALFORMAT: return Kind::urlRefused;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_COULDNT_CONNECT: return Kind::cannotConnect;
        case CURLE_OPERATION_TIMEDOUT: return Kind::timedOut;
        case CURLE_ABORTED_BY_CALLBACK: return stalled_ ? Kind::timedOut : Kind::cancelled;
        case CURLE_FILESIZE_EXCEEDED: return Kind::answerTooLarge;
        case CURLE_WRITE_ERROR: return answerTooLarge_ ? Kind::answerTooLarge : Kind::failed;
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ENGINE_NOTFOUND:
        case CURLE_SSL_ENGINE_SETFAILED:
        case CURLE_SSL_ENGINE_INITFAILED:
        case CURLE_SSL_SHUTDOWN_FAILED:
        case CURLE_SSL_CRL_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS:
        case CURLE_SSL_CLIENTCERT: return Kind::tlsFailure;
        case CURLE_GOT_NOTHING:
        case CURLE_RECV_ERROR:
        case CURLE_SEND_ERROR:
        case CURLE_PARTIAL_FILE:
        case CURLE_HTTP2:
        case CURLE_HTTP2_STREAM: return Kind::connectionLost;
        case CURLE_TOO_MANY_REDIRECTS: return Kind::tooManyRedirects;
        default: return Kind::failed;
    }
}

}  // namespace vevu::http::detail
