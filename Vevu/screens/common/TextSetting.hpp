// One choice a screen keeps in this computer's settings as one of a few
// texts (the todos column's "Open", "Proposed" or "Done"): read exactly, so
// "open", a number or nothing at all reads as the default; written through
// the store; and followed, so that a write made anywhere else in the app
// moves every screen that shows it.
//
//   TextSetting filter(model.settings(), settings_keys::todosFilter, {"Open", "Proposed", "Done"}, "Open");
//   following_ = filter.follow(model.runtime().mainExecutor(), [this](const std::string& chosen) { show(chosen); });
//   filter.set("Done");
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/exec/MainExecutor.hpp"
#include "storage/SettingsStore.hpp"

namespace vevu {

class TextSetting {
public:
    // The default is one of the choices.
    TextSetting(SettingsStore& store, std::string_view key, std::vector<std::string> choices,
                std::string defaultChoice);

    // The stored text when it is one of the choices, else the default.
    [[nodiscard]] std::string value() const;
    // Stores a choice; a text that is none of them is refused (nothing is
    // written) and false is answered.
    bool set(const std::string& choice);

    // Tells `changed` the value after every later write of the key, posted
    // to `main`; the subscription is kept as long as the follower wants to
    // hear.
    [[nodiscard]] SettingsSubscription follow(exec::MainExecutor main,
                                              std::function<void(const std::string& value)> changed) const;

    [[nodiscard]] const std::string& key() const { return key_; }
    [[nodiscard]] const std::vector<std::string>& choices() const { return choices_; }

private:
    [[nodiscard]] bool isChoice(std::string_view text) const;

    SettingsStore& store_;
    std::string key_;
    std::vector<std::string> choices_;
    std::string default_;
};

}  // namespace vevu
