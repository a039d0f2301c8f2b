// One request read from a loopback connection, and the parser's answer about
// the bytes received so far.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>

namespace vevu {

struct LocalHttpRequest {
    // The request line's first token, upper-cased ("get" and "GET" are one
    // method).
    std::string method;
    // The request target without its query and without one trailing "/".
    std::string path;
    // Names trimmed and lower-cased, values trimmed; the last line of a name
    // wins.
    std::map<std::string, std::string> headers;
    // Exactly Content-Length bytes after the blank line; any bytes, not
    // necessarily UTF-8.
    std::string body;

    bool operator==(const LocalHttpRequest&) const = default;
};

struct LocalHttpParse {
    enum class Kind {
        ready,     // a complete request
        needMore,  // not complete yet: parse again once more bytes arrived
        tooLarge,  // the header block or the declared body is over its bound
        invalid,   // not an acceptable request
    };

    Kind kind = Kind::needMore;
    std::optional<LocalHttpRequest> request;  // present exactly when ready

    [[nodiscard]] static LocalHttpParse ready(LocalHttpRequest request) { return {Kind::ready, std::move(request)}; }
    [[nodiscard]] static LocalHttpParse needMore() { return {Kind::needMore, std::nullopt}; }
    [[nodiscard]] static LocalHttpParse tooLarge() { return {Kind::tooLarge, std::nullopt}; }
    [[nodiscard]] static LocalHttpParse invalid() { return {Kind::invalid, std::nullopt}; }

    bool operator==(const LocalHttpParse&) const = default;
};

}  // namespace vevu
