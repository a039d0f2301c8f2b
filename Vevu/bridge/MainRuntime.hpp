// The runtime of the running app: the model's tasks resume on Qt's event
// loop (qtMainExecutor), its blocking work runs on the runtime's pool. Made
// once, after the QApplication and before the model, and destroyed after
// the model.
#pragma once

#include <memory>

#include "Vevu/model/clock/Clock.hpp"
#include "Vevu/model/runtime/Runtime.hpp"

namespace vevu {

[[nodiscard]] std::unique_ptr<async::Runtime> makeMainRuntime(Clock& clock);

}  // namespace vevu
