// Links in the app's own scheme, "vevu://<host>...": the pairing link and the
// widgets' voice and capture links. Any program can open one, so whatever a
// link carries is outside input.
#pragma once

#include <string_view>

namespace vevu::AppLink {

inline constexpr std::string_view scheme = "vevu";

// True when the link parses as a URL whose scheme, lower-cased, is "vevu"
// and whose host, lower-cased, is `host`, whatever its path, query or
// fragment. A link without a host ("vevu:pair") is none of the app's.
[[nodiscard]] bool hasHost(std::string_view link, std::string_view host);

}  // namespace vevu::AppLink
