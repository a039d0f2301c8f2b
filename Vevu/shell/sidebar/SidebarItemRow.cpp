/*
 * Paints one row from left to right: selection fill, icon, title and markers, with the count at
 * the right edge. setRow stores the row and its selection, asks for a repaint and announces what
 * changed to accessibility. The paint measures the count and the markers before the title, which
 * gets the width left over and is elided to fit. It also records where the markers were drawn, and
 * event looks up the pointer in those rectangles, so help text follows the last paint and not the
 * newest row.
 */
#include "Vevu/shell/sidebar/SidebarItemRow.hpp"

#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <cmath>

#include "kit/BrainMarkArt.hpp"
#include "kit/CachedDiscs.hpp"
#include "kit/Colors.hpp"
#include "kit/Icons.hpp"
#include "kit/PersonInitial.hpp"
#include "kit/PlainText.hpp"
#include "kit/Shapes.hpp"
#include "kit/TextStyles.hpp"
#include "kit/WidgetAppearance.hpp"

namespace vevu {
namespace {

constexpr qreal iconGap = 6;
constexpr qreal markerGap = 4;
constexpr qreal markerSide = 11;
constexpr qreal unreadDot = 7;
constexpr qreal trailingInset = 10;
constexpr qreal selectionRadius = 6;

[[nodiscard]] QString qs(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

SidebarItemRow::SidebarItemRow(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_Hover); }

// Depth 0 gives 8 and depth 2 gives 8 + 14 * 2 = 36. paintEvent puts the icon's left edge here,
// and the title follows after the icon.
qreal SidebarItemRow::leadingInset(std::size_t depth) { return 8 + depthIndent * static_cast<qreal>(depth); }

void SidebarItemRow::setRow(const SidebarRow& row, bool selected) {
    if (row == row_ && selected == selected_) return;
    // These are the parts accessibleFacts joins into the accessible name, so a change in one of
    // them is a change of name. Something added to that name has to be compared here too. The
    // comparison needs the old row and so comes before row_ is replaced, while the announcements
    // come after it, when the facts are already new.
    const bool renamed = row.title != row_.title || row.badge != row_.badge || row.markers != row_.markers;
    const bool reselected = selected != selected_;
    row_ = row;
    selected_ = selected;
    update();
    if (renamed) announceNameChange(*this);
    if (reselected) {
        QAccessible::State changed;
        changed.selected = true;
        announceStateChange(*this, changed);
    }
}

void SidebarItemRow::setShowsBadge(bool shows) {
    showsBadge_ = shows;
    update();
}

// Joins title, marker labels and count with commas: a title "Work", a marker labelled "New" and a
// badge of 3 read as "Work, New, 3". A count that is not drawn is left out here as well.
AccessibleFacts SidebarItemRow::accessibleFacts() const {
    QString name = qs(row_.title);
    for (const SidebarMarker& marker : row_.markers) name += QStringLiteral(", ") + qs(marker.label);
    if (showsBadge_) name += QStringLiteral(", ") + QString::number(row_.badge);
    return AccessibleFacts{
        .role = QAccessible::ListItem, .name = name, .selectable = row_.selection.has_value(), .selected = selected_};
}

void SidebarItemRow::paintIcon(QPainter& painter, const QRectF& square, const QColor& ink) const {
    const QFont base = font();
    switch (row_.kind) {
        case SidebarRowKind::brain:
        case SidebarRowKind::sharedBrain:
        case SidebarRowKind::invite:
            // A row without a mark leaves the square empty; the title keeps its place, since its
            // position does not depend on the icon.
            if (row_.mark) paintBrainMark(painter, square, BrainMarkLook::of(*row_.mark), appearanceOf(*this));
            return;
        case SidebarRowKind::tag: {
            QFont hash = textStyleFont(TextStyle::body, base);
            hash.setWeight(QFont::DemiBold);
            painter.setFont(hash);
            // On the accent fill the hash takes the row's white ink, as accent-colored text would
            // hardly show there.
            painter.setPen(selected_ ? ink : roleColor(ColorRole::accentText, *this));
            painter.drawText(square, Qt::AlignCenter, QStringLiteral("#"));
            return;
        }
        case SidebarRowKind::person: {
            paintDisc(painter, square, roleColor(ColorRole::quaternary, *this));
            // The square from paintEvent is 18 wide, which picks the caption style; callout is for
            // squares wider than 24.
            QFont letter = textStyleFont(square.width() > 24 ? TextStyle::callout : TextStyle::caption, base);
            letter.setWeight(QFont::DemiBold);
            painter.setFont(letter);
            painter.setPen(ink);
            painter.drawText(square, Qt::AlignCenter, personInitial(qs(row_.title)));
            return;
        }
        case SidebarRowKind::allPeople: drawIcon(painter, square, QStringLiteral("person.2"), ink); return;
        case SidebarRowKind::archived: drawIcon(painter, square, QStringLiteral("archivebox"), ink); return;
        case SidebarRowKind::tiles:
        case SidebarRowKind::header: return;
    }
}

// Starts at the title's right end and moves along by a gap and a marker at a time, returning the
// right end of the last. From x = 100, a lock covers 104 to 115 and an unread dot after it 119 to
// 126. The rectangles are rebuilt in the order of row_.markers, because event matches the two
// lists by index.
qreal SidebarItemRow::paintMarkers(QPainter& painter, qreal x, qreal centerY) {
    markerRects_.clear();
    for (const SidebarMarker& marker : row_.markers) {
        x += markerGap;
        QRectF square(x, centerY - markerSide / 2, markerSide, markerSide);
        switch (marker.kind) {
            case SidebarMarker::Kind::locked:
                drawIcon(painter, square, QStringLiteral("lock.fill"),
                         roleColor(selected_ ? ColorRole::white : ColorRole::secondary, *this));
                break;
            case SidebarMarker::Kind::pendingSharing:
                drawIcon(painter, square, QStringLiteral("person.badge.clock"), roleColor(ColorRole::amber, *this));
                break;
            case SidebarMarker::Kind::unread:
                // Replacing the square makes both the recorded rectangle and the next marker's
                // start follow the smaller dot.
                square = QRectF(x, centerY - unreadDot / 2, unreadDot, unreadDot);
                paintDisc(painter, square, roleColor(ColorRole::red, *this));
                break;
        }
        markerRects_.push_back(square);
        x = square.right();
    }
    return x;
}

void SidebarItemRow::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect());
    if (selected_)
        painter.fillPath(roundedShape(box.adjusted(2, 1, -2, -1), selectionRadius),
                         roleColor(ColorRole::accentFill, *this));
    const QColor ink = roleColor(selected_ ? ColorRole::white : ColorRole::primary, *this);
    const QColor quiet = roleColor(selected_ ? ColorRole::white : ColorRole::secondary, *this);

