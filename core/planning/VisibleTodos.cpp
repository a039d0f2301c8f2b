#include "planning/VisibleTodos.hpp"

#include <string_view>
#include <unordered_map>

namespace vevu::VaultEdits {
namespace {

using NotesById = std::unordered_map<std::string_view, const Note*>;

// Keys view the notes' own ids and values point into the vector, so the index may be used only
// while `notes` lives unchanged.
NotesById indexById(const std::vector<Note>& notes) {
    NotesById index;
    index.reserve(notes.size());
    for (const Note& note : notes) index[note.id] = &note;  // a later note replaces an earlier one
    return index;
}

bool isShown(const Todo& todo, const NotesById& notes) {
    if (todo.isAwait()) return false;
    if (!todo.noteId) return true;
    const auto found = notes.find(*todo.noteId);
    if (found == notes.end()) return false;
    const Note& note = *found->second;
    return !note.archivedAt || wasAutoArchived(note, todo);
}

}  // namespace

bool wasAutoArchived(const Note& note, const Todo& todo) {
    return todo.status.rawValue() == "done" && note.archivedAt && todo.completedAt &&
           *note.archivedAt == *todo.completedAt;
}

std::vector<Todo> visibleTodos(const std::vector<Todo>& todos, const std::vector<Note>& notes) {
    const NotesById index = indexById(notes);
    std::vector<Todo> shown;
    for (const Todo& todo : todos) {
        if (isShown(todo, index)) shown.push_back(todo);
    }
    return shown;
}

std::vector<Todo> openTodos(const std::vector<Todo>& todos) {
    std::vector<Todo> open;
    for (const Todo& todo : todos) {
        const std::string& status = todo.status.rawValue();
        if (!todo.isAwait() && (status == "open" || status == "proposed")) open.push_back(todo);
    }
    return open;
}

}  // namespace vevu::VaultEdits
