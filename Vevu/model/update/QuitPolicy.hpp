// Whether the next terminate request quits the app rather than closing its
// windows and keeping it in the system tray: set when the user chose to
// quit, and when an update is about to be installed. Process-wide; main
// thread only.
#pragma once

namespace vevu::QuitPolicy {

[[nodiscard]] bool quitsCompletely() noexcept;
void setQuitsCompletely(bool quits) noexcept;

}  // namespace vevu::QuitPolicy