    const qreal centerY = box.center().y();
    const qreal left = leadingInset(row_.depth);
    paintIcon(painter, QRectF(left, centerY - iconSize / 2, iconSize, iconSize), ink);

    QString badge;
    qreal badgeWidth = 0;
    const QFont digits = monospacedFont(TextStyle::body, font());
    if (showsBadge_) {
        badge = QString::number(row_.badge);
        badgeWidth = QFontMetricsF(digits).horizontalAdvance(badge);
        painter.setFont(digits);
        painter.setPen(quiet);
        painter.drawText(QRectF(box.right() - trailingInset - badgeWidth, box.top(), badgeWidth, box.height()),
                         Qt::AlignRight | Qt::AlignVCenter, badge);
    }

    const QFont body = textStyleFont(TextStyle::body, font());
    const QFontMetricsF metrics(body);
    const qreal titleLeft = left + iconSize + iconGap;
    qreal markersWidth = 0;
    for (const SidebarMarker& marker : row_.markers) {
        // Has to add up the same steps paintMarkers takes: a lock and an unread dot need 4 + 11 +
        // 4 + 7 = 26.
        markersWidth += markerGap + (marker.kind == SidebarMarker::Kind::unread ? unreadDot : markerSide);
    }
    // In a row 200 wide at depth 0, the title starts at 8 + 18 + 6 = 32. With a count 16 wide and
    // 26 of markers, 200 - 10 - 16 - 8 - 32 - 26 leaves 108. The markers then end at 166 at the
    // latest, 8 before the count at 174. A deep or narrow row can make this negative, hence the
    // clamp to 0 below.
    const qreal room = box.right() - trailingInset - badgeWidth - 8 - titleLeft - markersWidth;
    const QString title = metrics.elidedText(qs(row_.title), Qt::ElideRight, std::max<qreal>(room, 0));
    painter.setFont(body);
    painter.setPen(ink);
    // Measured after eliding, so the markers sit right behind the text as drawn.
    const qreal titleWidth = metrics.horizontalAdvance(title);
    painter.drawText(QRectF(titleLeft, box.top(), titleWidth + 1, box.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     title);
    paintMarkers(painter, titleLeft + titleWidth, centerY);
}

void SidebarItemRow::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && onPick) {
        // Calls a copy, so that the running function stays alive even if the callback leads to
        // onPick being replaced. The pick happens on the press, not on the release.
        const auto pick = onPick;
        pick(row_);
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void SidebarItemRow::contextMenuEvent(QContextMenuEvent* event) {
    if (!onMenu) return;
    const auto menu = onMenu;
    menu(row_, event->globalPos());
    event->accept();
}

bool SidebarItemRow::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        // Both sizes are checked because setRow may have changed the markers since the last paint
        // filled the rectangles.
        for (std::size_t i = 0; i < markerRects_.size() && i < row_.markers.size(); ++i) {
            // Widens the target: the 7 by 7 dot answers in an area 11 wide and 15 high. Neighbors
            // lie 4 apart, so adding 2 on each side makes their areas meet without overlapping.
            if (markerRects_[i].adjusted(-2, -4, 2, 4).contains(help->pos())) {
                QToolTip::showText(help->globalPos(), plainToolTip(qs(row_.markers[i].label)), this);
                return true;
            }
        }
        QToolTip::hideText();
        // An ignored help event goes on to the parent widget, which may have help text of its own.
        event->ignore();
        return true;
    }
    return QWidget::event(event);
}

}  // namespace vevu
