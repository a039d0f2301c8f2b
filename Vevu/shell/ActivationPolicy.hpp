// Whether the app shows itself as a regular application (a window of its
// own is open) or as an accessory of the tray (only the panel, if
// anything). Linux has no such switch; the value is kept so that the parts
// that change it (the window manager, the permission prompts) and the panel,
// which never does, can be checked. Main thread only.
#pragma once

namespace vevu {

enum class ActivationPolicy { accessory, regular };

namespace AppActivation {
inline ActivationPolicy policy = ActivationPolicy::accessory;
}  // namespace AppActivation

}  // namespace vevu
