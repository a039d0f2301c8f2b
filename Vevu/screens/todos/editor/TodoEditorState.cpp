/*
 * Compares three copies of the title and the checklist: the one being edited, the one last marked
 * as saved and the one last seen in the model. The first two differing means an unsaved edit; the
 * last differing from the model means an outside change to adopt. Edits start a timer, and a save
 * marks its values as saved before the write begins, keeping the earlier marks in a Handed. The
 * answer puts those marks back if the write was refused, then looks at the model again. Nothing is
 * saved until load or followModel has filled the state.
 */
#include "Vevu/screens/todos/editor/TodoEditorState.hpp"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "forms/OneShotTimer.hpp"
#include "model/VevuIds.hpp"
#include "platform/text/Trim.hpp"

namespace vevu {

namespace {

bool anyBlankTitle(const std::vector<TodoItem>& items) {
    return std::any_of(items.begin(), items.end(), [](const TodoItem& item) {
        return text::isBlank(item.title, text::TrimSet::spacesAndLineEnds);
    });
}

// The items as they leave with the page: one whose title is only spaces
// and tabs is one the user was still typing.
std::vector<TodoItem> withoutBlankItems(const std::vector<TodoItem>& items) {
    std::vector<TodoItem> kept;
    kept.reserve(items.size());
    for (const TodoItem& item : items) {
        if (!text::isBlank(item.title, text::TrimSet::spaces)) kept.push_back(item);
    }
    return kept;
}

TodoItem* itemWithId(std::vector<TodoItem>& items, const std::string& id) {
    const auto found = std::find_if(items.begin(), items.end(), [&](const TodoItem& item) { return item.id == id; });
    return found == items.end() ? nullptr : &*found;
}

}  // namespace

TodoEditorState::TodoEditorState(std::string todoId, Read read, Write write, Timers timers)
    : todoId_(std::move(todoId)),
      read_(std::move(read)),
      write_(std::move(write)),
      titleTimer_(timers()),
      checklistTimer_(timers()) {}

// Nothing is saved here, so flushOnDisappear has to run first if unsaved edits are to be kept. The
// flag turns false before the members are destroyed, which stops an answer that comes later.
TodoEditorState::~TodoEditorState() { *alive_ = false; }

void TodoEditorState::load() {
    if (holdsTodo()) return;
    const std::optional<Stored> stored = read_(todoId_);
    if (stored) {
        fill(*stored);
    } else {
        // The previous todo's values are handed over already; none of them
        // may stay to be saved into this one when it turns up.
        clear();
    }
}

// All three copies start out equal, so neither titleEdited nor itemsChanged holds right after a
// load.
void TodoEditorState::fill(const Stored& stored) {
    title_ = stored.title;
    savedTitle_ = stored.title;
    seenTitle_ = stored.title;
    items_ = stored.items;
    savedItems_ = stored.items;
    seenItems_ = stored.items;
    newItem_.clear();
    loadedId_ = todoId_;
}

void TodoEditorState::clear() {
    title_.clear();
    savedTitle_.clear();
    seenTitle_.clear();
    items_.clear();
    savedItems_.clear();
    seenItems_.clear();
    newItem_.clear();
}

void TodoEditorState::switchTo(std::string todoId) {
    if (todoId == todoId_) return;
    titleTimer_->stop();
    checklistTimer_->stop();
    std::optional<Handed> left = takeUnsaved(false);
    todoId_ = std::move(todoId);
    load();
    if (left) hand(std::move(*left));
}

void TodoEditorState::flushOnDisappear() {
    titleTimer_->stop();
    checklistTimer_->stop();
    if (std::optional<Handed> left = takeUnsaved(true)) hand(std::move(*left));
}

void TodoEditorState::followModel() {
    if (!holdsTodo()) {
        load();
        return;
    }
    // While a save of this todo is out, the stored values are on their way
    // to what it wrote; its answer looks again.
    if (saving(todoId_)) return;
    const std::optional<Stored> stored = read_(todoId_);
    // A todo gone keeps what was typed; the page shows it gone.
    if (!stored) return;
    if (stored->title != seenTitle_) {
        // Noted even when an unsaved edit keeps the title from being adopted, so that same outside
        // value is not taken up later.
        seenTitle_ = stored->title;
        // The same title with the spaces the user is still typing stays as
        // it is in the field.
        if (!titleEdited() && text::trimSpacesAndLineEnds(title_) != stored->title) {
            title_ = stored->title;
            savedTitle_ = stored->title;
        }
    }
    if (stored->items != seenItems_) {
        seenItems_ = stored->items;
        if (!itemsChanged()) adoptItems(stored->items);
    }
}

// Takes over the stored list, its order, additions and removals included. A local "Eggs " against
// a stored "Eggs" stays "Eggs ", while a stored "Bread" replaces it.
void TodoEditorState::adoptItems(const std::vector<TodoItem>& stored) {
    std::unordered_map<std::string, const TodoItem*> local;
    local.reserve(items_.size());
    for (const TodoItem& item : items_) local.emplace(item.id, &item);
    std::vector<TodoItem> adopted = stored;
    // The vault trims titles: an item stored from a title still being typed
    // keeps the spaces typed so far.
    for (TodoItem& item : adopted) {
        const auto found = local.find(item.id);
        if (found == local.end() || found->second->title == item.title) continue;
        if (text::trimSpacesAndLineEnds(found->second->title) == item.title) item.title = found->second->title;
    }
    // Assigned only after the loop, because the map points into items_. Both lists get the same
    // values, so kept spaces do not count as an unsaved change.
    items_ = adopted;
    savedItems_ = std::move(adopted);
}

void TodoEditorState::editTitle(std::string title) {
    if (title == title_) return;
    title_ = std::move(title);
    titleTimer_->start(titlePause, [this] { saveTitle(); });
}

void TodoEditorState::submitTitle() {
    titleTimer_->stop();
    saveTitle();
}

// Sends the trimmed title but marks the raw one: "Buy milk " is written as "Buy milk" while
// savedTitle_ keeps the space, so the field no longer counts as edited.
void TodoEditorState::saveTitle() {
    if (!loadedId_ || !holdsTodo() || !titleEdited()) return;
    std::string trimmed = text::trimSpacesAndLineEnds(title_);
    if (trimmed.empty()) return;
    Handed handed{.save = {.todoId = todoId_, .title = std::move(trimmed), .items = std::nullopt},
                  .titleBefore = savedTitle_,
                  .titleMarked = title_,
                  .itemsBefore = std::nullopt,
                  .itemsMarked = std::nullopt};
    // Marked before the hand-over, since answered compares savedTitle_ with titleMarked to decide
    // whether a refusal can be undone.
    savedTitle_ = title_;
    hand(std::move(handed));
}

void TodoEditorState::editNewItem(std::string text) { newItem_ = std::move(text); }

bool TodoEditorState::addItem(std::string_view text) {
    std::string trimmed = text::trimSpacesAndLineEnds(text);
    if (trimmed.empty()) return false;
    items_.push_back(TodoItem{.id = VevuIds::newId("todo-item"),
                              .title = std::move(trimmed),
                              .done = false,
                              .dueAt = std::nullopt,
                              .dateOnly = std::nullopt,
                              .externalId = std::nullopt});
    // The text may be a view of the draft itself; it was copied into trimmed before this empties
    // it.
    newItem_.clear();
    itemsEdited();
    return true;
}

void TodoEditorState::toggleItem(const std::string& itemId) {
    TodoItem* item = itemWithId(items_, itemId);
    if (item == nullptr) return;
    item->done = !item->done;
    itemsEdited();
}

void TodoEditorState::renameItem(const std::string& itemId, std::string title) {
    TodoItem* item = itemWithId(items_, itemId);
    if (item == nullptr || item->title == title) return;
    item->title = std::move(title);
    itemsEdited();
}

void TodoEditorState::removeItem(const std::string& itemId) {
    const auto removed = std::erase_if(items_, [&](const TodoItem& item) { return item.id == itemId; });
    if (removed > 0) itemsEdited();
}

// Only starts the pause; saveChecklist compares the lists when it ends, so an item ticked and
// unticked within it writes nothing.
void TodoEditorState::itemsEdited() {
    checklistTimer_->start(checklistPause, [this] { saveChecklist(); });
}

void TodoEditorState::saveChecklist() {
    // One blank title holds back the whole list: with "Eggs" and "" neither is written, and only a
    // later edit starts the timer again.
    if (!holdsTodo() || !read_(todoId_) || !itemsChanged() || anyBlankTitle(items_)) return;
    Handed handed{.save = {.todoId = todoId_, .title = std::nullopt, .items = items_},
                  .titleBefore = std::nullopt,
                  .titleMarked = std::nullopt,
                  .itemsBefore = savedItems_,
                  .itemsMarked = items_};
    savedItems_ = items_;
    hand(std::move(handed));
}

std::optional<TodoEditorState::Handed> TodoEditorState::takeUnsaved(bool dropBlankItems) {
    if (!holdsTodo()) return std::nullopt;
    Handed handed{.save = {.todoId = todoId_, .title = std::nullopt, .items = std::nullopt},
                  .titleBefore = std::nullopt,
                  .titleMarked = std::nullopt,
                  .itemsBefore = std::nullopt,
                  .itemsMarked = std::nullopt};
    std::string trimmed = text::trimSpacesAndLineEnds(title_);
    if (titleEdited() && !trimmed.empty()) {
        handed.save.title = std::move(trimmed);
        handed.titleBefore = savedTitle_;
        handed.titleMarked = title_;
        savedTitle_ = title_;
    }
    if (itemsChanged()) {
        // With "Eggs" and an item of two spaces, a page going away sends "Eggs" alone. The marks
        // still take the full items_, so that a refusal can be matched against savedItems_.
        handed.save.items = dropBlankItems ? withoutBlankItems(items_) : items_;
        handed.itemsBefore = savedItems_;
        handed.itemsMarked = items_;
        savedItems_ = items_;
    }
    if (!handed.save.title && !handed.save.items) return std::nullopt;
    return handed;
}

void TodoEditorState::hand(Handed handed) {
    const std::string todoId = handed.save.todoId;
    ++saving_[todoId];
    Save save = handed.save;
    std::weak_ptr<bool> alive = alive_;
    write_(std::move(save), [this, alive, handed = std::move(handed)](Saved saved) {
        const std::shared_ptr<bool> living = alive.lock();
        if (living && *living) answered(handed, saved);
    });
}

bool TodoEditorState::saving(const std::string& todoId) const {
    const auto found = saving_.find(todoId);
    return found != saving_.end() && found->second > 0;
}

void TodoEditorState::answered(const Handed& handed, const Saved& saved) {
    const std::string& todoId = handed.save.todoId;
    // Counted down first, otherwise followModel below would still see this save as running and
    // return early.
    if (auto found = saving_.find(todoId); found != saving_.end() && --found->second == 0) saving_.erase(found);
    // A refused part counts as unsaved again, unless the user has moved on
    // (another todo, or edits of their own since).
    const bool same = holdsTodo() && todoId_ == todoId;
    // If "Buy" was saved and "Buy milk" is refused, savedTitle_ returns to "Buy" and the title
    // counts as edited again. A later save that moved the mark is left alone. titleBefore is set
    // wherever titleMarked is.
    if (same && !saved.title && handed.titleMarked && savedTitle_ == *handed.titleMarked) {
        savedTitle_ = *handed.titleBefore;
    }
    if (same && !saved.items && handed.itemsMarked && savedItems_ == *handed.itemsMarked) {
        savedItems_ = *handed.itemsBefore;
    }
    // Copies, because followModel may replace both; changed_ is called only when the visible
    // values really differ.
    const std::string titleWas = title_;
    const std::vector<TodoItem> itemsWas = items_;
    followModel();
    if (changed_ && (title_ != titleWas || items_ != itemsWas)) changed_();
}

}  // namespace vevu
