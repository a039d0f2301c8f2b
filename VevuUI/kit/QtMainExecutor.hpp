// The main executor (platform/exec/MainExecutor.hpp) bound to Qt's event
// loop: a task posted from any thread runs later on the application's
// thread, in the order posted. Posts made while no application exists, or
// still queued when it goes, are dropped.
#pragma once

#include "platform/exec/MainExecutor.hpp"

namespace vevu {

[[nodiscard]] exec::MainExecutor qtMainExecutor();

}  // namespace vevu
