/*
 * Shows one event with widgets made once in the constructor and detail lines that come and go with
 * the event. Data enters through show(), which compares the new values with the kept ones before
 * storing them, refreshes the fixed widgets and calls replaceDetails() only on a difference.
 * joinLink() decides both whether the Join button is visible and what join() opens, so the two
 * follow one rule.
 */
#include "Vevu/screens/today/ScheduleRow.hpp"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "Vevu/screens/awaits/MeetingAwaitsList.hpp"
#include "Vevu/screens/today/TodayContent.hpp"
#include "kit/AccessibilityHidden.hpp"
#include "kit/Colors.hpp"
#include "kit/PlainText.hpp"
#include "kit/Shapes.hpp"
#include "kit/SymbolLabel.hpp"
#include "kit/TextLabel.hpp"
#include "planning/CalendarEvents.hpp"
#include "platform/url/Url.hpp"

namespace vevu {

namespace {

constexpr int barWidth = 4;
constexpr qreal barRadius = 2;
constexpr std::size_t attendeeLimit = 3;

// The calendar's colour, as tall as the row's text.
class ColorBar : public QWidget {
public:
    explicit ColorBar(QWidget* parent) : QWidget(parent) {
        setFixedWidth(barWidth);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        hideFromAccessibility(*this);
    }

    void setHex(std::optional<QColor> color) {
        color_ = color;
        update();
    }
    // Without a colour of its own the bar falls back to the accent, looked up at each call and not
    // stored, so barColor() and the painting agree.
    [[nodiscard]] QColor color() const { return color_.value_or(roleColor(ColorRole::accent, *this)); }

protected:
    void paintEvent(QPaintEvent* /*event*/) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(roundedShape(QRectF(rect()), barRadius), color());
    }

private:
    std::optional<QColor> color_;
};

}  // namespace

ScheduleRow::ScheduleRow(AppModel& model, const Shown& shown, const time::Calendar& calendar, OpenAwait openAwait,
                         QWidget* parent)
    : QWidget(parent),
      model_(model),
      openAwait_(std::move(openAwait)),
      bar_(new ColorBar(this)),
      texts_(new QVBoxLayout),
      time_(new TextLabel(QString(), TextStyle::caption, ColorRole::secondary, this)),
      now_(new TextLabel(nowText, TextStyle::caption2, ColorRole::accentText, this)),
      title_(new TextLabel(QString(), TextStyle::callout, ColorRole::primary, this)),
      join_(new QPushButton(QStringLiteral("Join"), this)),
      fade_(new QGraphicsOpacityEffect(this)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(10);
    row->addWidget(bar_);
    texts_->setContentsMargins(0, 0, 0, 0);
    texts_->setSpacing(2);
    auto* timeLine = new QHBoxLayout;
    timeLine->setSpacing(6);
    now_->setWeight(QFont::Bold);
    timeLine->addWidget(time_);
    timeLine->addWidget(now_);
    timeLine->addStretch(1);
    texts_->addLayout(timeLine);
    title_->setWeight(QFont::DemiBold);
    texts_->addWidget(title_);
    // texts_ is created without a parent and becomes part of the row's layout here. The detail
    // lines are appended to it later.
    row->addLayout(texts_, 1);
    join_->setAutoDefault(false);
    row->addWidget(join_, 0, Qt::AlignVCenter);
    connect(join_, &QPushButton::clicked, this, [this] { join(); });
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Installed once and then only switched on or off by show(). The widget takes ownership of the
    // effect.
    setGraphicsEffect(fade_);
    show(shown, calendar);
}

std::optional<std::string> ScheduleRow::joinLink(const CalendarEvent& event, bool reference) {
    // A reference event is refused before its link is even looked at. For the rest, a missing
    // link, one that does not parse and one with a scheme such as ftp all give none, while an
    // accepted link is returned as the event gave it.
    if (reference) return std::nullopt;
    std::optional<std::string> link = event.joinURL();
    if (!link) return std::nullopt;
    // A synced row could name any scheme; the browser gets only web links.
    const std::optional<url::Url> parsed = url::Url::parse(*link);
    if (!parsed || (parsed->scheme() != "http" && parsed->scheme() != "https")) return std::nullopt;
    return link;
}

