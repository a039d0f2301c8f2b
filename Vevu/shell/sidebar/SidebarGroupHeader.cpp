/*
 * Draws a group's title beside a chevron and passes clicks on the title and on the add button to
 * the owner's callbacks. setRow hands the title and the collapsed state to the disclosure button,
 * which repaints and reports the change to accessibility. A click changes no state here: it leads
 * to onToggle, and the chevron turns once setRow brings a row with the other state. Both callbacks
 * read the group from row_ when they run, not when they were connected.
 */
#include "Vevu/shell/sidebar/SidebarGroupHeader.hpp"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>

#include <cmath>

#include "kit/CallSoon.hpp"
#include "kit/Colors.hpp"
#include "kit/Icons.hpp"
#include "kit/PlainText.hpp"
#include "kit/SymbolButton.hpp"
#include "kit/SymbolView.hpp"
#include "kit/TextStyles.hpp"

namespace vevu {
namespace {

// sizeHint and paintEvent both build on these two, so the title starts at 10 + 4 = 14 in the hint
// as well as on screen.
constexpr qreal chevronFrame = 10;
constexpr qreal chevronGap = 4;

}  // namespace

DisclosureButton::DisclosureButton(QWidget* parent) : QAbstractButton(parent) {
    // Tab can reach the button, but a click leaves the keyboard focus where it was.
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
}

QFont DisclosureButton::titleFont() const {
    QFont font = textStyleFont(TextStyle::subheadline, this->font());
    font.setWeight(QFont::DemiBold);
    return font;
}

void DisclosureButton::setState(const QString& title, bool collapsed) {
    // The header calls this for each row it is given; without the early return an unchanged row
    // would be announced again.
    if (title == title_ && collapsed == collapsed_) return;
    title_ = title;
    collapsed_ = collapsed;
    setAccessibleName(title);
    setPlainToolTip(*this, (collapsed ? QStringLiteral("Expand ") : QStringLiteral("Collapse ")) + title);
    updateGeometry();
    update();
    // The flags name the states that changed, not their new values, so both are set whichever way
    // the group turned.
    QAccessible::State changed;
    changed.expanded = true;
    changed.collapsed = true;
    announceStateChange(*this, changed);
}

QSize DisclosureButton::sizeHint() const {
    const QFontMetricsF metrics(titleFont());
    // Rounded up so the title is not clipped: an advance of 50.3 gives ceil(64.3) + 2 = 67.
    return {static_cast<int>(std::ceil(chevronFrame + chevronGap + metrics.horizontalAdvance(title_))) + 2,
            static_cast<int>(std::ceil(metrics.height()))};
}

AccessibleFacts DisclosureButton::accessibleFacts() const {
    return AccessibleFacts{.role = QAccessible::Button,
                           .name = title_,
                           .value = collapsed_ ? QStringLiteral("Collapsed") : QStringLiteral("Expanded")};
}

void DisclosureButton::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink = roleColor(ColorRole::secondary, *this);
    QFont chevronFont = textStyleFont(TextStyle::caption2, font());
    const qreal side = iconSide(chevronFont);
    const QRectF square(0, (height() - side) / 2, side, side);
    painter.save();
    // With the origin at the square's center the chevron turns in place; restore must come before
    // the title is drawn, or the title would be turned too.
    painter.translate(square.center());
    painter.rotate(chevronDegrees());
    drawIcon(painter, QRectF(-side / 2, -side / 2, side, side), QStringLiteral("chevron.right"), ink);
    painter.restore();
    painter.setFont(titleFont());
    painter.setPen(ink);
    painter.drawText(QRectF(chevronFrame + chevronGap, 0, width() - chevronFrame - chevronGap, height()),
                     Qt::AlignLeft | Qt::AlignVCenter, title_);
}

SidebarGroupHeader::SidebarGroupHeader(QWidget* parent) : QWidget(parent), disclosure_(new DisclosureButton(this)) {
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(10, 8, 8, 0);
    line->setSpacing(0);
    line->addWidget(disclosure_, 0, Qt::AlignVCenter);
    line->addStretch(1);
    connect(disclosure_, &QAbstractButton::clicked, this, [this] {
        callSoon(*this, [this] {
            if (onToggle) onToggle(row_.group);
        });
    });
}

void SidebarGroupHeader::setRow(const SidebarRow& row, bool canAdd) {
    // An empty key means no row was shown before. A change of group also counts, since the add
    // button's title belongs to the group; for the same group the button stays, and only its
    // enabled state follows canAdd.
    const bool firstShow = row_.key.empty() || row.group != row_.group;
    row_ = row;
    disclosure_->setState(QString::fromStdString(row.title), row.collapsed);
    const std::string addTitle = groupAddTitle(row.group);
    if (firstShow && add_ != nullptr) {
        delete add_;
        add_ = nullptr;
    }
    if (add_ == nullptr && !addTitle.empty()) {
        auto* plus = new SymbolView(QStringLiteral("plus"), TextStyle::body, ColorRole::secondary);
        add_ = new SymbolButton(plus, QSize(22, 22), QString::fromStdString(addTitle), [this] {
            if (onAdd) onAdd(row_.group);
        });
        layout()->addWidget(add_);
    }
    if (add_ != nullptr) add_->setEnabled(canAdd);
}

}  // namespace vevu
