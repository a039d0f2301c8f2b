#include "writes/TodoItems.hpp"

#include <algorithm>
#include <string_view>
#include <utility>

#include "model/VevuIds.hpp"
#include "platform/text/Collation.hpp"
#include "platform/text/Trim.hpp"

namespace vevu::TodoItems {

namespace {

constexpr std::string_view kItemPrefix = "todo-item";
constexpr std::string_view kTemplateItemPrefix = "todo-tpl-item";
// The outside ids worth keeping: those of items brought in from Todoist.
constexpr std::string_view kTodoistPrefix = "todoist:";

// An id already present is kept, so cleaning a cleaned list again gives the same ids.
std::string idOrNew(const std::string& id, std::string_view prefix) { return id.empty() ? VevuIds::newId(prefix) : id; }

}  // namespace

std::vector<TodoItem> markDone(std::vector<TodoItem> items) {
    for (TodoItem& item : items) item.done = true;
    return items;
}

std::vector<TodoItem> cloneForRepeat(const std::vector<TodoItem>& items) {
    std::vector<TodoItem> fresh;
    fresh.reserve(items.size());
    for (const TodoItem& item : items) {
        TodoItem copy;
        copy.id = VevuIds::newId(kItemPrefix);
        copy.title = item.title;
        copy.done = false;
        copy.dueAt = item.dueAt;
        if (item.dueAt) copy.dateOnly = item.dateOnly;
        fresh.push_back(std::move(copy));
    }
    return fresh;
}

std::vector<TodoItem> normalize(const std::vector<TodoItem>& items) {
    std::vector<TodoItem> clean;
    clean.reserve(items.size());
    for (const TodoItem& item : items) {
        std::string title = text::trimSpacesAndLineEnds(item.title);
        // " Milk " is kept as "Milk", while a title of spaces or line ends alone drops the whole
        // item, its done mark and due time included.
        if (title.empty()) continue;
        TodoItem kept;
        kept.id = idOrNew(item.id, kItemPrefix);
        kept.title = std::move(title);
        kept.done = item.done;
        if (item.dueAt && *item.dueAt > 0) {
            kept.dueAt = item.dueAt;
            kept.dateOnly = item.dateOnly;
        }
        if (item.externalId && item.externalId->starts_with(kTodoistPrefix)) kept.externalId = item.externalId;
        clean.push_back(std::move(kept));
    }
    return clean;
}

std::vector<TodoTemplateItem> normalize(const std::vector<TodoTemplateItem>& items) {
    std::vector<TodoTemplateItem> clean;
    clean.reserve(items.size());
    for (const TodoTemplateItem& item : items) {
        std::string title = text::trimSpacesAndLineEnds(item.title);
        if (title.empty()) continue;
        clean.push_back(TodoTemplateItem{idOrNew(item.id, kTemplateItemPrefix), std::move(title)});
    }
    return clean;
}

Progress progress(const std::vector<TodoItem>& items) {
    Progress counted;
    for (const TodoItem& item : items) {
        // Skipped before either count, so done never exceeds total. "Milk" done, a blank title
        // done and "Eggs" open give 1 of 2.
        if (text::trimmedView(item.title, text::TrimSet::spacesAndLineEnds).empty()) continue;
        ++counted.total;
        if (item.done) ++counted.done;
    }
    return counted;
}

Applied apply(const TodoTemplate& todoTemplate) {
    Applied applied;
    applied.title = text::trimSpacesAndLineEnds(todoTemplate.title);
    if (applied.title.empty()) applied.title = text::trimSpacesAndLineEnds(todoTemplate.name);
    for (const TodoTemplateItem& item : todoTemplate.items) {
        std::string title = text::trimSpacesAndLineEnds(item.title);
        if (title.empty()) continue;
        TodoItem fresh;
        fresh.id = VevuIds::newId(kItemPrefix);
        fresh.title = std::move(title);
        applied.items.push_back(std::move(fresh));
    }
    return applied;
}

std::vector<TodoTemplate> sorted(std::vector<TodoTemplate> templates) {
    // One collation key per name rather than a collation per comparison.
    std::vector<std::pair<std::string, TodoTemplate>> keyed;
    keyed.reserve(templates.size());
    for (TodoTemplate& entry : templates) {
        // The key has to be made before the entry is moved away on the next line, as it reads the
        // entry's name.
        std::string key = text::collationKey(entry.name, text::CollationStrength::tertiary);
        keyed.emplace_back(std::move(key), std::move(entry));
    }
    // Two templates named "Trip" changed at 100 and 200 list the 200 one first. Where key and time
    // both match, the stable sort keeps the order they came in.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        if (a.first != b.first) return a.first < b.first;
        return a.second.updatedAt > b.second.updatedAt;
    });
    templates.clear();
    for (auto& [key, entry] : keyed) templates.push_back(std::move(entry));
    return templates;
}

}  // namespace vevu::TodoItems
