// One await of the weekly sweep (active, without a check-on date), on the
// Today page: a button that opens it (the title and its summary), then one
// button per check-again choice that gives it a check-on date that many days
// ahead (no chase counted), and "Drop it". No context menu. It keeps
// nothing: the caller hands it the await and now at each redraw.
#pragma once

#include <QWidget>

#include <array>
#include <functional>

#include "Vevu/model/AppModel.hpp"
#include "platform/time/Calendar.hpp"

class QPushButton;

namespace vevu {

class RowButton;
class TextLabel;

class SweepRow : public QWidget {
public:
    SweepRow(AppModel& model, const Todo& todo, double now, std::function<void()> open, QWidget* parent = nullptr,
             time::Calendar calendar = time::Calendar::current());

    void show(const Todo& todo, double now, const time::Calendar& calendar);
    using QWidget::show;

    [[nodiscard]] const Todo& todo() const { return todo_; }
    [[nodiscard]] RowButton& openButton() const { return *open_; }
    [[nodiscard]] TextLabel& title() const { return *title_; }
    [[nodiscard]] TextLabel& summary() const { return *summary_; }
    [[nodiscard]] const std::array<QPushButton*, 3>& choiceButtons() const { return choices_; }
    [[nodiscard]] QPushButton& dropButton() const { return *drop_; }

private:
    AppModel& model_;
    Todo todo_;
    RowButton* open_;
    TextLabel* title_;
    TextLabel* summary_;
    std::array<QPushButton*, 3> choices_{};
    QPushButton* drop_;
};

}  // namespace vevu
