// What a loopback request asks for, once its token, method, path and body
// have been judged.
#pragma once

#include <string>

namespace vevu {

struct LocalRoute {
    enum class Kind {
        badRequest,    // the capture body could not be read; `message` says so
        capture,       // a capture to receive: `id` and `text`, either may be empty
        unauthorized,  // the bearer token is missing or wrong
        notFound,      // no such method and path
        catalog,       // the catalog is wanted
    };

    Kind kind = Kind::notFound;
    std::string message;  // badRequest only
    std::string id;       // capture only, untrimmed
    std::string text;     // capture only, untrimmed: what the user captured, never logged

    [[nodiscard]] static LocalRoute badRequest(std::string message) {
        return {Kind::badRequest, std::move(message), {}, {}};
    }
    [[nodiscard]] static LocalRoute capture(std::string id, std::string text) {
        return {Kind::capture, {}, std::move(id), std::move(text)};
    }
    [[nodiscard]] static LocalRoute unauthorized() { return {Kind::unauthorized, {}, {}, {}}; }
    [[nodiscard]] static LocalRoute notFound() { return {Kind::notFound, {}, {}, {}}; }
    [[nodiscard]] static LocalRoute catalog() { return {Kind::catalog, {}, {}, {}}; }

    bool operator==(const LocalRoute&) const = default;
};

}  // namespace vevu
