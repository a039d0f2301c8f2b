/*
 * Draws and operates one row from the OrganizerRow it was last given. setRow stores that row and
 * asks for the updates it calls for; the size hints, the painting and the accessible facts are
 * then each worked out afresh from row_ and the current font, with no measurements kept between
 * calls. Pointer, keyboard and assistive input meet in two places: click(), and askForMenu, which
 * hands the row to the owner's callback. The height in sizeHint and the text block in paintEvent
 * use the same line heights and gap, so a change to one needs the same change in the other.
 */
#include "Vevu/screens/organizer/OrganizerRowButton.hpp"

#include <QAccessibleActionInterface>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "kit/BrainMarkArt.hpp"
#include "kit/Colors.hpp"
#include "kit/Shapes.hpp"
#include "kit/TextStyles.hpp"
#include "kit/VevuMetrics.hpp"
#include "kit/WidgetAppearance.hpp"

namespace vevu {
namespace {

constexpr qreal sideInset = 8;
constexpr qreal verticalPadding = 6;
constexpr qreal gap = 10;
constexpr qreal lineGap = 2;
constexpr qreal markSize = 18;
constexpr qreal minimumSpacer = 8;
constexpr qreal badgeSidePadding = 6;
constexpr qreal badgeTopPadding = 2;
constexpr qreal badgeGap = 6;
constexpr float badgeFillOpacity = 0.12F;

[[nodiscard]] QString qs(const std::string& text) { return QString::fromStdString(text); }

[[nodiscard]] QFont badgeFont(const QFont& base) {
    QFont font = textStyleFont(TextStyle::caption2, base);
    font.setWeight(QFont::DemiBold);
    return font;
}

}  // namespace

OrganizerRowButton::OrganizerRowButton(QWidget* parent) : QAbstractButton(parent) {
    setFocusPolicy(Qt::StrongFocus);
    // Has Qt repaint the widget when the pointer enters or leaves, which the underMouse() fill in
    // paintEvent depends on.
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// An equal row returns at once, so handing the same row over again costs neither a repaint nor an
// announcement. The height changes only when the path line comes or goes: from depth 0 to 1 the
// row gets taller, from 1 to 2 it just shifts its content.
void OrganizerRowButton::setRow(const OrganizerRow& row) {
    if (row == row_) return;
    // Both comparisons need the old row, so they come before the assignment. The announcement
    // waits until the end, when accessibleFacts already answers with the new label.
    const bool renamed = organizerRowLabel(row) != organizerRowLabel(row_);
    const bool reshaped = (row.depth > 0) != (row_.depth > 0);
    row_ = row;
    setAccessibleDescription(row_.kind == OrganizerRow::Kind::brain ? QStringLiteral("Edit this brain")
                                                                    : QStringLiteral("Edit this tag"));
    if (reshaped) updateGeometry();
    update();
    if (renamed) announceNameChange(*this);
}

// At depth 2 this is 8 + 2 * 18 = 44.
int OrganizerRowButton::leadingInset() const { return static_cast<int>(sideInset) + organizerIndent(row_.depth); }

// The taller of the text block and the mark, plus the padding above and below, rounded up so that
// a fractional font height is not cut. With a body line of 17, a caption of 13 and a mark of 18, a
// top-level row is 18 + 12 = 30 high and a nested one 17 + 2 + 13 + 12 = 44.
QSize OrganizerRowButton::sizeHint() const {
    const QFontMetricsF body(textStyleFont(TextStyle::body, font()));
    qreal lines = body.height();
    if (row_.depth > 0) lines += lineGap + QFontMetricsF(textStyleFont(TextStyle::caption, font())).height();
    const qreal mark = scaledToTextStyle(markSize, TextStyle::body, font());
    return {320, static_cast<int>(std::ceil(std::max(lines, mark) + 2 * verticalPadding))};
}

// Keeps 80 points for content whatever the indent: at depth 1 the minimum is 26 + 80 = 106 wide.
QSize OrganizerRowButton::minimumSizeHint() const { return {leadingInset() + 80, sizeHint().height()}; }

// Depth counts from 0 but the spoken level from 1, so a row at depth 1 reads "level 2".
AccessibleFacts OrganizerRowButton::accessibleFacts() const {
    return AccessibleFacts{
        .role = QAccessible::Button,
        .name = qs(organizerRowLabel(row_)),
        .value = QStringLiteral("level %1").arg(static_cast<qulonglong>(row_.depth) + 1),
        .actions = {QAccessibleActionInterface::pressAction(), QAccessibleActionInterface::showMenuAction()},
    };
}

// A press goes through click(), so it reaches the same clicked() handlers as the mouse. The menu
// has no pointer position to go by and is asked for at the bottom of the row, where its content
// starts.
void OrganizerRowButton::performAccessibleAction(const QString& name) {
    if (name == QAccessibleActionInterface::pressAction()) click();
    if (name == QAccessibleActionInterface::showMenuAction()) askForMenu(mapToGlobal(QPoint(leadingInset(), height())));
}

// The callback receives row_ itself by reference. If it leads to a setRow, the reference then
// shows the new row, so a callback that needs the old one afterwards has to copy it first.
void OrganizerRowButton::askForMenu(QPoint globalPosition) {
    if (onMenu) onMenu(row_, globalPosition);
}

// Only a mouse request carries a useful pointer position; one from the keyboard is placed under
// the row's content instead. Accepting the event keeps it from going on to the parent widget.
void OrganizerRowButton::contextMenuEvent(QContextMenuEvent* event) {
    const QPoint at = event->reason() == QContextMenuEvent::Mouse ? event->globalPos()
                                                                  : mapToGlobal(QPoint(leadingInset(), height()));
    askForMenu(at);
    event->accept();
}

void OrganizerRowButton::keyPressEvent(QKeyEvent* event) {
    // Enter on the keypad arrives with KeypadModifier set, as the arrow keys do on macOS. Dropping
    // that flag lets them pass the NoModifier tests below.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    if (key == Qt::Key_Menu || (key == Qt::Key_F10 && modifiers == Qt::ShiftModifier)) {
        askForMenu(mapToGlobal(QPoint(leadingInset(), height())));
        return;
    }
    // Without an onStep the arrows fall through to QAbstractButton's own handling.
    if (modifiers == Qt::NoModifier && (key == Qt::Key_Up || key == Qt::Key_Down) && onStep) {
        onStep(key == Qt::Key_Up ? -1 : 1);
        return;
    }
    // Space is not handled here: QAbstractButton presses on key down and clicks on release.
    if (modifiers == Qt::NoModifier && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void OrganizerRowButton::changeEvent(QEvent* event) {
    // The row's height comes from the font, so the layout has to ask for the size again.
    if (event->type() == QEvent::FontChange) updateGeometry();
    QAbstractButton::changeEvent(event);
}

// Has to add up the same widths and gaps as paintBadges, because paintEvent reserves this much
// room before drawing. Two brain badges with words 40 and 50 wide take (40 + 12) + 6 + (50 + 12) =
// 120; on a tag row, without capsules, they would take 96.
qreal OrganizerRowButton::badgesWidth() const {
    const QFontMetricsF metrics(badgeFont(font()));
    qreal width = 0;
    for (const std::string& badge : row_.badges) {
        if (width > 0) width += badgeGap;
        width += metrics.horizontalAdvance(qs(badge));
        if (row_.kind == OrganizerRow::Kind::brain) width += 2 * badgeSidePadding;
    }
    return width;
}

// The returned x lies one badgeGap past the last badge, or at `left` when there are none.
qreal OrganizerRowButton::paintBadges(QPainter& painter, qreal left, qreal centerY) const {
    const QFont font = badgeFont(this->font());
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    const bool capsules = row_.kind == OrganizerRow::Kind::brain;
    const QColor ink = roleColor(capsules ? ColorRole::forest : ColorRole::secondary, *this);
    QColor fill = roleColor(ColorRole::forest, *this);
    fill.setAlphaF(badgeFillOpacity);
    qreal x = left;
    for (const std::string& badge : row_.badges) {
        const QString word = qs(badge);
        const qreal padding = capsules ? badgeSidePadding : 0;
        // Centred on centerY: with a text height of 12 the box starts 8 above it and is 16 high.
        const QRectF box(x, centerY - metrics.height() / 2 - badgeTopPadding,
                         metrics.horizontalAdvance(word) + 2 * padding, metrics.height() + 2 * badgeTopPadding);
        if (capsules) painter.fillPath(capsuleShape(box), fill);
        painter.setPen(ink);
        painter.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, word);
        x = box.right() + badgeGap;
    }
    return x;
}

// Works inwards from both edges: the mark or "#" from the left, the count from the right, then the
// full width of the badges. The names are measured last because they alone give way when the row
// is narrow.
void OrganizerRowButton::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect());
    if (isDown() || underMouse()) {
        QColor hover = roleColor(ColorRole::quaternaryFill, *this);
        painter.fillPath(roundedShape(box.adjusted(2, 1, -2, -1), VevuMetrics::focusRingRadius), hover);
    }
    const qreal centerY = box.center().y();
    qreal x = leadingInset();

