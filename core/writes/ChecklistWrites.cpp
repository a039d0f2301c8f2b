// Todos with checklists: one made from a template, and a checklist replaced.
#include <optional>
#include <string>
#include <utility>

#include "catalog/MentionCatalog.hpp"
#include "crypto/Seal.hpp"
#include "model/IdLookup.hpp"
#include "model/JSONErrors.hpp"
#include "model/VevuIds.hpp"
#include "parsing/CaptureParser.hpp"
#include "writes/TodoItems.hpp"
#include "writes/TodoTemplateWrites.hpp"
#include "writes/WritePrimitives.hpp"

namespace vevu::VaultWrites {

namespace {

// The ids of the tags the title mentions that resolve among the tags, each
// once, in the order mentioned.
std::vector<std::string> mentionedTagIds(const std::string& title, const std::vector<Tag>& tags,
                                         const time::Calendar& calendar) {
    const ParsedCapture parsed = CaptureParser::parse(title, calendar, true, true);
    UniqueIds ids;
    for (const std::optional<std::string>& id : MentionCatalog::nodeIds(parsed.tagNames, MentionCatalog::nodes(tags))) {
        if (id) ids.add(*id);
    }
    return ids.take();
}

}  // namespace

MadeTodo createTodo(const TodoTemplate& todoTemplate, std::string_view brainId, const std::vector<Tag>& tags,
                    VaultSnapshot snapshot, const SymmetricKey& key, double now, const time::Calendar& calendar) {
    TodoItems::Applied applied = TodoItems::apply(todoTemplate);
    const double at = writeTime(now);
    Todo todo;
    todo.id = VevuIds::newId("todo");
    // Must come before the next line, which moves the title out of `applied`; read afterwards, the
    // title could no longer be relied on to hold its mentions.
    todo.tagIds = mentionedTagIds(applied.title, tags, calendar);
    todo.title = std::move(applied.title);
    todo.brainId = std::string(brainId);
    todo.status = TodoStatus::open();
    todo.recurrence = TodoRecurrence::none;
    todo.items = Seal::todoItems(applied.items, key);
    todo.createdAt = at;
    todo.updatedAt = at;
    snapshot = put(todo, std::move(snapshot), key);
    return MadeTodo{std::move(snapshot), std::move(todo)};
}

VaultSnapshot setTodoItems(std::string_view todoId, const std::vector<TodoItem>& items, VaultSnapshot snapshot,
                           const SymmetricKey& key, double now) {
    Todo todo = findTodo(todoId, snapshot, key);
    const std::vector<TodoItem> clean = TodoItems::normalize(items);
    const Seal::OpenedTodoItems current = Seal::openTodoItems(todo.items, key);
    // The comparison uses the normalized list, so a list that differs only in what normalizing
    // removes counts as no change and keeps the old times. It also comes before the check for an
    // unreadable value: returning here overwrites nothing, so there is nothing to refuse.
    if (clean == current.items) return snapshot;
    // Sealing the new list would replace one this device could not read.
    if (current.sealedValueUnreadable) throw JSONDecodeError(JSONDecodeError::Kind::dataCorrupted, {"items"});
    const double at = writeTime(now);
    todo.items = Seal::todoItems(clean, key);
    todo.updatedAt = at;
    snapshot = put(todo, std::move(snapshot), key);
    return restampNote(todo.noteId, std::move(snapshot), key, at);
}

}  // namespace vevu::VaultWrites
