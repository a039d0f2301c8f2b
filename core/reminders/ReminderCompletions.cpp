#include "reminders/ReminderCompletions.hpp"

#include <algorithm>

#include "model/TextEquality.hpp"
#include "reminders/LocalReminder.hpp"

namespace vevu {

std::vector<std::string> ReminderCompletions::ids() const {
    return defaults_->get<std::vector<std::string>>(key).value_or(std::vector<std::string>{});
}

void ReminderCompletions::add(std::string_view todoId) {
    if (todoId.empty()) return;
    std::vector<std::string> list = ids();
    // A linear scan is enough to keep each id once, and a repeated id keeps its earlier place.
    if (std::ranges::any_of(list, [&](const std::string& listed) { return textEqual(listed, todoId); })) return;
    list.emplace_back(todoId);
    defaults_->set(key, list);
}

std::vector<std::string> ReminderCompletions::take() {
    std::vector<std::string> list = ids();
    // The copy must be made before this, or the ids would be gone.
    clear();
    return list;
}

void ReminderCompletions::clear() { defaults_->remove(key); }

std::optional<std::string> ReminderCompletions::todoId(std::string_view requestId, const JSONObject& userInfo) {
    if (!requestId.starts_with(LocalReminder::requestPrefix) || LocalReminder::isCheckOn(requestId)) {
        return std::nullopt;
    }
    const JSONValue* value = userInfo.find(LocalReminder::todoIdKey);
    const std::string* text = value ? value->stringValue() : nullptr;
    if (!text || text->empty()) return std::nullopt;
    return *text;
}

}  // namespace vevu
