// Bringing a window to the front for another process's launch: the desktop
// gave that launch an activation token (Wayland's xdg-activation token, or
// X11's startup id), and a window brought forward with it may take the
// focus where focus-stealing prevention would refuse a plain request.
//
//     bringForwardWithToken(request.activationToken, [&] { window.show(); window.activateWindow(); });
//
// On Wayland the token is put in XDG_ACTIVATION_TOKEN for the call, where
// Qt's Wayland plugin takes it when the window asks for the activation; it
// never stays in the environment, not even when the call throws, so no
// child process inherits it and no later window uses it. On X11
// the token becomes the startup id (the launch feedback ends when the
// window shows) and its launch time the app's user time, which the window
// manager compares with the focused window's. Elsewhere, and without a
// token, the call runs as it is. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vevu {

void bringForwardWithToken(const std::optional<std::string>& token, const std::function<void()>& bringForward);
// The same on the named Qt platform ("wayland", "xcb", "offscreen", ...).
void bringForwardWithToken(const std::optional<std::string>& token, const std::function<void()>& bringForward,
                           std::string_view platform);

// The X server time an X11 startup id carries after its last "_TIME"; none
// when it carries none that fits 32 bits or is 0.
[[nodiscard]] std::optional<std::uint32_t> startupIdTime(std::string_view startupId);

}  // namespace vevu
