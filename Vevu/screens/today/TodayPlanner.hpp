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
// changed, and at the start of every minute. The awaits to check on and the
// sweep can run to hundreds: their panels make rows only for the part of
// them the page's scroll area shows (and a margin around it), and a redraw
// shows again only the rows whose await or text changed. A hidden page (another
// section's) leaves all that until it shows again, when it redraws once.
// The sheet belongs to the page: a redraw never closes it.
//
// Main thread only.
#pragma once

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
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
class LazyCardList;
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

    // The panels of awaits (rows made only where the page shows them).
    [[nodiscard]] LazyCardList& checkOnList() const { return *checkOnList_; }
    [[nodiscard]] LazyCardList& sweepList() const { return *sweepList_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void redrawWhenShown();
    void build();
    void applyWidth(int width);
    [[nodiscard]] TodayContent derive() const;
    void showCommitments();
    void showAwaits();
    void noteChangedAwaits(const TodayContent& before);
    [[nodiscard]] std::uint64_t awaitRevision(const Todo& todo, const std::string& line, std::size_t index) const;
    LazyCardList* lazyAwaitList(bool checkOn);
    void followPlace(QWidget& list);
    void showBands();
    void reveal(const QWidget& list, int top, int bottom);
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
    LazyCardList* checkOnList_ = nullptr;
    Panel* sweep_ = nullptr;
    LazyCardList* sweepList_ = nullptr;
    // Per await shown, the redraw at which what the model holds for it last
    // changed: a row is shown again only when that or its text moved on.
    std::unordered_map<std::string, std::uint64_t> awaitChanges_;
    std::uint64_t redrawCount_ = 0;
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
