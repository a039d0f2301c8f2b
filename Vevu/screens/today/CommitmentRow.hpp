// One of the day's commitments on the Today page: the todo's check, its
// title (a button that opens the todo, hint "Opens the todo"), why it is on
// today's list (red once the todo is overdue), the proposed-todo decisions
// when the briefing only suggests it, and where it came from on a capsule.
// A click anywhere else on the row, or Return on it, opens the todo too; the
// check, the title and the decisions stay targets of their own.
//
// It keeps nothing: the page hands it the commitment and now at each redraw.
#pragma once

#include <QWidget>

#include <functional>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/screens/todos/TodoScreenParts.hpp"
#include "planning/TodayBriefing.hpp"
#include "platform/time/Calendar.hpp"

namespace vevu {

class ProposedTodoActions;
class RowButton;
class TextLabel;
class TodoCheck;

class CommitmentRow : public QWidget {
public:
    inline static const QString openHint = QStringLiteral("Opens the todo");

    CommitmentRow(AppModel& model, const TodayCommitment& commitment, double now, const time::Calendar& calendar,
                  std::function<void()> open, TodoScreenParts parts = {}, QWidget* parent = nullptr);

    void show(const TodayCommitment& commitment, double now, const time::Calendar& calendar);
    using QWidget::show;

    [[nodiscard]] const TodayCommitment& commitment() const { return commitment_; }
    [[nodiscard]] TodoCheck& check() const { return *check_; }
    [[nodiscard]] RowButton& titleButton() const { return *titleButton_; }
    [[nodiscard]] TextLabel& title() const { return *title_; }
    [[nodiscard]] TextLabel& reason() const { return *reason_; }
    [[nodiscard]] TextLabel& source() const { return *source_; }
    // Null unless the commitment is suggested.
    [[nodiscard]] ProposedTodoActions* proposedActions() const { return proposed_; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void open();

    AppModel& model_;
    TodayCommitment commitment_;
    std::function<void()> open_;
    TodoCheck* check_;
    RowButton* titleButton_;
    TextLabel* title_;
    TextLabel* reason_;
    QWidget* texts_;
    ProposedTodoActions* proposed_ = nullptr;
    TextLabel* source_;
};

}  // namespace vevu
