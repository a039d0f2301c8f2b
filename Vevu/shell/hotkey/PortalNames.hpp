// The names of the desktop portal's shortcuts service on the session bus
// and the object paths it derives from a caller's unique name and tokens.
// The portal answers each request with a Response signal on a request
// object whose path the caller can work out before calling, so it can
// listen before the answer can possibly come.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "identity/CaptureHotkey.hpp"

namespace vevu::portal {

inline constexpr std::string_view service = "org.freedesktop.portal.Desktop";
inline constexpr std::string_view objectPath = "/org/freedesktop/portal/desktop";
inline constexpr std::string_view shortcutsInterface = "org.freedesktop.portal.GlobalShortcuts";
inline constexpr std::string_view requestInterface = "org.freedesktop.portal.Request";
inline constexpr std::string_view sessionInterface = "org.freedesktop.portal.Session";
// Newer portals know host apps (not sandboxed) only once they registered
// their app id here.
inline constexpr std::string_view registryInterface = "org.freedesktop.host.portal.Registry";

// "/org/freedesktop/portal/desktop/request/1_42/<token>" for ":1.42".
[[nodiscard]] std::string requestPath(std::string_view uniqueName, std::string_view token);
// "/org/freedesktop/portal/desktop/session/1_42/<token>" for ":1.42".
[[nodiscard]] std::string sessionPath(std::string_view uniqueName, std::string_view token);
// A handle token for one request or session: letters, digits and "_"
// only, unique within this process.
[[nodiscard]] std::string nextToken();

// True when the introspection XML declares the interface.
[[nodiscard]] bool declaresInterface(std::string_view introspectionXml, std::string_view interface);

// The preferred trigger of a shortcut as the shortcuts portal writes it:
// "CTRL+ALT+space" for the capture key.
[[nodiscard]] std::string preferredTrigger(HotkeyKey key, std::uint32_t modifiers);

}  // namespace vevu::portal