void ScheduleRow::show(const Shown& shown, const time::Calendar& calendar) {
    // Must be worked out before shown_ is overwritten, or it would compare the new values with
    // themselves. now is left out on purpose: going from 10:29 to 10:30 with the rest equal keeps
    // the detail widgets. detailsMade_ makes the first call build them even if the event equals a
    // default one.
    const bool sameDetails = detailsMade_ && shown.event == shown_.event && shown.reference == shown_.reference &&
                             shown.awaits == shown_.awaits;
    shown_ = shown;
    const CalendarEvent& event = shown_.event;
    // Read from the model at each call, so a changed calendar colour shows even when the event is
    // the same.
    const std::map<std::string, std::string>& known = model_.calendarColors.get();
    static_cast<ColorBar*>(bar_)->setHex(
        colorFromHexString(CalendarEvents::color(event, CalendarColors(known.begin(), known.end()))));
    time_->setText(QString::fromStdString(event.timeLabel(calendar)));
    now_->setVisible(today_page::showsNow(event, shown_.now));
    const QString title = QString::fromStdString(event.title);
    title_->setText(title);
    if (!sameDetails) replaceDetails();
    detailsMade_ = true;
    const bool joins = joinLink(event, shown_.reference).has_value();
    join_->setVisible(joins);
    join_->setAccessibleName(QStringLiteral("Join ") + title);
    fade_->setOpacity(shown_.reference ? referenceOpacity : 1.0);
    // An ordinary event switches the effect off, so it is painted directly and not through an
    // effect at full opacity.
    fade_->setEnabled(shown_.reference);
}

QColor ScheduleRow::barColor() const { return static_cast<ColorBar*>(bar_)->color(); }

// A disabled effect changes nothing on screen, so it counts as 1.0 whatever value it holds.
double ScheduleRow::opacity() const { return fade_->isEnabled() ? fade_->opacity() : 1.0; }

// The lines below the title differ from event to event: made again.
void ScheduleRow::replaceDetails() {
    // Deleting null is harmless, and a deleted widget leaves the layout by itself. The pointers
    // are then cleared because the blocks below set only those that apply, and the accessors
    // report null for the others.
    for (QWidget* old : std::initializer_list<QWidget*>{reference_, place_, attendees_, awaits_}) delete old;
    reference_ = nullptr;
    place_ = nullptr;
    attendees_ = nullptr;
    awaits_ = nullptr;
    const CalendarEvent& event = shown_.event;
    if (shown_.reference) {
        reference_ =
            new SymbolLabel(referenceText, QStringLiteral("eye"), TextStyle::caption, ColorRole::secondary, this);
        texts_->addWidget(reference_);
    }
    if (const std::optional<std::string> place = event.placeLabel()) {
        // This asks for the event's raw join link and not joinLink(), so a reference event with a
        // link has the video mark but no Join button.
        const QString symbol = event.joinURL() ? QStringLiteral("video") : QStringLiteral("mappin");
        place_ =
            new SymbolLabel(QString::fromStdString(*place), symbol, TextStyle::caption, ColorRole::secondary, this);
        texts_->addWidget(place_);
    }
    if (!event.attendees.empty()) {
        attendees_ = new SymbolLabel(QString::fromStdString(event.attendeeSummary(attendeeLimit)),
                                     QStringLiteral("person.2"), TextStyle::caption, ColorRole::secondary, this);
        texts_->addWidget(attendees_);
    }
    if (shown_.awaits) {
        awaits_ = new MeetingAwaitsList(*shown_.awaits, openAwait_, this);
        texts_->addWidget(awaits_);
    }
}

void ScheduleRow::join() {
    // Worked out again from the event now shown. Without a usable link or a shell the click does
    // nothing.
    const std::optional<std::string> link = joinLink(shown_.event, shown_.reference);
    if (link && model_.shell != nullptr) model_.shell->openAddress(*link);
}

}  // namespace vevu
