/*
 * Copies what a card displays into one value, then turns such a value into a spoken line. The two
 * gathering functions share the same lookups and differ in the lists they search: the model's own,
 * or those inside the shared brain. Apart from the root brain fallback, an id that matches nothing
 * leaves its part out.
 */
#include "Vevu/screens/todos/TodoCardFacts.hpp"

#include <QStringList>

#include <algorithm>

#include "kit/TodoCardText.hpp"
#include "writes/TodoItems.hpp"

namespace vevu {

namespace {

template <class Row>
const Row* withId(const std::vector<Row>& rows, const std::string& id) {
    // A linear search that answers with a pointer into the list, valid only while that list is
    // unchanged; the callers copy what they need at once.
    const auto found = std::find_if(rows.begin(), rows.end(), [&](const Row& row) { return row.id == id; });
    return found == rows.end() ? nullptr : &*found;
}

std::vector<Tag> tagsOf(const Todo& todo, const std::vector<Tag>& tags) {
    std::vector<Tag> found;
    for (const std::string& id : todo.tagIds.value_or(std::vector<std::string>{})) {
        if (const Tag* tag = withId(tags, id)) found.push_back(*tag);
    }
    return found;
}

std::optional<std::string> noteTitleOf(const Todo& todo, const std::vector<Note>& notes) {
    if (!todo.noteId) return std::nullopt;
    const Note* note = withId(notes, *todo.noteId);
    return note ? std::optional<std::string>(note->title) : std::nullopt;
}

std::optional<Brain> brainOf(const std::string& id, const std::vector<Brain>& brains) {
    const Brain* brain = withId(brains, id);
    return brain ? std::optional<Brain>(*brain) : std::nullopt;
}

TodoProgress progressOf(const AppModel& model, const std::string& todoId) {
    const auto& items = model.todoItems.get();
    const auto found = items.find(todoId);
    if (found == items.end()) return {};
    const TodoItems::Progress progress = TodoItems::progress(found->second);
    return {.done = static_cast<std::int64_t>(progress.done), .total = static_cast<std::int64_t>(progress.total)};
}

}  // namespace

TodoCardValues ownTodoCardValues(const AppModel& model, const Todo& todo, std::optional<std::string> reason) {
    return TodoCardValues{.todo = todo,
                          .brain = brainOf(todo.brainId, model.brains.get()),
                          .tags = tagsOf(todo, model.tags.get()),
                          .progress = progressOf(model, todo.id),
                          .reason = std::move(reason),
                          .noteTitle = noteTitleOf(todo, model.notes.get()),
                          .weekStart = model.remoteSnapshot->settings.weekStart};
}

TodoCardValues sharedTodoCardValues(const AppModel& model, const SharedBrainContents& brain, const Todo& todo) {
    std::optional<Brain> shownBrain = brainOf(todo.brainId, brain.brains);
    // A brain id unknown to the shared contents falls back to their root brain; with no root found
    // either, the card has no brain.
    if (!shownBrain) {
        if (const std::optional<std::string> root = brain.rootBrainId()) shownBrain = brainOf(*root, brain.brains);
    }
    return TodoCardValues{.todo = todo,
                          .brain = std::move(shownBrain),
                          .tags = tagsOf(todo, brain.tags),
                          .progress = {},
                          .reason = std::nullopt,
                          .noteTitle = noteTitleOf(todo, brain.notes),
                          .weekStart = model.remoteSnapshot->settings.weekStart};
}

QString spokenTodoLabel(const TodoCardValues& values, const CardMoment& moment) {
    QStringList parts{QString::fromStdString(values.todo.title)};
    if (const auto status = TodoCardText::statusLine(values.todo, values.reason, moment)) {
        parts << QString::fromStdString(status->text);
    }
    if (values.brain) parts << QString::fromStdString(values.brain->name);
    if (values.progress.total > 0) parts << QString::fromStdString(TodoCardText::progressSpoken(values.progress));
    if (values.todo.noteId) {
        parts << QString::fromStdString(TodoCardText::thoughtLabel(values.todo.title, values.noteTitle));
    }
    for (const Tag& tag : values.tags) parts << QString::fromStdString(tag.name);
    return parts.join(QStringLiteral(", "));
}

}  // namespace vevu
