/*
 * Holds the lookup table from deletion lists to the collections they delete from, and the small
 * helpers that build record keys and read numbers from JSON.
 */
#include "merge/RecordChanges.hpp"

namespace vevu::RecordChanges {

const std::map<std::string, std::string, std::less<>>& tombstones() {
    // Built on the first call and kept for the whole run, so the returned reference stays valid.
    // The transparent comparison lets callers look up a string_view without building a string.
    static const std::map<std::string, std::string, std::less<>> lists = {
        {"deletedNotes", "notes"},
        {"deletedTags", "tags"},
        {"deletedTodos", "todos"},
        {"deletedAttachments", "attachments"},
        {"deletedPeople", "people"},
        {"deletedCalendarAccounts", "calendarAccounts"},
        {"deletedCalendarEvents", "calendarEvents"},
        {"deletedCarddavAccounts", "carddavAccounts"},
        {"deletedMailAccounts", "mailAccounts"},
        {"deletedMailMessages", "emails"},
        {"deletedPocketConnections", "pocketConnections"},
        {"deletedTodoistConnections", "todoistConnections"},
        {"deletedTodoTemplates", "todoTemplates"},
        {"deletedHabits", "habits"},
        {std::string(brainTombstone), "brains"},
    };
    return lists;
}

std::string key(std::string_view collection, std::string_view id) {
    // With "notes" and "a:b" the text is "notes:a:b", sized up front for both parts and the colon.
    std::string text;
    text.reserve(collection.size() + 1 + id.size());
    text.append(collection).push_back(':');
    text.append(id);
    return text;
}

std::optional<double> doubleValue(const JSONValue* value) {
    if (value == nullptr) return std::nullopt;
    // The test is for presence, so a false flag gives 0 and not none.
    if (const std::optional<bool> flag = value->boolValue()) return *flag ? 1.0 : 0.0;
    return value->isNumber() ? value->numberValue() : std::nullopt;
}

}  // namespace vevu::RecordChanges
