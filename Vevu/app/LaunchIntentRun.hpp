// A launch's --intent= run as the desktop's intent machinery would run it:
// the matching open-the-app intent records its mode and posts the launch
// notice. The first launch runs it before the delegate exists (the
// delegate's last launch step takes the mode); a later launch's runs in the
// running app when its request arrives.
#pragma once

#include "Vevu/app/launch/LaunchArguments.hpp"

namespace vevu {

void performLaunchIntent(LaunchIntent intent) noexcept;

}  // namespace vevu