    const qreal mark = scaledToTextStyle(markSize, TextStyle::body, font());
    const QRectF square(x, centerY - mark / 2, mark, mark);
    const QFont body = textStyleFont(TextStyle::body, font());
    // Asks for the brain itself rather than the kind: a default-constructed row has the kind brain
    // but holds none, and takes the "#" branch.
    if (row_.brain) {
        paintBrainMark(painter, square, BrainMarkLook::of(*row_.brain), appearanceOf(*this));
        x = square.right() + gap;
    } else {
        painter.setFont(body);
        painter.setPen(roleColor(ColorRole::accentText, *this));
        const qreal hashWidth = QFontMetricsF(body).horizontalAdvance(QStringLiteral("#"));
        painter.drawText(QRectF(x, box.top(), hashWidth, box.height()), Qt::AlignVCenter | Qt::AlignLeft,
                         QStringLiteral("#"));
        x += hashWidth + gap;
    }

    // The count at the trailing edge, then the room the names may take.
    const QFont digits = monospacedFont(TextStyle::body, font());
    const QString count = QString::number(static_cast<qulonglong>(row_.count));
    const qreal countWidth = QFontMetricsF(digits).horizontalAdvance(count);
    const qreal countLeft = box.right() - sideInset - countWidth;
    painter.setFont(digits);
    painter.setPen(roleColor(ColorRole::secondary, *this));
    painter.drawText(QRectF(countLeft, box.top(), countWidth, box.height()), Qt::AlignVCenter | Qt::AlignRight, count);

