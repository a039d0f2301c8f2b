// Edits of an opened thought: pin, text, title, brain, archive, and its todos.
#include <cmath>
#include <utility>

#include "model/RichText.hpp"
#include "model/TextEquality.hpp"
#include "platform/text/Trim.hpp"
#include "richtext/PlainText.hpp"
#include "writes/NoteEdits.hpp"

namespace vevu::VaultEdits {

namespace {

// Step one of an update: the new text, or nothing when none was given.
bool applyText(Note& note, const NoteChange& change) {
    // Returning here is what gives the body precedence: a plain text given along with it is not
    // looked at.
    if (change.body) {
        note.body = *change.body;
        note.plainText = RichMarkdown::plainText(note.body);
        return true;
    }
    if (change.plainText) {
        note.plainText = *change.plainText;
        note.body = RichText::plainToDoc(note.plainText);
        return true;
    }
    return false;
}

bool titleFollowsText(const std::string& title, const std::string& plainText) {
    return title.empty() || textEqual(title, RichText::title(plainText));
}

}  // namespace

Note setPinned(Note note, bool pinned, double now) {
    // For an archived thought this returns before the time is touched, so a refused pin does not
    // look like an edit.
    if (note.archivedAt || note.pinned == pinned) return note;
    note.pinned = pinned;
    note.updatedAt = std::trunc(now);
    return note;
}

Note updateNote(Note note, const NoteChange& change, double now) {
    // Kept before applyText() overwrites the plain text, because whether the title followed the
    // text can be judged only against the old text.
    const std::string previousText = note.plainText;
    // applyText() has to stand first: it makes the change, and the title test runs only when there
    // was new text. If the title is "Milk" and the old text also gives "Milk", the title is taken
    // anew from the new text; a title worded differently stays.
    if (applyText(note, change) && titleFollowsText(note.title, previousText)) {
        note.title = RichText::title(note.plainText);
    }
    if (change.title) {
        std::string trimmed = text::trimSpacesAndLineEnds(*change.title);
        // Runs after the text step, so a blank title falls back to the title of the new text, not
        // of the old one.
        note.title = trimmed.empty() ? RichText::title(note.plainText) : std::move(trimmed);
    }
    if (change.brainId) note.brainId = *change.brainId;
    const double stamp = std::trunc(now);
    // Comparing the optional with true and false separately leaves a third case: when it is absent
    // neither branch runs, and both `archivedAt` and the pin stay as they were.
    if (change.archived == true) {
        note.archivedAt = stamp;
        note.pinned = false;
    } else if (change.archived == false) {
        note.archivedAt.reset();
    }
    note.updatedAt = stamp;
    return note;
}

std::vector<Todo> moveLinkedTodos(std::vector<Todo> todos, std::string_view noteId, std::string_view brainId,
                                  double now) {
    const double stamp = std::trunc(now);
    for (Todo& todo : todos) {
        if (!todo.noteId || !textEqual(*todo.noteId, noteId) || textEqual(todo.brainId, brainId)) continue;
        todo.brainId = std::string(brainId);
        todo.updatedAt = stamp;
    }
    return todos;
}

std::vector<Note> activeNotes(const std::vector<Note>& notes) {
    std::vector<Note> active;
    for (const Note& note : notes) {
        if (!note.archivedAt) active.push_back(note);
    }
    return active;
}

}  // namespace vevu::VaultEdits
