/*
 * Pairs Qt's main executor with the caller's clock in one runtime.
 */
#include "Vevu/bridge/MainRuntime.hpp"

#include "kit/QtMainExecutor.hpp"

namespace vevu {

std::unique_ptr<async::Runtime> makeMainRuntime(Clock& clock) {
    return std::make_unique<async::Runtime>(qtMainExecutor(), clock);
}

}  // namespace vevu