    const qreal badges = badgesWidth();
    // In a top-level brain row 320 wide, with a count 10 wide, a mark of 18 and badges of 52,
    // countLeft is 302 and x is 36, which leaves 302 - 8 - 36 - (52 + 10) = 196. The floor of 0
    // covers rows too narrow for even the fixed parts.
    const qreal room = std::max<qreal>(0, countLeft - minimumSpacer - x - (badges > 0 ? badges + gap : 0));

    const QFontMetricsF bodyMetrics(body);
    const QString name = qs(row_.name());
    const QString path = qs(row_.pathLabel);
    const QFont caption = textStyleFont(TextStyle::caption, font());
    const QFontMetricsF captionMetrics(caption);
    qreal namesWidth = bodyMetrics.horizontalAdvance(name);
    if (row_.depth > 0) namesWidth = std::max(namesWidth, captionMetrics.horizontalAdvance(path));
    // The wider of name and path sets the width, so the badges follow the text directly and clear
    // both lines. Once the room runs out, the longer text is elided.
    namesWidth = std::min(namesWidth, room);

    qreal lines = bodyMetrics.height();
    if (row_.depth > 0) lines += lineGap + captionMetrics.height();
    // Centres name and path as one block, so a nested row's name sits above the middle while the
    // mark, the count and the badges stay on it.
    const qreal top = centerY - lines / 2;
    painter.setFont(body);
    painter.setPen(roleColor(ColorRole::primary, *this));
    painter.drawText(QRectF(x, top, namesWidth, bodyMetrics.height()), Qt::AlignVCenter | Qt::AlignLeft,
                     bodyMetrics.elidedText(name, Qt::ElideRight, namesWidth));
    if (row_.depth > 0) {
        painter.setFont(caption);
        painter.setPen(roleColor(ColorRole::secondary, *this));
        painter.drawText(QRectF(x, top + bodyMetrics.height() + lineGap, namesWidth, captionMetrics.height()),
                         Qt::AlignVCenter | Qt::AlignLeft, captionMetrics.elidedText(path, Qt::ElideRight, namesWidth));
    }
    if (badges > 0) paintBadges(painter, x + namesWidth + gap, centerY);

    // Drawn last so that nothing in the row covers the ring.
    if (hasFocus())
        strokeBorder(painter, box, VevuMetrics::focusRingRadius, VevuMetrics::focusRingWidth,
                     palette().color(QPalette::Highlight));
}

}  // namespace vevu
