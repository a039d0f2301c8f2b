// Notes for the stream tests, built in one expression with only the fields
// a case cares about.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/Note.hpp"
#include "support/NoteFixtures.hpp"

namespace vevu::fixtures::stream {

// Holds one note and lets a test fill it by chained calls. Each setter overwrites a single field
// and returns the same builder by reference, and the conversion at the end hands out a copy as a
// Note. A chain that starts from a temporary must be stored as a Note, because a reference to the
// builder would dangle after the statement.
struct NoteBuilder {
    Note note;

    NoteBuilder& brain(std::string brainId) {
        note.brainId = std::move(brainId);
        return *this;
    }
    NoteBuilder& created(double at) {
        note.createdAt = at;
        return *this;
    }
    NoteBuilder& dated(double at) {
        note.datedAt = at;
        return *this;
    }
    NoteBuilder& updated(double at) {
        note.updatedAt = at;
        return *this;
    }
    NoteBuilder& title(std::string text) {
        note.title = std::move(text);
        return *this;
    }
    NoteBuilder& text(std::string plainText) {
        note.plainText = std::move(plainText);
        return *this;
    }
    NoteBuilder& pinned(bool flag = true) {
        note.pinned = flag;
        return *this;
    }
    NoteBuilder& archived(double at) {
        note.archivedAt = at;
        return *this;
    }
    // Without an argument the note becomes a habit note; an explicit empty id lets a test check
    // that such a value does not count as a habit.
    NoteBuilder& habit(std::string habitId = "habit-1") {
        note.habitId = std::move(habitId);
        return *this;
    }
    NoteBuilder& tags(std::vector<std::string> tagIds) {
        note.tagIds = std::move(tagIds);
        return *this;
    }
    NoteBuilder& people(std::vector<std::string> personIds) {
        note.personIds = std::move(personIds);
        return *this;
    }
    // Being implicit, it lets builder chains stand directly in a std::vector<Note> initialiser or
    // as a Note argument.
    operator Note() const { return note; }  // NOLINT: reads as a note where one is expected
};

inline NoteBuilder note(std::string id) { return NoteBuilder{fixtures::blankNote(std::move(id))}; }

}  // namespace vevu::fixtures::stream
