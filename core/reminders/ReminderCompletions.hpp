// The todos completed from a reminder's Complete button and not yet applied
// to the vault: applying them needs the vault key, so completions made while
// the vault is locked wait here, in the settings store under
// "vevu.local.pendingCompletions" (a list of todo ids, oldest first, each
// once). The reminder centre adds; the app takes them once unlocked.
//
// add() reads the list and writes it back in two steps, so calls must not
// overlap (the app makes them all on its main thread).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/JSONValue.hpp"
#include "storage/SettingsStore.hpp"

namespace vevu {

class ReminderCompletions {
public:
    static constexpr std::string_view key = "vevu.local.pendingCompletions";

    // The store must outlive this value.
    explicit ReminderCompletions(SettingsStore& defaults) : defaults_(&defaults) {}

    // The stored ids; empty when the key holds nothing or no list of texts.
    [[nodiscard]] std::vector<std::string> ids() const;
    // Appends the id unless it is empty or listed already.
    void add(std::string_view todoId);
    // The stored ids, removing the key.
    [[nodiscard]] std::vector<std::string> take();
    // Removes the key.
    void clear();

    // The todo a Complete action names: the text under "vevu.todoId" of the
    // user info when it is not empty and the request id is a local
    // reminder's ("vevu.local.") that is not a check-on; absent otherwise.
    [[nodiscard]] static std::optional<std::string> todoId(std::string_view requestId, const JSONObject& userInfo);

private:
    SettingsStore* defaults_;
};

}  // namespace vevu
