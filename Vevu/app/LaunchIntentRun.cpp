/*
 * Runs the widget intent matching a launch's mode and drops its result.
 */
#include "Vevu/app/LaunchIntentRun.hpp"

#include "widgets/intents/OpenVevuIntents.hpp"

namespace vevu {

// An exception leaving perform() would end the process.
void performLaunchIntent(LaunchIntent intent) noexcept {
    switch (intent) {
        case LaunchIntent::quick: (void)widgets::OpenQuickVevuIntent().perform(); return;
        case LaunchIntent::voice: (void)widgets::OpenVoiceVevuIntent().perform(); return;
    }
}

}  // namespace vevu
