// The two intents that bring the app forward in a capture mode: quick
// capture (the floating panel) and voice capture (the panel with a
// recording). Running one records its mode as the pending widget launch
// and posts the launch notice; the app's delegate takes the mode and shows
// the panel. The desktop runs them through the app's desktop actions
// ("vevu --intent=quick"), in whichever process runs the app.
//
//     OpenVoiceVevuIntent().perform();   // any thread; returns at once
#pragma once

#include <QString>

#include "widgets/intents/WidgetLaunch.hpp"

namespace vevu::widgets {

// What an intent answers: nothing to show, say or hand back.
struct IntentResult {};

class OpenQuickVevuIntent {
public:
    static constexpr WidgetLaunch mode = WidgetLaunch::quickCapture;
    // Running it brings the app forward.
    static constexpr bool openAppWhenRun = true;

    // "Quick Vevu", made once per process.
    [[nodiscard]] static QString title();
    // Records quick capture (replacing a mode not yet taken) and posts the
    // notice. Never throws, never waits for the app.
    IntentResult perform() const noexcept;
};

class OpenVoiceVevuIntent {
public:
    static constexpr WidgetLaunch mode = WidgetLaunch::voiceCapture;
    static constexpr bool openAppWhenRun = true;

    // "Voice Vevu", made once per process.
    [[nodiscard]] static QString title();
    // Records voice capture and posts the notice, as the quick intent does.
    IntentResult perform() const noexcept;
};

}  // namespace vevu::widgets
