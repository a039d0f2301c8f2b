// The two one-shot requests of the widgets: the voice capture and the
// composer focus.
#include "inlets/widget/ComposerFocusRequest.hpp"
#include "inlets/widget/VoiceVevuRequest.hpp"

#include <optional>
#include <string>
#include <utility>

#include "platform/log/Log.hpp"

namespace vevu {
namespace {

constexpr log::Logger kLog("widget");

void markFlag(SettingsStore* defaults, std::string_view key) {
    if (defaults != nullptr) defaults->set(key, true);
}

bool consumeFlag(SettingsStore* defaults, std::string_view key) {
    if (defaults == nullptr || !defaults->get<bool>(key).value_or(false)) return false;
    defaults->set(key, false);
    return true;
}

}  // namespace

void VoiceVevuRequest::mark(SettingsStore* defaults, dbus::SessionBus* bus) {
    markFlag(defaults, defaultsKey);
    if (bus == nullptr) return;
    try {
        const dbus::Signal signal{
            std::string(signalPath), std::string(signalInterface), std::string(signalMember), {}, {}};
        if (bus->emitSignal(signal)) bus->flush();
    } catch (const dbus::BusError&) {
        // Fixed names never fail their checks; a request is never lost to
        // the signal, since the flag is what the app acts on.
        kLog.error("The voice request signal could not be sent.");
    }
}

bool VoiceVevuRequest::consume(SettingsStore* defaults) { return consumeFlag(defaults, defaultsKey); }

dbus::Registration VoiceVevuRequest::observe(dbus::SessionBus& bus, std::function<void()> onRequest) {
    return bus.subscribe(
        {std::nullopt, std::string(signalPath), std::string(signalInterface), std::string(signalMember)},
        [onRequest = std::move(onRequest)](const dbus::Signal&) { onRequest(); });
}

void ComposerFocusRequest::mark(SettingsStore* defaults) { markFlag(defaults, defaultsKey); }

bool ComposerFocusRequest::consume(SettingsStore* defaults) { return consumeFlag(defaults, defaultsKey); }

}  // namespace vevu
