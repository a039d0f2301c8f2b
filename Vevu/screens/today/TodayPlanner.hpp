// The main window's Today page: a dated greeting over the commitments column
// (the pressure card, the day's commitments, the awaits to check on, the
// weekly sweep) and the side column (the day's schedule with its meetings'
// awaits, the thoughts worth remembering). Below 820 pixels of width the
// side column's panels follow the others in one column; from 820 on they
// stand beside them, 340 wide. A commitment, an await or a thought opens in
// the page's sheet.
//
// The page keeps nothing of the vault: each redraw works everything out from
// the model, now and the calendar again (today_page::derive) and updates the
// rows in place by key, once per event-loop turn however many fields
// changed, and at the start of every minute. A hidden page (another
// section's) leaves all that until it shows again, when it redraws once.
// The sheet belongs to the page: a redraw never closes it.
//
// Main thread only.
#pragma once

#include <QPointer>
#include <QWidget>

#include <optional>
#include <string>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/screens/common/ScreenRedraws.hpp"
#include "Vevu/screens/today/TodayContent.hpp"
#include "Vevu/screens/today/TodayOpen.hpp"
#include "Vevu/screens/today/TodayPages.hpp"
#include "Vevu/screens/today/TodaySheet.hpp"
#include "Vevu/screens/todos/TodoScreenParts.hpp"

class QBoxLayout;
class QPushButton;
class QScrollArea;

namespace vevu {

class CommitmentRow;
class EmptyLine;
class HeadingLabel;
class KeyedList;
class MemoryRow;
class Panel;
class PressureCard;
class ScheduleRow;
class TextLabel;

// What the page takes besides the model: the clock, calendar and timers of
// the todo screens, and how the sheet makes its pages (empty: the default).
struct TodayPlannerParts {
    TodoScreenParts screens{};
    TodayPages pages{};
};

class TodayPlanner : public QWidget {
public:
    static constexpr int wideWidth = 820;
    static constexpr int sideWidth = 340;
    static constexpr int maxContentWidth = 1100;
    static constexpr int inset = 24;
    static constexpr int sectionSpacing = 18;
    static constexpr int itemSpacing = 16;

    explicit TodayPlanner(AppModel& model, QWidget* parent = nullptr);
    TodayPlanner(AppModel& model, TodayPlannerParts parts, QWidget* parent = nullptr);
    ~TodayPlanner() override;

    // Works everything out now (the page does so by itself one turn after a
    // change and at each minute while it is shown, and when it shows after
    // a change or a minute it missed).
    void redraw();
    // Shows the item in the sheet, opening it or switching it in place.
    void open(const TodayOpen& item);

    [[nodiscard]] const TodayContent& content() const { return content_; }
    [[nodiscard]] bool isWide() const { return wide_; }
    [[nodiscard]] std::optional<TodayOpen> opened() const;
    [[nodiscard]] TodaySheet* sheet() const { return sheet_.data(); }

    [[nodiscard]] QScrollArea& scrollArea() const { return *scroll_; }
    [[nodiscard]] TextLabel& dateLabel() const { return *date_; }
    [[nodiscard]] HeadingLabel& greetingLabel() const { return *greeting_; }
    [[nodiscard]] PressureCard& pressureCard() const { return *pressure_; }
    [[nodiscard]] Panel& commitmentsPanel() const { return *commitments_; }
    [[nodiscard]] Panel& checkOnPanel() const { return *checkOn_; }
    [[nodiscard]] Panel& sweepPanel() const { return *sweep_; }
    [[nodiscard]] Panel& schedulePanel() const { return *schedule_; }
    [[nodiscard]] Panel& rememberingPanel() const { return *remembering_; }
    [[nodiscard]] QWidget& mainColumn() const { return *mainColumn_; }
    [[nodiscard]] QWidget& sideColumn() const { return *sideColumn_; }
    [[nodiscard]] QPushButton& notNowButton() const { return *notNow_; }
    [[nodiscard]] EmptyLine& commitmentsEmptyLine() const { return *commitmentsEmpty_; }
    [[nodiscard]] EmptyLine& scheduleEmptyLine() const { return *scheduleEmpty_; }
    [[nodiscard]] EmptyLine& rememberingEmptyLine() const { return *rememberingEmpty_; }

    // The rows shown, in order.
    [[nodiscard]] std::vector<CommitmentRow*> commitmentRows() const;
    [[nodiscard]] std::vector<QWidget*> checkOnRows() const;
    [[nodiscard]] std::vector<QWidget*> sweepRows() const;
    [[nodiscard]] std::vector<ScheduleRow*> scheduleRows() const;
    [[nodiscard]] std::vector<MemoryRow*> memoryRows() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void redrawWhenShown();
    void build();
    void applyWidth(int width);
    [[nodiscard]] TodayContent derive() const;
    void showCommitments();
    void showAwaits();
    void showSchedule();
    void showRemembering();
    void openSoon(TodayOpen item);
    void sheetFinished();

    AppModel& model_;
    TodoScreenParts parts_;
    TodayPages pages_;
    TodayContent content_;
    time::Calendar calendar_;
    bool wide_ = false;
    bool stale_ = false;
    std::string webDomain_;

    QScrollArea* scroll_ = nullptr;
    QWidget* page_ = nullptr;
    TextLabel* date_ = nullptr;
    HeadingLabel* greeting_ = nullptr;
    QBoxLayout* columns_ = nullptr;
    QWidget* mainColumn_ = nullptr;
    QWidget* sideColumn_ = nullptr;
    PressureCard* pressure_ = nullptr;
    Panel* commitments_ = nullptr;
    EmptyLine* commitmentsEmpty_ = nullptr;
    KeyedList* commitmentList_ = nullptr;
    Panel* checkOn_ = nullptr;
    KeyedList* checkOnList_ = nullptr;
    Panel* sweep_ = nullptr;
    KeyedList* sweepList_ = nullptr;
    QPushButton* notNow_ = nullptr;
    Panel* schedule_ = nullptr;
    EmptyLine* scheduleEmpty_ = nullptr;
    KeyedList* scheduleList_ = nullptr;
    Panel* remembering_ = nullptr;
    EmptyLine* rememberingEmpty_ = nullptr;
    KeyedList* memoryList_ = nullptr;
    QPointer<TodaySheet> sheet_;
    ScreenRedraws redraws_;
};

}  // namespace vevu
