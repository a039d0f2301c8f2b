/*
 * Turns each kind of failed exchange into a fixed text, which the constructor hands to the base
 * class as the message of what().
 */
#include "platform/http/HttpExchangeError.hpp"

namespace vevu::http {

HttpExchangeError::HttpExchangeError(Kind kind) : std::runtime_error(describe(kind)), kind_(kind) {}

const char* describe(HttpExchangeError::Kind kind) noexcept {
    using Kind = HttpExchangeError::Kind;
    // Without a default case, compilers can warn when a new kind has no text here.
    switch (kind) {
        case Kind::cannotConnect: return "could not connect to the server";
        case Kind::timedOut: return "the request timed out";
        case Kind::cancelled: return "the request was cancelled";
        case Kind::answerTooLarge: return "the answer is too large";
        case Kind::urlRefused: return "the URL was refused";
        case Kind::headerRefused: return "a request header was refused";
        case Kind::tlsFailure: return "the secure connection failed";
        case Kind::connectionLost: return "the connection was lost";
        case Kind::tooManyRedirects: return "too many redirects";
        case Kind::failed: return "the exchange failed";
    }
    // Reached only by a value outside the enumerators, which a cast can produce; noexcept rules
    // out throwing.
    return "the exchange failed";
}

}  // namespace vevu::http
