// The parts of the app's own links ("vevu://pair?...") that the inlets read
// and write. Links come from any program on the computer, so reading them is
// strict and never guesses.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vevu::AppLink {

struct Address {
    std::string scheme;  // as written, without the ":"
    std::string host;    // as written; never empty
};

// The scheme and host of an absolute link ("scheme://host..."), without user
// information and port; nothing when the text has no valid scheme or no
// non-empty host.
[[nodiscard]] std::optional<Address> address(std::string_view link);

// True when the scheme and host equal the given lower-case words, ignoring
// ASCII letter case.
[[nodiscard]] bool hasAddress(std::string_view link, std::string_view scheme, std::string_view host);

// The text percent-encoded for a query value: every byte but the unreserved
// letters, digits, "-", ".", "_" and "~" becomes "%XX" (upper-case hex), so
// the value can hold "&", "=", "+", "#" and spaces and still read back whole.
[[nodiscard]] std::string percentEncoded(std::string_view text);

}  // namespace vevu::AppLink
