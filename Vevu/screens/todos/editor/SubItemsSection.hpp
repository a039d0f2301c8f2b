// The "Sub-items" section of the todo editor: one row per checklist item in
// the editor's order, the field that adds one more, and the progress line
// ("1 of 2 done.") when an item has a title. Rows are kept by item id, so a
// change of one row never touches another: typing goes on undisturbed. A
// row whose item left is given to a new item rather than rebuilt (unless it
// holds the focus), so pointing the editor at another todo reuses the rows.
//
// Main thread only.
#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

#include "Vevu/screens/todos/editor/SubItemRow.hpp"
#include "kit/CardClock.hpp"
#include "model/TodoItem.hpp"

class QVBoxLayout;

namespace vevu {

class AddSubItemField;
class TextLabel;

class SubItemsSection : public QWidget {
public:
    struct Actions {
        SubItemRow::Actions rows;
        // The trimmed text of the add field, on Return.
        std::function<void(const QString& text)> add;
        // Each edit of the add field's draft.
        std::function<void(const QString& text)> draft;
    };

    SubItemsSection(CardClock clock, Actions actions, QWidget* parent = nullptr);

    void setItems(const std::vector<TodoItem>& items, const QString& draft);

    // The rows in the items' order.
    [[nodiscard]] const std::vector<SubItemRow*>& rows() const { return rows_; }
    [[nodiscard]] SubItemRow* row(const std::string& itemId) const;
    [[nodiscard]] AddSubItemField& addField() const { return *add_; }
    [[nodiscard]] TextLabel& progressLabel() const { return *progress_; }
    // The widgets Tab visits, rows first, in order.
    [[nodiscard]] std::vector<QWidget*> focusOrder() const;

    // "1 of 2 done." over the items with a title; empty when none has one.
    [[nodiscard]] static QString progressText(const std::vector<TodoItem>& items);

private:
    // Hides the row, takes it out of the layout and deletes it later.
    void drop(SubItemRow* row);
    // Lays the rows out in the order of rows_ when the layout's differs.
    void arrange();

    CardClock clock_;
    Actions actions_;
    QWidget* rowsBox_;
    QVBoxLayout* rowsLayout_;
    std::vector<SubItemRow*> rows_;
    AddSubItemField* add_;
    TextLabel* progress_;
};

}  // namespace vevu
