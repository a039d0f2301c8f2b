// What a filter of the todos column shows when it has nothing to list: an
// icon, a title read as a heading and a sentence, 30 points below the rows
// above it. A redraw sets the three again in place.
#pragma once

#include <QWidget>

#include "Vevu/screens/todos/TodosColumnContent.hpp"

namespace vevu {

class HeadingLabel;
class SymbolView;
class TextLabel;

class TodosEmptyView : public QWidget {
public:
    static constexpr int topPadding = 30;

    explicit TodosEmptyView(const TodosEmptyState& state, QWidget* parent = nullptr);

    void show(const TodosEmptyState& state);
    using QWidget::show;

    [[nodiscard]] const TodosEmptyState& state() const { return state_; }
    [[nodiscard]] HeadingLabel& title() const { return *title_; }
    [[nodiscard]] TextLabel& description() const { return *description_; }

private:
    TodosEmptyState state_;
    SymbolView* icon_ = nullptr;
    HeadingLabel* title_;
    TextLabel* description_;
};

}  // namespace vevu
