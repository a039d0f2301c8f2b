#include "Vevu/screens/thought/ThoughtEditorState.hpp"

#include <algorithm>
#include <utility>

#include "forms/OneShotTimer.hpp"
#include "platform/text/Trim.hpp"

namespace vevu {

ThoughtEditorState::ThoughtEditorState(std::string noteId, Read read, Write write, BodyText body, Timers timers)
    : noteId_(std::move(noteId)),
      read_(std::move(read)),
      write_(std::move(write)),
      body_(std::move(body)),
      pause_(timers()) {}

ThoughtEditorState::~ThoughtEditorState() { *alive_ = false; }

void ThoughtEditorState::appear() {
    load();
    restartPause();
}

void ThoughtEditorState::disappear() {
    pause_->stop();
    save(draftEdit());
}

void ThoughtEditorState::switchTo(std::string noteId) {
    if (noteId == noteId_) return;
    // Taken before anything moves: it still holds the text of the thought left.
    save(draftEdit());
    noteId_ = std::move(noteId);
    loadedId_.reset();
    typedLinks_.reset();
    load();
    restartPause();
}

void ThoughtEditorState::followModel() {
    if (loadedId_ != noteId_) {
        load();
        return;
    }
    const std::optional<Stored> stored = read_(noteId_);
    if (!stored) return;
    if (stored->title == seenTitle_ && stored->body == seenBody_) return;
    remember(*stored);
    adopt(*stored);
}

void ThoughtEditorState::forgetLoaded() {
    pause_->stop();
    loadedId_.reset();
}

void ThoughtEditorState::userEdited() {
    ++edits_;
    restartPause();
}

void ThoughtEditorState::editTitle(std::string title) {
    if (title == titleDraft_) return;
    titleDraft_ = std::move(title);
    restartPause();
}

void ThoughtEditorState::load() {
    if (loadedId_ == noteId_) return;
    const std::optional<Stored> stored = read_(noteId_);
    if (!stored) return;
    titleDraft_ = stored->title;
    shownTitle_ = stored->title;
    loadBody(*stored);
    loadedId_ = noteId_;
    remember(*stored);
}

void ThoughtEditorState::loadBody(const Stored& stored) {
    loadedBody_.emplace(stored.title, stored.body);
    body_.load(loadedBody_->body);
    savedEdits_ = edits_;
}

void ThoughtEditorState::adopt(const Stored& stored) {
    if (loadedId_ != noteId_) return;
    // The pending save wins over the stored change.
    if (edits_ != savedEdits_) return;
    const std::string trimmed = text::trimSpacesAndLineEnds(titleDraft_);
    if (trimmed == stored.title || trimmed == shownTitle_) {
        const bool changed = titleDraft_ != stored.title;
        titleDraft_ = stored.title;
        shownTitle_ = stored.title;
        if (changed && titleAdopted_) titleAdopted_();
    }
    const std::optional<TipTapDoc> shown = editedBody();
    if (shown && *shown == stored.body) return;
    loadBody(stored);
}

std::optional<TipTapDoc> ThoughtEditorState::editedBody() const {
    if (!loadedBody_) return std::nullopt;
    return loadedBody_->stored(body_.document(), titleDraft_);
}

std::optional<ThoughtEditorState::DraftEdit> ThoughtEditorState::draftEdit() const {
    if (!loadedId_) return std::nullopt;
    const std::optional<Stored> stored = read_(*loadedId_);
    if (!stored || !stored->own || stored->locked) return std::nullopt;
    std::string trimmed = text::trimSpacesAndLineEnds(titleDraft_);
    const bool titleChanged = trimmed != stored->title;
    std::optional<TipTapDoc> body;
    // A clean body is read only when the title it leads with changed.
    if (edits_ != savedEdits_ || (titleChanged && loadedBody_ && loadedBody_->lead)) {
        body = editedBody();
        if (body && *body == stored->body) body.reset();
    }
    if (!titleChanged && !body) return std::nullopt;
    return DraftEdit{.id = *loadedId_,
                     .title = titleChanged ? std::optional(std::move(trimmed)) : std::nullopt,
                     .body = std::move(body),
                     .edits = edits_};
}

void ThoughtEditorState::save(std::optional<DraftEdit> draft) {
    if (!draft) return;
    std::weak_ptr<bool> alive = alive_;
    const std::string id = draft->id;
    const std::int64_t edits = draft->edits;
    write_(std::move(*draft), [this, alive, id, edits](bool stored) {
        const std::shared_ptr<bool> living = alive.lock();
        if (!living || !*living) return;
        if (stored && loadedId_ == id) savedEdits_ = std::max(savedEdits_, edits);
    });
}

void ThoughtEditorState::restartPause() {
    pause_->start(savePause, [this] { save(draftEdit()); });
}

void ThoughtEditorState::remember(const Stored& stored) {
    seenTitle_ = stored.title;
    seenBody_ = stored.body;
}

}  // namespace vevu
