/*
 * Keeps one name under one settings key. Saving a blank name removes the key instead of storing an
 * empty text, so a reader can take an absent value to mean that no brain was chosen.
 */
#include "inlets/widget/WidgetCaptureTarget.hpp"

#include "platform/text/Trim.hpp"

namespace vevu::WidgetCaptureTarget {

void save(const std::optional<std::string_view>& brainName, SettingsStore* defaults) {
    if (defaults == nullptr) return;
    const std::string trimmed = brainName ? text::trimSpacesAndLineEnds(*brainName) : std::string();
    if (trimmed.empty()) {
        defaults->remove(defaultsKey);
    } else {
        defaults->set(defaultsKey, trimmed);
    }
}

std::optional<std::string> brainName(const SettingsStore* defaults) {
    if (defaults == nullptr) return std::nullopt;
    return defaults->get<std::string>(defaultsKey);
}

}  // namespace vevu::WidgetCaptureTarget
