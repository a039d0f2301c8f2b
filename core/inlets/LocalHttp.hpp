// The loopback interface's answers and its bearer token: the bytes of the one
// response a connection gets, and the token a request carries.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "model/JSONValue.hpp"

namespace vevu::LocalHttp {

// The whole response: the status line, the four fixed header lines
// (Content-Type, Content-Length, Cache-Control, Connection), a blank line and
// the value's compact JSON. A value that cannot be written as JSON (a number
// that is not finite) still goes out, with the body "{}" and the given status.
[[nodiscard]] std::string response(int status, const JSONValue& json);

// The reason phrase of the status line ("Error" for statuses without one).
[[nodiscard]] std::string_view reasonPhrase(int status);

// The token of an "authorization" header of the scheme "Bearer" (any letter
// case), taken as it stands after the first space: further spaces stay part
// of it. Nothing for a missing header, another scheme, the scheme alone or an
// empty token. The names are those of the parser: already lower-cased.
[[nodiscard]] std::optional<std::string> bearer(const std::map<std::string, std::string>& headers);

// True when both are the same non-empty token. Tokens of one length are
// compared over every byte, so the time taken tells nothing about where they
// differ.
[[nodiscard]] bool tokensMatch(std::string_view a, std::string_view b) noexcept;

}  // namespace vevu::LocalHttp
