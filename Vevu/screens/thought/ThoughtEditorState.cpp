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
    if (loadedId_) held_.erase(*loadedId_);
    loadedId_.reset();
}

void ThoughtEditorState::userEdited() {
    ++edits_;
    restartPause();
}

void ThoughtEditorState::editTitle(std::string title) {
    if (title == titleDraft_) return;
    titleDraft_ = std::move(title);
    ++titleEdits_;
    restartPause();
}

void ThoughtEditorState::load() {
    if (loadedId_ == noteId_) return;
    const std::optional<Stored> stored = read_(noteId_);
    if (!stored) return;
    restored_.reset();
    titleDraft_ = stored->title;
    shownTitle_ = stored->title;
    savedTitleEdits_ = titleEdits_;
    if (!restoreHeld(*stored)) loadBody(*stored);
    loadedId_ = noteId_;
    remember(*stored);
}

void ThoughtEditorState::loadBody(const Stored& stored) {
    loadedBody_.emplace(stored.title, stored.body);
    body_.load(loadedBody_->body);
    savedEdits_ = edits_;
}

bool ThoughtEditorState::restoreHeld(const Stored& stored) {
    const auto found = held_.find(noteId_);
    if (found == held_.end()) return false;
    const DraftEdit& held = found->second.draft;
    const bool titleDiffers = held.title && *held.title != stored.title;
    const bool bodyDiffers = held.body && *held.body != stored.body;
    // Nothing of it is left to store, or it never could be.
    if ((!titleDiffers && !bodyDiffers) || !stored.own || stored.locked) {
        held_.erase(found);
        return false;
    }
    // Not typed in this view, but not stored either: one unsaved edit each.
    restored_ = Restored{.serial = found->second.serial, .edits = edits_, .titleEdits = titleEdits_};
    if (titleDiffers) {
        titleDraft_ = *held.title;
        restored_->titleEdits = ++titleEdits_;
    }
    if (!bodyDiffers) return false;
    loadedBody_.emplace(titleDraft_, *held.body);
    body_.load(loadedBody_->body);
    savedEdits_ = edits_;
    restored_->edits = ++edits_;
    return true;
}

void ThoughtEditorState::adopt(const Stored& stored) {
    if (loadedId_ != noteId_) return;
    // The pending save wins over the stored change.
    if (edits_ != savedEdits_) return;
    const std::string trimmed = text::trimSpacesAndLineEnds(titleDraft_);
    // An older save's title coming back does not replace a newer one on its way.
    const bool saving = held_.contains(noteId_);
    const bool retitled = titleEdits_ != savedTitleEdits_;
    if (!saving && (trimmed == stored.title || (trimmed == shownTitle_ && !retitled))) {
        const bool changed = titleDraft_ != stored.title;
        titleDraft_ = stored.title;
        shownTitle_ = stored.title;
        savedTitleEdits_ = titleEdits_;
        if (changed && titleAdopted_) titleAdopted_();
    }
    const std::optional<TipTapDoc> shown = editedBody();
    if (shown && *shown == stored.body) return;
    loadBody(stored);
}

void ThoughtEditorState::adoptStored() {
    if (loadedId_ != noteId_ || edits_ != savedEdits_) return;
    const std::optional<Stored> stored = read_(noteId_);
    if (!stored) return;
    remember(*stored);
    adopt(*stored);
}

std::optional<TipTapDoc> ThoughtEditorState::editedBody() const {
    if (!loadedBody_) return std::nullopt;
    return loadedBody_->stored(body_.document(), titleDraft_);
}

std::optional<ThoughtEditorState::DraftEdit> ThoughtEditorState::draftEdit() const {
    if (!loadedId_) return std::nullopt;
    const std::optional<Stored> stored = read_(*loadedId_);
    if (!stored || !stored->own || stored->locked) return std::nullopt;
    // While an older save of the thought is on its way (or refused), the
    // title and an edited body are carried even when they equal the stored
    // ones: whichever of the saves is stored last, the newest holds all.
    const bool older = heldDraft(*loadedId_) != nullptr;
    std::string trimmed = text::trimSpacesAndLineEnds(titleDraft_);
    const bool titleChanged = trimmed != stored->title || older;
    std::optional<TipTapDoc> body;
    // A clean body is read only when the title it leads with changed.
    if (edits_ != savedEdits_ || (titleChanged && loadedBody_ && loadedBody_->lead)) {
        body = editedBody();
        if (body && *body == stored->body && !older) body.reset();
    }
    if (!titleChanged && !body) return std::nullopt;
    return DraftEdit{.id = *loadedId_,
                     .title = titleChanged ? std::optional(std::move(trimmed)) : std::nullopt,
                     .body = std::move(body),
                     .edits = edits_};
}

const ThoughtEditorState::DraftEdit* ThoughtEditorState::heldDraft(const std::string& noteId) const {
    const auto found = held_.find(noteId);
    return found == held_.end() ? nullptr : &found->second.draft;
}

void ThoughtEditorState::save(std::optional<DraftEdit> draft) {
    if (!draft) return;
    const std::uint64_t serial = ++saves_;
    held_.insert_or_assign(draft->id, Held{.draft = *draft, .serial = serial});
    std::weak_ptr<bool> alive = alive_;
    Answered save{.id = draft->id, .serial = serial, .edits = draft->edits, .titleEdits = titleEdits_};
    write_(std::move(*draft), [this, alive, save = std::move(save)](bool stored) {
        const std::shared_ptr<bool> living = alive.lock();
        if (!living || !*living) return;
        answered(save, stored);
    });
}

void ThoughtEditorState::answered(const Answered& save, bool stored) {
    // A refused save stays held: the next save or load of the thought offers it again.
    if (!stored) return;
    if (const auto held = held_.find(save.id); held != held_.end() && held->second.serial == save.serial) {
        held_.erase(held);
    }
    if (loadedId_ != save.id) return;
    savedEdits_ = std::max(savedEdits_, save.edits);
    savedTitleEdits_ = std::max(savedTitleEdits_, save.titleEdits);
    if (restored_ && restored_->serial == save.serial) {
        savedEdits_ = std::max(savedEdits_, restored_->edits);
        savedTitleEdits_ = std::max(savedTitleEdits_, restored_->titleEdits);
    }
    // The model showed the save before answering: what was held back while
    // the edits were unsaved is adopted now.
    adoptStored();
}

void ThoughtEditorState::restartPause() {
    pause_->start(savePause, [this] { save(draftEdit()); });
}

void ThoughtEditorState::remember(const Stored& stored) {
    seenTitle_ = stored.title;
    seenBody_ = stored.body;
}

}  // namespace vevu
