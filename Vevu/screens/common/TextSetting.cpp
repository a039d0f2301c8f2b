/*
 * Checks a stored text against a fixed list both when reading and when writing. Reading never
 * repairs the store: an unknown text stays there and the default is answered in its place.
 */
#include "Vevu/screens/common/TextSetting.hpp"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace vevu {

TextSetting::TextSetting(SettingsStore& store, std::string_view key, std::vector<std::string> choices,
                         std::string defaultChoice)
    : store_(store), key_(key), choices_(std::move(choices)), default_(std::move(defaultChoice)) {
    // value() falls back to the default unchecked, so it has to be a valid choice from the start.
    if (!isChoice(default_)) throw std::invalid_argument("a setting's default is one of its choices");
}

std::string TextSetting::value() const {
    std::optional<std::string> stored = store_.get<std::string>(key_);
    if (stored && isChoice(*stored)) return std::move(*stored);
    return default_;
}

bool TextSetting::set(const std::string& choice) {
    if (!isChoice(choice)) return false;
    store_.set(key_, choice);
    return true;
}

SettingsSubscription TextSetting::follow(exec::MainExecutor main,
                                         std::function<void(const std::string& value)> changed) const {
    // The value is read when the notice runs, not when the write happened. The callback holds this
    // object's address, so the setting must outlive the subscription.
    return store_.subscribe(key_, std::move(main), [this, changed = std::move(changed)] { changed(value()); });
}

// Byte for byte: "open" is not "Open".
bool TextSetting::isChoice(std::string_view text) const { return std::ranges::find(choices_, text) != choices_.end(); }

}  // namespace vevu
