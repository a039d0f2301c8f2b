// URL syntax, as libcurl's URL parser reads it.
#pragma once

#include <string_view>

namespace vevu::url {

// True when the text parses as an absolute URL: a scheme and what follows.
// Any scheme is accepted, as an origin may name a local service. A text
// holding a NUL byte is no URL.
[[nodiscard]] bool isAbsolute(std::string_view text);

}  // namespace vevu::url
