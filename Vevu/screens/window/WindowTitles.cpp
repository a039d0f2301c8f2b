/*
 * Words the two heading lines from the model's present state. An active search wins over the
 * section in both. Otherwise the subtitle depends on the section's kind, and kinds without a case
 * of their own get the count of the feed list and, if known, the time of the last sync.
 */
#include "Vevu/screens/window/WindowTitles.hpp"

#include <algorithm>

#include "Vevu/shell/sidebar/WindowSectionTitle.hpp"
#include "catalog/RecentVevus.hpp"
#include "model/VevuTime.hpp"
#include "planning/TodoList.hpp"
#include "planning/TodoSearch.hpp"
#include "platform/time/DateFormat.hpp"

namespace vevu::WindowTitles {

std::string counted(std::size_t count, std::string_view one, std::string_view many) {
    if (count == 1) return "1 " + std::string(one);
    return std::to_string(count) + " " + std::string(many);
}

std::string title(const AppModel& model) {
    if (model.isSearching()) return "Search";
    return windowSectionTitle(model.windowSection.get(), model);
}

std::string subtitle(AppModel& model, const CardMoment& moment, std::size_t searchResults) {
    using Kind = WindowSection::Kind;
    if (model.isSearching()) return counted(searchResults, "match", "matches");
    switch (model.windowSection->kind) {
        case Kind::today: return time::formatSkeleton(moment.now, "EEEEMMMMd", moment.calendar);
        case Kind::todos: {
            const std::vector<Todo> open = TodoList::lists(model.todos.get(), model.notes.get()).open;
            if (TodoSearch::terms(model.searchQuery.get()).empty()) return std::to_string(open.size()) + " open";
            return counted(model.todoSearchResults(open).size(), "open match", "open matches");
        }
        case Kind::awaits: {
            const std::vector<Todo> awaits = model.awaits();
            // awaits() can hold entries that are not active, so only the active ones are counted.
            const auto waiting =
                std::count_if(awaits.begin(), awaits.end(), [](const Todo& t) { return t.isActiveAwait(); });
            return counted(static_cast<std::size_t>(waiting), "waiting", "waiting");
        }
        case Kind::people: return counted(model.people->size(), "person", "people");
        default: break;
    }
    // Reached by the kinds left to the default case.
    std::string text = counted(model.feedList().size(), "vevu", "vevus");
    // Without a sync time the count stands alone.
    if (const std::optional<double> synced = model.lastSyncedAt.get()) {
        text += " \u00B7 Synced " + RecentVevus::relativeTime(*synced, moment.now, VevuTime::locale(), moment.calendar);
    }
    return text;
}

}  // namespace vevu::WindowTitles
