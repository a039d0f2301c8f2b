// The list pane of the main window's Todos section: a row of three filter
// segments ("Open 3", "Proposed 1", "Done 12", counting what the search
// leaves of the own todos) over a lazy list of what the filter shows: the
// add row, the todos assigned to this account, the first proposed todo and
// the open todos by due day; every proposed todo; or the done todos, the
// last done first. The filter lives in this computer's settings; only a
// click on a segment writes it.
//
// Each redraw works the rows out from the model again (todos_column::derive)
// and updates the live cards in place, one redraw per event-loop turn
// however many fields changed. What the search looks in is worked out once
// per change of the todos, checklists, tags, people or thoughts, so a
// keystroke in the search only compares.
//
// Main thread only.
#pragma once

#include <QWidget>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/screens/common/ScreenRedraws.hpp"
#include "Vevu/screens/common/TextSetting.hpp"
#include "Vevu/screens/todos/SearchableTodoLists.hpp"
#include "Vevu/screens/todos/TodoListRules.hpp"
#include "Vevu/screens/todos/TodoScreenParts.hpp"
#include "Vevu/screens/todos/TodosColumnContent.hpp"

class QAbstractButton;
class QButtonGroup;

namespace vevu {

class LazyCardList;
class TodoAddRow;

class TodosColumn : public QWidget {
public:
    using Filter = TodosFilter;

    static constexpr int padding = 14;
    static constexpr int spacing = 12;
    static constexpr int rowSpacing = 10;

    [[nodiscard]] static std::optional<Filter> filterFromRawValue(std::string_view text) {
        return todo_list_rules::filterFromRawValue(text);
    }
    [[nodiscard]] static std::vector<Todo> sharedBrainTodos(const std::vector<Todo>& todos) {
        return todo_list_rules::sharedBrainTodos(todos);
    }

    explicit TodosColumn(AppModel& model, QWidget* parent = nullptr);
    TodosColumn(AppModel& model, TodoScreenParts parts, QWidget* parent = nullptr);
    ~TodosColumn() override;

    [[nodiscard]] Filter filter() const { return filter_; }
    [[nodiscard]] QAbstractButton& segment(Filter filter) const;
    [[nodiscard]] LazyCardList& list() const { return *list_; }
    [[nodiscard]] const TodosColumnContent& content() const { return content_; }
    // The add row while the open filter shows it.
    [[nodiscard]] TodoAddRow* addRow() const;

    // Works the rows out from the model and shows them now (the column does
    // so by itself one turn after a change).
    void redraw();

private:
    void follow();
    void choose(Filter filter);
    void showFilter(const std::string& stored);
    void showCounts();
    [[nodiscard]] const SearchableTodoLists& searchable();
    [[nodiscard]] std::uint64_t revisionOf(const TodosColumnRow& row) const;
    [[nodiscard]] QWidget* makeRow(std::size_t index);
    void bindRow(std::size_t index, QWidget& widget);
    [[nodiscard]] const SharedBrainContents& sharedBrain(const std::string& id) const;

    AppModel& model_;
    TodoScreenParts parts_;
    TextSetting filterSetting_;
    Filter filter_;
    QButtonGroup* segments_;
    LazyCardList* list_;
    TodosColumnContent content_;
    // Raised by every change of what the cards read beside their todo
    // (brains, tags, thoughts, checklists, settings): it redraws them all.
    std::uint64_t context_ = 0;
    // None while a change of what the search reads is not yet worked in.
    std::optional<SearchableTodoLists> searchable_;
    SharedBrainContents noBrain_;
    ScreenRedraws redraws_;
    SettingsSubscription filterFollowing_;
};

}  // namespace vevu
