// URL syntax, as libcurl's URL parser reads it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vevu::url {

// True when the text parses as an absolute URL: a scheme and what follows.
// Any scheme is accepted, as an origin may name a local service. A text
// holding a NUL byte is no URL.
[[nodiscard]] bool isAbsolute(std::string_view text);

// Where an absolute URL points: its scheme (lower-cased by the parser) and its
// host, without user information and port (an IPv6 literal keeps its
// brackets).
struct Address {
    std::string scheme;
    std::string host;
};

// The address of a URL that parses as absolute and names a non-empty host;
// nothing otherwise.
[[nodiscard]] std::optional<Address> address(std::string_view text);

// The text percent-encoded for a query value or a path segment: every byte
// but the unreserved letters, digits, "-", ".", "_" and "~" becomes "%XX"
// (upper-case hex), so "&", "=", "+", "/", "#" and spaces read back whole.
[[nodiscard]] std::string percentEncoded(std::string_view text);

}  // namespace vevu::url
