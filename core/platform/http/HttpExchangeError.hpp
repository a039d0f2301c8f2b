// Why one HTTP exchange produced no answer. The cases say what went wrong,
// never where: no URL, header or body reaches the message, so a token in a
// header or a path can never travel with the error.
#pragma once

#include <stdexcept>

namespace vevu::http {

class HttpExchangeError : public std::runtime_error {
public:
    enum class Kind {
        cannotConnect,     // no connection to the host (refused, unreachable, unknown name)
        timedOut,          // no progress for the request's time-out
        cancelled,         // the caller's stop token asked to stop
        answerTooLarge,    // the answer is larger than the caller's cap
        urlRefused,        // not an http or https URL, or not a URL at all (redirects too)
        headerRefused,     // a header the protocol cannot carry (a line break in it)
        tlsFailure,        // the TLS handshake or the peer's certificate failed
        connectionLost,    // the connection closed before the whole answer arrived
        tooManyRedirects,  // redirects beyond the limit
        failed,            // any other failure of the exchange
    };

    explicit HttpExchangeError(Kind kind);

    [[nodiscard]] Kind kind() const noexcept { return kind_; }

    friend bool operator==(const HttpExchangeError& a, const HttpExchangeError& b) noexcept {
        return a.kind_ == b.kind_;
    }

private:
    Kind kind_;
};

// A fixed English description of the kind, for diagnostics.
[[nodiscard]] const char* describe(HttpExchangeError::Kind kind) noexcept;

}  // namespace vevu::http
