// How this computer describes itself to the services: the user agent that
// every identity and ingest request carries, the computer's name that the
// sign-in calls send, and the two version texts of this build. Everything is
// computed anew on each call; nothing is cached.
//
// A user agent reads "Vevu/0.1 (<device>; <system>)", then " VevuBuild/" and
// the build tag when there is one. This computer sends the Linux form, its
// system part being the distribution's name and version from os-release:
// Vevu/0.1 (Linux; Debian GNU/Linux 12) VevuBuild/1.4-212. The other device
// kinds keep the form the other clients of the service send.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "identity/SystemFiles.hpp"

namespace vevu {

// The kinds of device a user agent can describe.
enum class DeviceIdiom {
    phone,         // "phone": iOS, iPhone
    pad,           // "pad": iPadOS, iPad
    watch,         // "watch": watchOS, Apple Watch
    mac,           // "mac": macOS, Mac
    linuxDesktop,  // "linux": Linux, Linux (this computer)
};

// The case written exactly (case-sensitively) as one of the raw values
// above; nothing for any other text ("Mac" included).
[[nodiscard]] std::optional<DeviceIdiom> deviceIdiomFromRawValue(std::string_view text) noexcept;
[[nodiscard]] std::string_view rawValue(DeviceIdiom idiom) noexcept;
// The operating system's name in the user agent.
[[nodiscard]] std::string_view osName(DeviceIdiom idiom) noexcept;
// The device's name in the user agent.
[[nodiscard]] std::string_view uaToken(DeviceIdiom idiom) noexcept;

// The two version texts of a build: the product version and the build
// number, set when the build is configured (VEVU_VERSION and
// VEVU_BUILD_NUMBER). Either may be empty.
struct BuildVersion {
    std::string shortVersion;
    std::string buildNumber;
};

namespace DeviceIdentity {

// The product version every user agent carries.
inline constexpr std::string_view version = "0.1";

// The user agent of any device: the idiom's osName, then " " and the system
// version when that is not empty; " VevuBuild/" and the build only when the
// build is not empty.
[[nodiscard]] std::string userAgent(DeviceIdiom idiom, std::string_view systemVersion, std::string_view build);
// The user agent of a Linux computer: the distribution's name stands where
// the operating system's name does.
[[nodiscard]] std::string userAgent(const OsRelease& release, std::string_view build);

// This build's version texts.
[[nodiscard]] BuildVersion thisBuild();

// "<version> (<build number>)", as given: "1.4 (212)"; " ()" with both
// empty. The build that held records are tied to.
[[nodiscard]] std::string appBuild(const BuildVersion& build);
[[nodiscard]] std::string appBuild();

// The user agent's build tag: both texts with every white-space character
// removed, joined by "-" ("1.4-212"); the version alone when the build
// number is empty; empty when the version is empty, whatever the number.
[[nodiscard]] std::string buildToken(const BuildVersion& build);
[[nodiscard]] std::string buildToken();

// This computer's user agent, from the os-release under `root` and this
// build's tag.
[[nodiscard]] std::string currentUserAgent(const std::filesystem::path& root = "/");

// The computer's name: machine-info's PRETTY_HOSTNAME, else the host name,
// trimmed of spaces and line ends; absent when both are missing or blank.
[[nodiscard]] std::optional<std::string> deviceName(const ComputerNameSources& sources);
[[nodiscard]] std::optional<std::string> deviceName(const std::filesystem::path& root = "/");

// The platform a user agent names, tested in this order, each pattern
// searched anywhere and ignoring case: "iPhone|iPod" -> "iphone", "iPad" ->
// "ipad", "Android" -> "android", "Macintosh|Mac OS X" without "Mobile" ->
// "mac", the exact text "(Mac;" -> "mac", "macOS" -> "mac", else "web".
[[nodiscard]] std::string_view classify(std::string_view userAgent);

}  // namespace DeviceIdentity
}  // namespace vevu
