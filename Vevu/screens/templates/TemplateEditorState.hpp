// What the todo template editor holds and decides, without Qt: the draft
// (name, todo title, sub-items) as typed, the draft the store agrees with,
// the message shown, and whether a delete was asked for. The editor widget
// feeds it the stored template and the user's edits, and does what it
// answers: a template to write, fields to show again, a delete to start.
//
// The editor saves a draft only when it differs from the one it loaded or
// last wrote. So an editor left open without an edit writes nothing when it
// goes away, and while the draft is unedited a change made on another device
// is taken into the fields instead of being overwritten by what was loaded.
//
//   TemplateEditorState state("todo-tpl-1");
//   state.load(stored);
//   state.setName("Travel");
//   if (auto write = state.save(stored)) model.updateTodoTemplate(*write);
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "model/TodoTemplate.hpp"

namespace vevu {

struct TemplateDraft {
    std::string name;
    std::string title;
    std::vector<TodoTemplateItem> items;

    [[nodiscard]] static TemplateDraft of(const TodoTemplate& stored);
    friend bool operator==(const TemplateDraft&, const TemplateDraft&) = default;
};

class TemplateEditorState {
public:
    inline static const std::string blankNameMessage = "Name the template.";
    inline static const std::string itemIdPrefix = "todo-tpl-item";

    explicit TemplateEditorState(std::string templateId);

    [[nodiscard]] const std::string& templateId() const { return templateId_; }
    [[nodiscard]] const TemplateDraft& draft() const { return draft_; }
    [[nodiscard]] bool loaded() const { return loaded_; }
    [[nodiscard]] bool deleted() const { return deleted_; }
    [[nodiscard]] const std::optional<std::string>& error() const { return error_; }
    // The draft differs from the one the store last agreed with.
    [[nodiscard]] bool edited() const;

    // Takes the stored template's fields once; later calls do nothing. False
    // when nothing was taken (already loaded, or the template is missing).
    bool load(const std::optional<TodoTemplate>& stored);
    // The stored template changed (sync, another window). Unloaded, it loads;
    // loaded and unedited with no write under way, it takes the stored
    // fields. True when the draft changed, so the fields must show it again.
    bool follow(const std::optional<TodoTemplate>& stored);

    // The user's edits. Each answers whether the draft changed (the auto-save
    // wait then starts again).
    bool setName(std::string name);
    bool setTitle(std::string title);
    bool setItemTitle(const std::string& itemId, std::string title);
    // Appends an item with a fresh id; answers the id.
    std::string addItem(std::string title);
    // Removes every item of the id.
    bool removeItem(const std::string& itemId);
    // Swaps the first item of the id with its neighbour `by` places away;
    // nothing when that lies outside the list.
    bool moveItem(const std::string& itemId, int by);
    // Moves the items at `from` (positions in the list) before position `to`
    // of the list as it was, the others keeping their order.
    bool moveItems(const std::vector<std::size_t>& from, std::size_t to);
    // Whether the item can move so (the menu disables the other moves).
    [[nodiscard]] bool canMove(const std::string& itemId, int by) const;

    // A save of the draft against the stored template: the template to write,
    // or none when nothing is to be written (the message is set or cleared as
    // the rules say). A write answered goes to `written`.
    [[nodiscard]] std::optional<TodoTemplate> save(const std::optional<TodoTemplate>& stored);
    // A write of `draft` ended: with a failure's message, or stored (then the
    // store agrees with that draft, and `stored` is the template it holds).
    void written(const TemplateDraft& draft, const std::optional<std::string>& failure,
                 const std::optional<TodoTemplate>& stored);

    // The delete was confirmed: no save writes from now on. False when one is
    // already under way.
    bool startDelete();
    // The delete ended; true when it succeeded (the editor then goes).
    bool deleteAnswered(const std::optional<std::string>& failure);

private:
    void agreeWith(const TemplateDraft& draft, const std::optional<TodoTemplate>& stored);
    [[nodiscard]] std::optional<std::size_t> indexOf(const std::string& itemId) const;

    std::string templateId_;
    TemplateDraft draft_;
    // The draft the store last agreed with (loaded, taken in, or written),
    // and the stored fields it was agreed against: a stored change is one
    // that differs from these.
    TemplateDraft agreed_;
    TemplateDraft storedAtAgreement_;
    // Writes started and not yet answered, and the draft of the last one.
    int writing_ = 0;
    TemplateDraft lastWrite_;
    std::optional<std::string> error_;
    bool loaded_ = false;
    bool deleted_ = false;
};

}  // namespace vevu
