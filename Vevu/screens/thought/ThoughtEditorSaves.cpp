/*
 * Connects the editor's state to the model through two callbacks, one reading a thought and one
 * saving a draft. A read tries the model's own notes before the shared ones. A save runs as a
 * spawned task, so its outcome comes back only through the answered callback. Both hold the model
 * by reference, so it must outlive them.
 */
#include "Vevu/screens/thought/ThoughtEditorSaves.hpp"

#include <algorithm>
#include <utility>

#include "Vevu/model/runtime/Runtime.hpp"
#include "Vevu/model/runtime/Task.hpp"
#include "planning/NotePins.hpp"
#include "richtext/PlainText.hpp"

namespace vevu {

namespace {

// Points into the model's own list, so use it before that list can change; null when no note has
// this id.
const Note* ownNote(const AppModel& model, const std::string& id) {
    const std::vector<Note>& notes = model.notes.get();
    const auto found = std::find_if(notes.begin(), notes.end(), [&](const Note& note) { return note.id == id; });
    return found == notes.end() ? nullptr : &*found;
}

// A draft with a new title and no body is saved with the stored body, and the reverse. False when
// the note is not among the model's own.
async::Task<bool> runSave(AppModel& model, ThoughtEditorState::DraftEdit draft) {
    const Note* note = ownNote(model, draft.id);
    if (note == nullptr) co_return false;
    std::string title = draft.title ? std::move(*draft.title) : note->title;
    TipTapDoc body = draft.body ? std::move(*draft.body) : note->body;
    // Must precede the call below, which moves the body away.
    std::string plain = RichMarkdown::plainText(body);
    const bool stored =
        co_await model.updateNote(std::move(draft.id), std::move(title), std::move(plain), std::move(body));
    co_return stored;
}

async::Task<> saveAndAnswer(AppModel& model, ThoughtEditorState::DraftEdit draft, std::function<void(bool)> answered) {
    bool stored = false;
    try {
        const bool result = co_await runSave(model, std::move(draft));
        stored = result;
    } catch (...) {
        // Counted as not stored, so the editor offers the edits again.
        if (answered) answered(false);
        throw;
    }
    // Outside the try, so a callback that throws here is not called again with false.
    if (answered) answered(stored);
}

}  // namespace

ThoughtEditorState::Read thoughtEditorRead(const AppModel& model) {
    return [&model](const std::string& noteId) -> std::optional<ThoughtEditorState::Stored> {
        if (const Note* note = ownNote(model, noteId)) {
            // An own note in a shared brain is both own and locked.
            return ThoughtEditorState::Stored{
                .title = note->title,
                .body = note->body,
                .own = true,
                .locked = NotePins::sharedId(note->brainId, model.brains.get()).has_value()};
        }
        if (const auto shared = model.sharedNote(noteId)) {
            return ThoughtEditorState::Stored{
                .title = shared->second.title, .body = shared->second.body, .own = false, .locked = true};
        }
        return std::nullopt;
    };
}

ThoughtEditorState::Write thoughtEditorWrite(AppModel& model) {
    return [&model](ThoughtEditorState::DraftEdit draft, std::function<void(bool)> answered) {
        (void)async::spawn(model.runtime(), saveAndAnswer(model, std::move(draft), std::move(answered)));
    };
}

}  // namespace vevu
