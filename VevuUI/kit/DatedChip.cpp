/*
 * Shows a date in a capsule, with a button that opens a calendar and one that asks for removal.
 * openCalendar sets day_ to the instant the calendar starts from, and dayPicked compares the
 * selection with it, moves it to the new date, closes the popover and queues the owner's callback.
 * A pick leaves datedAt_ alone; the label moves when the owner calls setDatedAt.
 */
#include "kit/DatedChip.hpp"

#include <QCalendarWidget>
#include <QDate>
#include <QHBoxLayout>
#include <QPainter>
#include <QSignalBlocker>

#include <optional>

#include "engine/CapturePreview.hpp"
#include "kit/CallSoon.hpp"
#include "kit/Colors.hpp"
#include "kit/IconTextButton.hpp"
#include "kit/Popover.hpp"
#include "kit/Shapes.hpp"
#include "kit/SymbolButton.hpp"
#include "kit/SymbolView.hpp"

namespace vevu {

namespace {

// The local date of an instant, when it is one a Gregorian QDate can hold.
std::optional<QDate> localDate(double ms, const time::Calendar& calendar) {
    const std::optional<time::DateComponents> parts = calendar.components(ms);
    // Without the era test, a year of another era would pass for the same number in this one.
    if (!parts || parts->era != 1) return std::nullopt;
    const QDate date(parts->year, parts->month, parts->day);
    if (!date.isValid()) return std::nullopt;
    return date;
}

}  // namespace

const QString DatedChip::changeHint = QStringLiteral("Change the date");

DatedChip::DatedChip(double datedAt, Pick onPick, Remove onRemove, Now now, time::Calendar calendar, QWidget* parent)
    : QWidget(parent),
      datedAt_(datedAt),
      onPick_(std::move(onPick)),
      onRemove_(std::move(onRemove)),
      now_(std::move(now)),
      calendar_(std::move(calendar)) {
    day_ = now_ ? now_() : time::nowMs();
    dateButton_ =
        new IconTextButton(QStringLiteral("calendar"), label(), ColorRole::forest, [this] { openCalendar(); });
    dateButton_->setAccessibleDescription(changeHint);
    removeButton_ = new SymbolButton(new SymbolView(QStringLiteral("xmark"), TextStyle::caption2, ColorRole::forest),
                                     QSize(0, 0), QStringLiteral("Remove the date"), [this] {
                                         // The local copy keeps the function alive while it runs,
                                         // even if it destroys the chip and onRemove_ with it.
                                         const Remove remove = onRemove_;
                                         if (remove) remove();
                                     });
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(horizontalPadding, verticalPadding, horizontalPadding, verticalPadding);
    layout->setSpacing(spacing);
    layout->addWidget(dateButton_, 0, Qt::AlignVCenter);
    layout->addWidget(removeButton_, 0, Qt::AlignVCenter);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

DatedChip::~DatedChip() {
    // The popover is created as the chip's child, and children are deleted after the chip's own
    // members are gone. Cutting its connections first keeps its last signals from reaching a
    // half-destroyed chip.
    if (popover_ != nullptr) popover_->disconnect(this);
}

void DatedChip::setDatedAt(double datedAt) {
    datedAt_ = datedAt;
    refreshLabel();
}

QString DatedChip::label() const {
    const double now = now_ ? now_() : time::nowMs();
    return QString::fromStdString(CapturePreview::datedLabel(datedAt_, now, calendar_));
}

bool DatedChip::isPicking() const { return popover_ != nullptr && popover_->isVisible(); }

void DatedChip::refreshLabel() {
    const QString now = label();
    // paintEvent calls this, so setting an unchanged text could ask for one repaint after another.
    if (now == dateButton_->label()) return;
    dateButton_->setLabel(now);
}

void DatedChip::ensurePopover() {
    if (popover_ != nullptr) return;
    popover_ = new Popover(this);
    calendarWidget_ = new QCalendarWidget;
    calendarWidget_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendarWidget_->setContentsMargins(8, 8, 8, 8);
    popover_->setContent(calendarWidget_);
    connect(calendarWidget_, &QCalendarWidget::selectionChanged, this, [this] { dayPicked(); });
}

double DatedChip::openingDay() const {
    const std::optional<QDate> date = localDate(datedAt_, calendar_);
    // A date outside the calendar's range cannot be selected there, so the calendar opens on the
    // present instead.
    const bool shown = date && calendarWidget_ != nullptr && *date >= calendarWidget_->minimumDate() &&
                       *date <= calendarWidget_->maximumDate();
    if (shown) return datedAt_;
    return now_ ? now_() : time::nowMs();
}

void DatedChip::openCalendar() {
    ensurePopover();
    // Comes after ensurePopover, because openingDay falls back to now while there is no calendar
    // widget.
    day_ = openingDay();
    if (const std::optional<QDate> date = localDate(day_, calendar_)) {
        // Set before the calendar shows, so that it is not a pick.
        const QSignalBlocker quiet(calendarWidget_);
        calendarWidget_->setSelectedDate(*date);
        // Selecting a date that is already selected changes nothing, so the page is set as well,
        // in case the user had browsed to another month.
        calendarWidget_->setCurrentPage(date->year(), date->month());
    }
    popover_->open(*this);
}

void DatedChip::dayPicked() {
    const QDate picked = calendarWidget_->selectedDate();
    const std::optional<QDate> shown = localDate(day_, calendar_);
    // Selecting the day the calendar opened on is not a pick, and the popover stays open.
    if (!picked.isValid() || (shown && picked == *shown)) return;
    const std::optional<time::DateComponents> clock = calendar_.components(day_);
    if (!clock) return;
    const std::optional<double> start =
        calendar_.date(picked.year(), picked.month(), picked.day(), clock->hour, clock->minute, clock->second);
    // Some dates and times may have no instant in the calendar; the pick is then dropped and day_
    // stays as it was.
    if (!start) return;
    // The time of day is kept: from 3 May 14:30:15.250, picking 9 May gives 14:30:15 that day, and
    // the 250 ms are added back here.
    day_ = *start + clock->millisecond;
    popover_->close();
    const double dayMs = day_;
    // The instant is captured by value, so a change to day_ before the event loop delivers the
    // call does not alter this pick.
    callSoon(*this, [this, dayMs] {
        // onPick_ is read on delivery and copied, so the callback may destroy the chip while it
        // runs.
        const Pick pick = onPick_;
        if (pick) pick(dayMs);
    });
}

void DatedChip::paintEvent(QPaintEvent* /*event*/) {
    // The label depends on the current time, so it is brought up to date at each paint rather than
    // by a timer.
    refreshLabel();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(capsuleShape(rect()), roleColor(ColorRole::forestFill, *this));
}

}  // namespace vevu
