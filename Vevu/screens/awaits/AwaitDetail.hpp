// The page of one await: what it waits on, since when and how often it was
// chased, and what can be done with it. An active await can be ended ("Got
// it", "Drop it"), checked on again later, made a todo again, pointed at
// other people or things (the wait-on sheet) and given "Check on" and
// "Needed by" days; an ended one can wait again. The thought it came from
// opens from the foot of the page. A todo that is gone shows "This Await is
// gone".
//
// Every change goes through AppModel::changeAwait, started and left to run:
// it applies to the await as the vault holds it when the write runs. The
// page keeps only what is being picked; everything else is read again from
// the model on each change and at the start of each minute.
//
// The just-started mark (AppModel::justStartedAwaitId) shows a confirmation
// in place of "Got it". The page clears it when it names the shown await
// and the page is hidden or pointed at another await, and before "Got it",
// "Make it a todo" and "Drop it" write: the next visit offers "Got it".
//
// Main thread only.
#pragma once

#include <QPointer>
#include <QWidget>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/screens/awaits/AwaitActions.hpp"
#include "Vevu/screens/awaits/WaitOnSheet.hpp"
#include "Vevu/screens/common/ScreenRedraws.hpp"
#include "Vevu/screens/todos/TodoScreenParts.hpp"

class QCalendarWidget;
class QMenu;
class QPushButton;
class QScrollArea;
class QStackedLayout;

namespace vevu {

class AwaitTargetIcon;
class DayToggle;
class EmptyStateView;
class IconTextButton;
class Popover;
class TextLabel;

class AwaitDetail : public QWidget {
    Q_OBJECT

public:
    AwaitDetail(AppModel& model, std::string todoId, std::function<void()> back, TodoScreenParts parts,
                QWidget* parent = nullptr);
    ~AwaitDetail() override;

    [[nodiscard]] const std::string& todoId() const { return todoId_; }
    // Shows another await; the mark of the one left is cleared.
    void setTodoId(std::string todoId);
    // Where the source thought opens; without one, in the main window's
    // detail pane.
    void setOpenThought(std::function<void(const std::string& noteId)> openThought);

    [[nodiscard]] bool isGone() const;
    [[nodiscard]] EmptyStateView& goneView() const { return *gone_; }
    [[nodiscard]] IconTextButton* backButton() const { return backButton_; }
    [[nodiscard]] TextLabel& heading() const { return *heading_; }
    [[nodiscard]] AwaitTargetIcon& targetIcon() const { return *targetIcon_; }
    [[nodiscard]] TextLabel& titleLabel() const { return *title_; }
    [[nodiscard]] TextLabel& statusLabel() const { return *status_; }
    [[nodiscard]] TextLabel& backFromLabel() const { return *backFrom_; }
    [[nodiscard]] QWidget& startedSection() const { return *started_; }
    [[nodiscard]] TextLabel& startedLabel() const { return *startedLine_; }
    [[nodiscard]] QWidget& waitAgainSection() const { return *waitAgainSection_; }
    [[nodiscard]] IconTextButton& waitAgainButton() const { return *waitAgain_; }
    [[nodiscard]] QWidget& actionsSection() const { return *actions_; }
    [[nodiscard]] QPushButton& gotItButton() const { return *gotIt_; }
    [[nodiscard]] QPushButton& checkAgainButton() const { return *checkAgain_; }
    [[nodiscard]] QMenu& checkAgainMenu() const { return *checkAgainMenu_; }
    [[nodiscard]] IconTextButton& makeTodoButton() const { return *makeTodo_; }
    [[nodiscard]] IconTextButton& editButton() const { return *edit_; }
    [[nodiscard]] IconTextButton& dropButton() const { return *drop_; }
    [[nodiscard]] QWidget& datesSection() const { return *dates_; }
    [[nodiscard]] DayToggle& checkOn() const { return *checkOn_; }
    [[nodiscard]] DayToggle& neededBy() const { return *neededBy_; }
    [[nodiscard]] TextLabel& dateFooter() const { return *dateFooter_; }
    [[nodiscard]] QWidget& sourceSection() const { return *source_; }
    [[nodiscard]] IconTextButton& sourceButton() const { return *sourceButton_; }

    // The wait-on sheet, opened (the one open already when it is); null
    // while the await is gone. The sheet closes unsaved when the await goes.
    WaitOnSheet* editWaitingOn();
    [[nodiscard]] WaitOnSheet* waitOnSheet() const { return sheet_.data(); }
    // "Pick a date…": the calendar over the "Check again" button, on
    // tomorrow; nothing is written until "Check again then".
    void pickDate();
    [[nodiscard]] Popover* datePopover() const { return popover_; }
    [[nodiscard]] QCalendarWidget* dateCalendar() const { return calendar_; }
    [[nodiscard]] QPushButton* checkAgainThenButton() const { return checkAgainThen_; }
    // The day being picked (ms since 1970).
    [[nodiscard]] double pickedDay() const { return day_; }
    // How often the page was drawn from the model.
    [[nodiscard]] std::size_t redrawCount() const { return redrawCount_; }

    inline static const QString goneTitle = QStringLiteral("This Await is gone");
    inline static const QString goneDescription = QStringLiteral("It may have been deleted on another device.");
    inline static const QString startedFooter = QStringLiteral("Open it again to end it with Got it.");

protected:
    void changeEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void build();
    QWidget* buildHeader();
    QWidget* buildActions();
    void styleActionButtons();
    QWidget* buildDates();
    QWidget* buildSource();
    void redraw();
    [[nodiscard]] std::optional<Todo> currentTodo() const;
    void clearMark(const std::string& id);
    void end(await_actions::Ending ending);
    void changeCheckOn(std::optional<double> value);
    void changeNeededBy(std::optional<double> value);
    void checkAgainThen();
    void openSource();

    AppModel& model_;
    std::string todoId_;
    std::function<void()> back_;
    std::function<void(const std::string&)> openThought_;
    TodoScreenParts parts_;
    double day_ = 0;
    std::size_t redrawCount_ = 0;

    QStackedLayout* pages_ = nullptr;
    EmptyStateView* gone_ = nullptr;
    QScrollArea* content_ = nullptr;
    IconTextButton* backButton_ = nullptr;
    TextLabel* heading_ = nullptr;
    AwaitTargetIcon* targetIcon_ = nullptr;
    TextLabel* title_ = nullptr;
    TextLabel* status_ = nullptr;
    TextLabel* backFrom_ = nullptr;
    QWidget* started_ = nullptr;
    TextLabel* startedLine_ = nullptr;
    QWidget* waitAgainSection_ = nullptr;
    IconTextButton* waitAgain_ = nullptr;
    QWidget* actions_ = nullptr;
    QPushButton* gotIt_ = nullptr;
    QPushButton* checkAgain_ = nullptr;
    QMenu* checkAgainMenu_ = nullptr;
    IconTextButton* makeTodo_ = nullptr;
    IconTextButton* edit_ = nullptr;
    IconTextButton* drop_ = nullptr;
    QWidget* dates_ = nullptr;
    DayToggle* checkOn_ = nullptr;
    DayToggle* neededBy_ = nullptr;
    TextLabel* dateFooter_ = nullptr;
    QWidget* source_ = nullptr;
    IconTextButton* sourceButton_ = nullptr;
    Popover* popover_ = nullptr;
    QCalendarWidget* calendar_ = nullptr;
    QPushButton* checkAgainThen_ = nullptr;
    QPointer<WaitOnSheet> sheet_;
    ScreenRedraws redraws_;
};

}  // namespace vevu
