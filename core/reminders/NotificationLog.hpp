// The log of the desktop notification centre and its pending file.
#pragma once

#include "platform/log/Log.hpp"

namespace vevu {

inline constexpr log::Logger notificationLog("notifications");

}  // namespace vevu
