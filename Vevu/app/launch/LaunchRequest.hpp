// What a later launch of the app hands to the one already running: its
// command-line arguments (vevu:// links, https links, --capture) and the
// desktop's activation token, so the running app may take the focus.
//
// On the wire it is a 4-byte big-endian length and a JSON object of at most
// maxLaunchRequestBytes:
//     {"arguments":["vevu://capture"],"activationToken":"..."}
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vevu {

struct LaunchRequest {
    std::vector<std::string> arguments;
    std::optional<std::string> activationToken;

    friend bool operator==(const LaunchRequest&, const LaunchRequest&) = default;
};

// The length prefix's size.
inline constexpr std::size_t launchRequestPrefixBytes = 4;
// The largest message body a running app reads from a later launch.
inline constexpr std::size_t maxLaunchRequestBytes = 64 * 1024;
// The byte a running app answers once it has taken a request.
inline constexpr char launchRequestTaken = '\x06';

// The framed message: length prefix and JSON body. Throws
// std::length_error when the body would pass maxLaunchRequestBytes.
[[nodiscard]] std::string encodeLaunchRequest(const LaunchRequest& request);

// The body's length from the 4-byte prefix; none when it passes the limit.
[[nodiscard]] std::optional<std::size_t> launchRequestBodyLength(std::string_view prefix);

// The request in a JSON body; none for anything that is not one (bad JSON,
// other types, text that is not UTF-8 is refused by the parser).
[[nodiscard]] std::optional<LaunchRequest> decodeLaunchRequestBody(std::string_view body);

// Where a Wayland launcher puts the activation token, and where Qt reads
// it when it brings a window forward.
inline constexpr const char* waylandActivationTokenVariable = "XDG_ACTIVATION_TOKEN";

// The desktop's activation token of this launch: XDG_ACTIVATION_TOKEN
// (Wayland) or DESKTOP_STARTUP_ID (X11), when set and not empty.
[[nodiscard]] std::optional<std::string> activationTokenFromEnvironment();

}  // namespace vevu
