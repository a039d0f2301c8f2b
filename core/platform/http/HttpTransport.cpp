/*
 * Runs HTTP requests through curl, each as its own exchange object, while one share handle per
 * transport lets them reuse connections, name lookups and TLS sessions. The URL's scheme is tested
 * before an exchange is built, and an HttpExchangeError is logged by kind on its way to the
 * caller.
 */
#include "platform/http/HttpTransport.hpp"

#include <array>
#include <mutex>
#include <string>

#include "platform/http/detail/Curl.hpp"
#include "platform/http/detail/CurlExchange.hpp"
#include "platform/log/Log.hpp"
#include "platform/url/Url.hpp"

namespace vevu::http {

namespace {

constexpr log::Logger logger("http");

bool isHttpUrl(std::string_view text) {
    const auto parsed = url::Url::parse(text);
    return parsed && (parsed->scheme() == "http" || parsed->scheme() == "https");
}

}  // namespace

// The connection cache (and name and TLS session caches) that every
// exchange of one transport shares, with the locks curl asks for.
struct HttpTransport::Shared {
    // curl's global set-up must come before the first share handle. A throw from here still frees
    // the handle, as it is already a member.
    Shared() {
        detail::ensureCurlInitialised();
        handle.reset(curl_share_init());
        if (!handle) throw HttpExchangeError(HttpExchangeError::Kind::failed);
        CURLSH* share = handle.get();
        // The callbacks get `this` back as their user pointer, so a Shared must keep its address;
        // the transport holds it through a unique_ptr.
        bool ok = curl_share_setopt(share, CURLSHOPT_LOCKFUNC, &Shared::lock) == CURLSHE_OK &&
                  curl_share_setopt(share, CURLSHOPT_UNLOCKFUNC, &Shared::unlock) == CURLSHE_OK &&
                  curl_share_setopt(share, CURLSHOPT_USERDATA, this) == CURLSHE_OK;
        for (const curl_lock_data data : {CURL_LOCK_DATA_CONNECT, CURL_LOCK_DATA_DNS, CURL_LOCK_DATA_SSL_SESSION}) {
            // After one refused option `ok` stays false and the remaining calls are skipped.
            ok = ok && curl_share_setopt(share, CURLSHOPT_SHARE, data) == CURLSHE_OK;
        }
        if (!ok) throw HttpExchangeError(HttpExchangeError::Kind::failed);
    }

    static void lock(CURL*, curl_lock_data data, curl_lock_access, void* self) {
        static_cast<Shared*>(self)->mutexFor(data).lock();
    }
    static void unlock(CURL*, curl_lock_data data, void* self) { static_cast<Shared*>(self)->mutexFor(data).unlock(); }
    // One mutex for each kind of data, so a name lookup does not wait for the connection cache. An
    // index past the array falls back to the first mutex; lock and unlock both come through here
    // and so agree on it.
    std::mutex& mutexFor(curl_lock_data data) {
        const auto index = static_cast<std::size_t>(data);
        return locks[index < locks.size() ? index : 0];
    }

    // Declared first so that it outlives the handle that uses it.
    std::array<std::mutex, CURL_LOCK_DATA_LAST> locks;
    detail::ShareHandle handle;
};

HttpTransport::HttpTransport() : shared_(std::make_unique<Shared>()) {}

// Defined here because the unique_ptr needs the complete Shared to delete it.
HttpTransport::~HttpTransport() = default;

HttpResponse HttpTransport::perform(const HttpRequest& request, std::stop_token stop) const {
    try {
        if (!isHttpUrl(request.url)) throw HttpExchangeError(HttpExchangeError::Kind::urlRefused);
        detail::CurlExchange exchange(request, std::move(stop), shared_->handle.get());
        return exchange.run();
    } catch (const HttpExchangeError& error) {
        logger.debug(std::string("exchange failed: ") + describe(error.kind()));
        // Rethrows the same exception; those of other types pass this handler unlogged.
        throw;
    }
}

}  // namespace vevu::http
