// The one HTTP path of the core: performs a request and gives back the
// answer, whatever its status, or throws HttpExchangeError when there is no
// answer.
//
// - Only http and https, for the request and for every redirect; a URL of
//   another scheme is refused before anything is sent.
// - TLS peer and host verification are always on.
// - Redirects are followed (at most 16); an Authorization header never goes
//   to another host, port or scheme than the one it was given for.
// - Headers are exactly the caller's: nothing of curl's own kind (Accept,
//   a form Content-Type, "Expect: 100-continue") is added.
// - Sequential requests to one origin reuse their connection, whichever
//   thread makes them; any number of threads may perform at once.
// - The time-out is a time without progress: no byte sent or received for
//   that long ends the exchange (connecting included); a long transfer that
//   keeps moving runs to its end.
// - A stop token ends an exchange within about a second.
// - Nothing is logged but the kind of a failure: no URL, header or body.
#pragma once

#include <memory>
#include <stop_token>

#include "platform/http/HttpExchangeError.hpp"
#include "platform/http/HttpMessage.hpp"

namespace vevu::http {

class HttpTransport {
public:
    HttpTransport();
    ~HttpTransport();
    HttpTransport(const HttpTransport&) = delete;
    HttpTransport& operator=(const HttpTransport&) = delete;

    // The answer of the final response after redirects, or HttpExchangeError.
    [[nodiscard]] HttpResponse perform(const HttpRequest& request, std::stop_token stop = {}) const;

private:
    struct Shared;
    std::unique_ptr<Shared> shared_;
};

}  // namespace vevu::http
