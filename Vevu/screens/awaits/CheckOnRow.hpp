// One await whose check-on time has come, on the Today page: a button that
// opens it (an hourglass, the title, and the line saying why to check:
// the meeting is over, or who it waits on, how long, and when the check was
// due), then "Got it" and a "Check again" menu of the three choices. Its
// context menu is the await's actions menu. It keeps nothing: the caller
// hands it the await and now at each redraw.
#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/screens/awaits/AwaitActionsMenu.hpp"
#include "platform/time/Calendar.hpp"

class QPushButton;
class QToolButton;

namespace vevu {

class RowButton;
class TextLabel;

class CheckOnRow : public QWidget {
public:
    CheckOnRow(AppModel& model, const Todo& todo, double now, std::function<void()> open, QWidget* parent = nullptr,
               time::Calendar calendar = time::Calendar::current());

    void show(const Todo& todo, double now, const time::Calendar& calendar);
    using QWidget::show;

    [[nodiscard]] const Todo& todo() const { return todo_; }
    [[nodiscard]] RowButton& openButton() const { return *open_; }
    [[nodiscard]] TextLabel& title() const { return *title_; }
    [[nodiscard]] TextLabel& line() const { return *line_; }
    [[nodiscard]] QPushButton& gotItButton() const { return *gotIt_; }
    [[nodiscard]] QToolButton& checkAgainButton() const { return *checkAgain_; }
    [[nodiscard]] AwaitActionsMenu* openMenu() const { return menu_.data(); }
    AwaitActionsMenu* popUpMenu(const QPoint& at);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    AppModel& model_;
    Todo todo_;
    RowButton* open_;
    TextLabel* title_;
    TextLabel* line_;
    QPushButton* gotIt_;
    QToolButton* checkAgain_;
    QPointer<AwaitActionsMenu> menu_;
};

}  // namespace vevu
