/*
 * Shows a set of weekday numbers as seven buttons and reports clicks without changing the set
 * itself. The row keeps the days and the week start; whenever either is set, showDays gives each
 * position its weekday and its on state. The buttons are created once and reused, so a new week
 * start relabels them instead of moving them. Each button measures, shrinks and paints its own
 * label, and announces changes of name or selection to assistive technology.
 */
#include "forms/RepeatDayToggles.hpp"

#include <QEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>

#include <algorithm>
#include <utility>

#include "forms/RepeatText.hpp"
#include "kit/Colors.hpp"
#include "kit/FontSize.hpp"
#include "kit/PixelRounding.hpp"
#include "kit/Shapes.hpp"
#include "kit/TextStyles.hpp"
#include "kit/VevuMetrics.hpp"
#include "planning/RepeatRule.hpp"

namespace vevu {

namespace {

// Room on each side of a label at full size.
constexpr qreal labelInset = 6;
constexpr double borderOpacity = 0.3;

[[nodiscard]] bool contains(const std::vector<int>& days, int day) {
    return std::find(days.begin(), days.end(), day) != days.end();
}

}  // namespace

RepeatDayToggles::RepeatDayToggles(std::vector<int> days, const std::optional<std::string>& weekStart,
                                   ToggleAction toggle, QWidget* parent)
    : QWidget(parent), days_(std::move(days)), weekStart_(weekStart), toggle_(std::move(toggle)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    for (WeekdayButton*& button : buttons_) {
        button = new WeekdayButton;
        // Equal stretch: the seven share the width equally.
        row->addWidget(button, 1, Qt::AlignVCenter);
        // The day is read from the button at click time, because a new week start can give the
        // same button another day.
        connect(button, &QAbstractButton::clicked, this, [this, button] {
            if (toggle_) toggle_(button->day());
        });
    }
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    showDays();
}

void RepeatDayToggles::setDays(std::vector<int> days) {
    days_ = std::move(days);
    showDays();
}

void RepeatDayToggles::setWeekStart(const std::optional<std::string>& weekStart) {
    weekStart_ = weekStart;
    showDays();
}

AccessibleFacts RepeatDayToggles::accessibleFacts() const {
    return {QAccessible::Grouping, QStringLiteral("Days of the week")};
}

void RepeatDayToggles::showDays() {
    // With a Monday start and days {1, 3}, position 0 gets day 1 switched on and position 6 gets
    // day 0 (Sunday) switched off. Duplicates in the list make no difference, as it is only
    // searched.
    const std::array<int, 7> order = RepeatRule::dayOrder(weekStart_);
    for (std::size_t position = 0; position < order.size(); ++position) {
        buttons_[position]->setDay(order[position], contains(days_, order[position]));
    }
}

WeekdayButton::WeekdayButton(QWidget* parent) : QAbstractButton(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::TabFocus);
}

void WeekdayButton::setDay(int day, bool on) {
    // Unchanged buttons stop here, so setting the days again neither repaints them nor makes a
    // screen reader repeat them. Both fields are stored before anything is announced, so a
    // listener that asks back reads the new values.
    if (day == day_ && on == on_) return;
    const bool nameChanged = day != day_;
    const bool stateChanged = on != on_;
    day_ = day;
    on_ = on;
    updateGeometry();
    update();
    if (nameChanged) announceNameChange(*this);
    if (stateChanged) {
        // This flag names which state changed, not its new value, so it is set for switching off
        // as well.
        QAccessible::State selected;
        selected.selected = true;
        announceStateChange(*this, selected);
    }
}

QString WeekdayButton::shortName() const { return dayText(RepeatRule::dayLabels, day_); }

QFont WeekdayButton::fullSizeFont() const {
    QFont font = textStyleFont(TextStyle::caption, this->font());
    font.setWeight(on_ ? QFont::DemiBold : QFont::Normal);
    return font;
}

QFont WeekdayButton::labelFont() const {
    QFont font = fullSizeFont();
    const qreal natural = QFontMetricsF(font).horizontalAdvance(shortName());
    const qreal room = width() - 2 * labelInset;
    if (natural <= room || natural <= 0) return font;
    // A label 22 wide in a button 32 wide has 20 of room and scales to about 0.91. One 40 wide
    // would need 0.5 but stops at 0.8 and is cut when painted. The floor also covers a button
    // narrower than its insets, where the room is negative.
    const double scale = std::max(minimumTextScale, room / natural);
    setFontPixelSize(font, fontPixelSize(font) * scale);
    return font;
}

QSize WeekdayButton::sizeHint() const {
    // Measured at full size, not with labelFont, which depends on the current width and would make
    // the hint follow the layout it is meant to guide.
    const QFontMetricsF metrics(fullSizeFont());
    const qreal width = metrics.horizontalAdvance(shortName()) + 2 * labelInset;
    return {ceilToInt(width), std::max(minimumHeight, ceilToInt(metrics.height()))};
}

QSize WeekdayButton::minimumSizeHint() const {
    const QFontMetricsF metrics(fullSizeFont());
    // The insets are not counted here: a label 30 wide asks for at least 24, its width at the
    // smallest scale.
    return {ceilToInt(metrics.horizontalAdvance(shortName()) * minimumTextScale), sizeHint().height()};
}

AccessibleFacts WeekdayButton::accessibleFacts() const {
    AccessibleFacts facts{QAccessible::Button, dayText(RepeatRule::dayNames, day_)};
    facts.selectable = true;
    facts.selected = on_;
    return facts;
}

void WeekdayButton::paintEvent(QPaintEvent* /*event*/) {
    const QRectF area = rect();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (on_) {
        painter.fillPath(capsuleShape(area), roleColor(ColorRole::accentFill, *this));
    } else {
        const QColor border = withOpacity(roleColor(ColorRole::secondary, *this), borderOpacity);
        strokeBorder(painter, area, area.height() / 2, VevuMetrics::borderWidth, border);
    }
    const QFont font = labelFont();
    const QFontMetricsF metrics(font);
    // The text may run into the insets before it is cut, keeping only 2 pixels free in all. The
    // lower bound of 0 rules out a negative width.
    const QString label = metrics.elidedText(shortName(), Qt::ElideRight, std::max<qreal>(area.width() - 2, 0));
    painter.setFont(font);
    painter.setPen(roleColor(on_ ? ColorRole::white : ColorRole::secondary, *this));
    painter.drawText(area, Qt::AlignCenter | Qt::TextSingleLine, label);
}

void WeekdayButton::changeEvent(QEvent* event) {
    // The size hints derive from the widget's font, so the layout has to ask for them again.
    if (event->type() == QEvent::FontChange) updateGeometry();
    QAbstractButton::changeEvent(event);
}

}  // namespace vevu
