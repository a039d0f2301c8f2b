// What the todo editor keeps of one todo while the user edits it: the title
// and the checklist being edited, the checklist last known to be in the
// vault, and the draft of the next sub-item. It decides when edits are
// saved, and hands every save to the model at once with its values
// captured, so a save outlives the page that started it.
//
// Saving, for the todo the state holds:
//  - the title 1 s after the last keystroke, or at once on Return; only
//    what the user changed since the title was loaded, and never a blank
//    one (the stored title stays);
//  - the checklist 0.6 s after the last change, held back while an item's
//    title is blank;
//  - both at once when the editor switches to another todo (the checklist
//    as it is) or goes away (blank items dropped).
// An outside change of the stored title or checklist is adopted while the
// user has no unsaved edit of it; unsaved edits win and are written over
// it. A save the model refuses counts as unsaved again, so the next
// trigger tries it again.
//
// Switching to a todo the model does not hold yet leaves the state empty
// (the previous todo's values are already handed over); the todo is loaded
// once the model holds it, so no value of one todo reaches another.
//
// Main thread only; no Qt.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/TodoItem.hpp"

namespace vevu {

class OneShotTimer;

class TodoEditorState {
public:
    static constexpr std::chrono::milliseconds titlePause{1000};
    static constexpr std::chrono::milliseconds checklistPause{600};

    // The todo as the model holds it now.
    struct Stored {
        std::string title;
        std::vector<TodoItem> items;
    };
    // None when the model holds no todo of that id.
    using Read = std::function<std::optional<Stored>(const std::string& todoId)>;

    // One save for one todo: the title (trimmed; written only when it
    // differs from the stored one), then the checklist, each when present.
    struct Save {
        std::string todoId;
        std::optional<std::string> title;
        std::optional<std::vector<TodoItem>> items;
    };
    // Whether each part was stored (true also when nothing needed writing).
    struct Saved {
        bool title = true;
        bool items = true;
    };
    // Starts the save and returns; `answered` follows on the main thread
    // once it has ended. The save runs to its end without the state.
    using Write = std::function<void(Save save, std::function<void(Saved)> answered)>;
    using Timers = std::function<std::unique_ptr<OneShotTimer>()>;

    TodoEditorState(std::string todoId, Read read, Write write, Timers timers);
    TodoEditorState(const TodoEditorState&) = delete;
    TodoEditorState& operator=(const TodoEditorState&) = delete;
    ~TodoEditorState();

    [[nodiscard]] const std::string& todoId() const { return todoId_; }
    // The todo whose title and checklist were last loaded.
    [[nodiscard]] const std::optional<std::string>& loadedId() const { return loadedId_; }
    [[nodiscard]] bool holdsTodo() const { return loadedId_ == todoId_; }
    [[nodiscard]] const std::string& title() const { return title_; }
    [[nodiscard]] const std::vector<TodoItem>& items() const { return items_; }
    [[nodiscard]] const std::vector<TodoItem>& savedItems() const { return savedItems_; }
    [[nodiscard]] const std::string& newItem() const { return newItem_; }
    [[nodiscard]] bool itemsChanged() const { return items_ != savedItems_; }
    [[nodiscard]] bool titleEdited() const { return title_ != savedTitle_; }

    // Fills the state from the model unless it already holds the todo.
    void load();
    // Leaves the todo for another: the edits of the one left are handed to
    // the model after the new one is loaded.
    void switchTo(std::string todoId);
    // The page goes away: what is unsaved is handed to the model now.
    void flushOnDisappear();
    // The model changed: loads a todo that turned up, adopts outside
    // changes of the loaded one.
    void followModel();

    // Told when the state changed on its own (an answer of the model let it
    // adopt the stored values), so the page shows it.
    void onChange(std::function<void()> changed) { changed_ = std::move(changed); }

    void editTitle(std::string title);
    // Return in the title: saved now.
    void submitTitle();
    void editNewItem(std::string text);
    // Appends an item of the trimmed text and empties the draft; false
    // (nothing added) when the text is blank.
    bool addItem(std::string_view text);
    void toggleItem(const std::string& itemId);
    void renameItem(const std::string& itemId, std::string title);
    void removeItem(const std::string& itemId);

private:
    void fill(const Stored& stored);
    void clear();
    void itemsEdited();
    void saveTitle();
    void saveChecklist();
    // A save with what it marked as saved, to undo when it is refused.
    struct Handed {
        Save save;
        std::optional<std::string> titleBefore;
        std::optional<std::string> titleMarked;
        std::optional<std::vector<TodoItem>> itemsBefore;
        std::optional<std::vector<TodoItem>> itemsMarked;
    };
    // What is unsaved of the loaded todo, now marked as saved; none when
    // nothing is.
    [[nodiscard]] std::optional<Handed> takeUnsaved(bool dropBlankItems);
    void hand(Handed handed);
    void answered(const Handed& handed, const Saved& saved);
    void adoptItems(const std::vector<TodoItem>& stored);
    [[nodiscard]] bool saving(const std::string& todoId) const;

    std::string todoId_;
    Read read_;
    Write write_;
    std::function<void()> changed_;
    std::unique_ptr<OneShotTimer> titleTimer_;
    std::unique_ptr<OneShotTimer> checklistTimer_;

    std::optional<std::string> loadedId_;
    std::string title_;
    // The title last loaded, adopted or handed to a save.
    std::string savedTitle_;
    std::vector<TodoItem> items_;
    std::vector<TodoItem> savedItems_;
    std::string newItem_;
    // The model's values last seen, so only their changes are adopted.
    std::string seenTitle_;
    std::vector<TodoItem> seenItems_;
    // Saves handed to the model and not yet answered, by todo id.
    std::map<std::string, std::size_t> saving_;
    // Answers check it: a state gone is never touched.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace vevu
