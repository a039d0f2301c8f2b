// A widget's request to start a voice capture: a flag in the shared settings
// that the app takes once, and a wake-up signal on the session bus that
// tells a running app to look at the flag now.
//
// Widget host:   VoiceVevuRequest::mark(&sharedSettings, bus.get());
// App:           auto wake = VoiceVevuRequest::observe(bus, [&] {
//                    if (VoiceVevuRequest::consume(&sharedSettings)) startVoiceCapture();
//                });
//
// The signal carries nothing and anyone on the session bus may send it, so
// the app acts on the flag alone; the signal only says when to look.
#pragma once

#include <functional>
#include <string_view>

#include "platform/dbus/Registration.hpp"
#include "platform/dbus/SessionBus.hpp"
#include "storage/SettingsStore.hpp"

namespace vevu::VoiceVevuRequest {

inline constexpr std::string_view defaultsKey = "vevu.startVoice";

// The wake-up signal, "app.vevu.ios.startVoice": the member "startVoice" of
// the interface "app.vevu.ios", sent from the object "/app/vevu" to every
// subscriber, with no arguments.
inline constexpr std::string_view signalName = "app.vevu.ios.startVoice";
inline constexpr std::string_view signalPath = "/app/vevu";
inline constexpr std::string_view signalInterface = "app.vevu.ios";
inline constexpr std::string_view signalMember = "startVoice";

// Stores true under defaultsKey when settings are given, then sends the
// signal and waits until it is written to the bus. Never fails: without a
// bus (nullptr, or one that went away) nothing is sent.
void mark(SettingsStore* defaults, dbus::SessionBus* bus);

// True once per request: when settings are given and the flag is true, the
// flag is set back to false and the answer is true; false otherwise. A read
// followed by a write, not one atomic step.
[[nodiscard]] bool consume(SettingsStore* defaults);

// Calls `onRequest` on the main executor's thread each time the signal
// arrives, from any sender, until the registration ends.
[[nodiscard]] dbus::Registration observe(dbus::SessionBus& bus, std::function<void()> onRequest);

}  // namespace vevu::VoiceVevuRequest
