/*
 * Picks the title for a section by its kind. Fixed lists return a constant, while records are
 * looked up by id in the model on each call, so a renamed record gives its new name the next time.
 */
#include "Vevu/shell/sidebar/WindowSectionTitle.hpp"

#include <algorithm>
#include <optional>
#include <vector>

#include "Vevu/model/AppModel.hpp"

namespace vevu {
namespace {

// Returns the first match when an id is repeated, and nothing when it is absent, which leaves the
// fallback word to the caller.
template <class T>
[[nodiscard]] std::optional<std::string> nameOfFirst(const std::vector<T>& items, const std::string& id) {
    const auto found = std::ranges::find_if(items, [&](const T& item) { return item.id == id; });
    if (found == items.end()) return std::nullopt;
    return found->name;
}

}  // namespace

std::string windowSectionTitle(const WindowSection& section, const AppModel& model) {
    using Kind = WindowSection::Kind;
    switch (section.kind) {
        case Kind::today: return "Today";
        case Kind::todos: return "Todos";
        case Kind::awaits: return "Awaits";
        case Kind::stream: return "Stream";
        case Kind::archived: return "Archived";
        case Kind::people: return "People";
        case Kind::brain: return nameOfFirst(model.brains.get(), section.id).value_or("Brain");
        case Kind::tag: {
            const auto name = nameOfFirst(model.tags.get(), section.id);
            // The "#" goes only before a found name: "work" gives "#work", a missing tag plain
            // "Tag".
            return name ? "#" + *name : "Tag";
        }
        case Kind::person: return nameOfFirst(model.people.get(), section.id).value_or("Person");
        case Kind::shared: {
            const auto shared = model.sharedBrain(section.id);
            return shared ? shared->name : "Shared brain";
        }
    }
    return "Stream";
}

}  // namespace vevu
