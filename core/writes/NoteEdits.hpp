// The pure edits of opened thoughts: pinning, changing the title, text, brain
// and archived state with title, plain text and body kept in step, moving a
// thought's todos along with it, and the rule by which completing the last
// todo of a thought that is nothing but its title archives the thought. Each
// takes values and returns new ones; none fails. The note and todo writes
// find, open and reseal the rows around them.
//
// Every time an edit stamps is `now` cut to whole milliseconds.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/Note.hpp"
#include "model/SnapshotSettings.hpp"
#include "model/TipTapDoc.hpp"
#include "model/Todo.hpp"
#include "planning/VisibleTodos.hpp"  // wasAutoArchived, the test reopening undoes an archive by

namespace vevu::VaultEdits {

// The thought pinned or unpinned and stamped; unchanged, time included, when
// it is archived or already in that state (a missing pin differs from both).
[[nodiscard]] Note setPinned(Note note, bool pinned, double now);

// What a thought editor changes; an absent part stays as it is.
struct NoteChange {
    std::optional<std::string> title{};
    std::optional<std::string> plainText{};
    // Wins over `plainText` when both are given.
    std::optional<TipTapDoc> body{};
    std::optional<std::string> brainId{};
    // True archives (and unpins), false un-archives (keeping the pin).
    std::optional<bool> archived{};
};

// The thought with the change applied, always stamped. New text sets both
// plain text and body, one made from the other; a title that followed the
// old text (empty, or the title the old text gives) follows the new text; a
// given title is trimmed, and a blank one gives the title of the text.
[[nodiscard]] Note updateNote(Note note, const NoteChange& change, double now);

// The todos linked to the thought move to its brain and are stamped; every
// other todo, and linked ones already there, come back untouched.
[[nodiscard]] std::vector<Todo> moveLinkedTodos(std::vector<Todo> todos, std::string_view noteId,
                                                std::string_view brainId, double now);

// The thoughts that are not archived, in order.
[[nodiscard]] std::vector<Note> activeNotes(const std::vector<Note>& notes);

// The thought holds only plain paragraphs (text and hard breaks) and its text
// is empty, its title, or the words of its title written as a heading.
[[nodiscard]] bool thoughtHasOnlyTitle(const Note& note);

// What completing a todo needs to know about its thought beyond the two rows.
struct AutoArchiveContext {
    std::size_t linkedTodos = 0;     // todos linked to the thought, the completed one included
    std::size_t checklistItems = 0;  // items of the completed todo's checklist
    std::size_t attachments = 0;     // attachments of the thought
    bool shared = false;             // the thought lies in a shared brain
};

// Completing the todo archives its thought: the thought's only todo, one
// that neither repeats, has a checklist nor is an await; a thought without
// files, not shared, pinned, archived or of a habit, holding nothing but its
// title; and automatic archiving not switched off.
[[nodiscard]] bool shouldAutoArchive(const Note& note, const Todo& todo, const AutoArchiveContext& context,
                                     const SnapshotSettings& settings);

}  // namespace vevu::VaultEdits
