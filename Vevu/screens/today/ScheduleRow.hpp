// One event of the day's schedule on the Today page: its calendar's colour
// bar, the time ("Now" while a timed event goes on), the title, "For
// reference" for a reference calendar's event, the place (a video mark when
// it has a join link, else a map pin), who attends, and the awaits to raise
// in the meeting. "Join" opens the event's join link in the browser, only an
// http or https one and never for a reference event, which is drawn faded.
//
// It keeps nothing: the page hands it the event and now at each redraw. The
// lines below the title are made again only when the event, its reference
// mark or its awaits differ from those shown, so a meeting's await that has
// the keyboard keeps it through the minute's redraw.
#pragma once

#include <QWidget>

#include <functional>
#include <optional>
#include <string>

#include "Vevu/model/AppModel.hpp"
#include "planning/AwaitsToday.hpp"
#include "planning/CalendarEvent.hpp"
#include "platform/time/Calendar.hpp"

class QGraphicsOpacityEffect;
class QPushButton;
class QVBoxLayout;

namespace vevu {

class MeetingAwaitsList;
class SymbolLabel;
class TextLabel;

class ScheduleRow : public QWidget {
public:
    using OpenAwait = std::function<void(const std::string& awaitId)>;

    static constexpr double referenceOpacity = 0.6;
    inline static const QString nowText = QStringLiteral("Now");
    inline static const QString referenceText = QStringLiteral("For reference");

    struct Shown {
        CalendarEvent event{};
        double now = 0;
        std::optional<MeetingAwaits> awaits{};
        bool reference = false;
    };

    ScheduleRow(AppModel& model, const Shown& shown, const time::Calendar& calendar, OpenAwait openAwait,
                QWidget* parent = nullptr);

    void show(const Shown& shown, const time::Calendar& calendar);
    using QWidget::show;

    // The link "Join" opens: the event's join link when its scheme is http or
    // https; none otherwise, and none for a reference event.
    [[nodiscard]] static std::optional<std::string> joinLink(const CalendarEvent& event, bool reference);

    [[nodiscard]] const CalendarEvent& event() const { return shown_.event; }
    [[nodiscard]] bool reference() const { return shown_.reference; }
    [[nodiscard]] QColor barColor() const;
    [[nodiscard]] TextLabel& time() const { return *time_; }
    [[nodiscard]] TextLabel& nowMark() const { return *now_; }
    [[nodiscard]] TextLabel& title() const { return *title_; }
    // Null when not shown.
    [[nodiscard]] SymbolLabel* referenceLabel() const { return reference_; }
    [[nodiscard]] SymbolLabel* placeLabel() const { return place_; }
    [[nodiscard]] SymbolLabel* attendeesLabel() const { return attendees_; }
    [[nodiscard]] MeetingAwaitsList* awaitsList() const { return awaits_; }
    [[nodiscard]] QPushButton& joinButton() const { return *join_; }
    [[nodiscard]] double opacity() const;

private:
    void join();
    void replaceDetails();

    AppModel& model_;
    Shown shown_;
    OpenAwait openAwait_;
    QWidget* bar_;
    QVBoxLayout* texts_;
    TextLabel* time_;
    TextLabel* now_;
    TextLabel* title_;
    SymbolLabel* reference_ = nullptr;
    SymbolLabel* place_ = nullptr;
    SymbolLabel* attendees_ = nullptr;
    MeetingAwaitsList* awaits_ = nullptr;
    QPushButton* join_;
    QGraphicsOpacityEffect* fade_;
    bool detailsMade_ = false;
};

}  // namespace vevu
