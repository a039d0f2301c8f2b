#include "widgets/intents/OpenVevuIntents.hpp"

#include <QCoreApplication>

namespace vevu::widgets {

namespace {

// The lock is held for the write alone; the notice goes out after it.
IntentResult run(WidgetLaunch mode) noexcept {
    recordWidgetLaunch(mode);
    return {};
}

}  // namespace

QString OpenQuickVevuIntent::title() {
    static const QString made = QCoreApplication::translate("OpenQuickVevuIntent", "Quick Vevu");
    return made;
}

IntentResult OpenQuickVevuIntent::perform() const noexcept { return run(mode); }

QString OpenVoiceVevuIntent::title() {
    static const QString made = QCoreApplication::translate("OpenVoiceVevuIntent", "Voice Vevu");
    return made;
}

IntentResult OpenVoiceVevuIntent::perform() const noexcept { return run(mode); }

}  // namespace vevu::widgets
