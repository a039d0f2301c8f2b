/*
 * Turns the two ids of a click into a destination through early returns, so the order of the
 * checks is the order of precedence. Ids are compared with textEqual, both when searching the
 * lists and when comparing routes.
 */
#include "reminders/LocalReminderRoute.hpp"

#include <algorithm>

#include "model/TextEquality.hpp"
#include "model/TipTapDoc.hpp"
#include "reminders/LocalReminder.hpp"

namespace vevu {

LocalReminderRoute LocalReminderRoute::resolve(const std::optional<std::string>& noteId,
                                               const std::optional<std::string>& requestId,
                                               const std::vector<Note>& notes, const std::vector<Todo>& todoRows) {
    if (noteId && !noteId->empty()) return note(*noteId);
    if (!requestId) return todos();
    std::optional<std::string> entity = LocalReminder::entityId(*requestId);
    if (!entity) return todos();
    if (LocalReminder::isCheckOn(*requestId)) return await(std::move(*entity));
    const auto isEntity = [&](const auto& row) { return textEqual(row.id, *entity); };
    if (std::ranges::any_of(notes, isEntity)) return note(std::move(*entity));
    const auto todo = std::ranges::find_if(todoRows, isEntity);
    if (todo != todoRows.end() && todo->noteId && !todo->noteId->empty()) return note(*todo->noteId);
    return todos();
}

bool operator==(const LocalReminderRoute& a, const LocalReminderRoute& b) {
    return a.kind == b.kind && textEqual(a.id, b.id);
}

}  // namespace vevu
