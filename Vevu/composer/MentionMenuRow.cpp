/*
 * Paints one suggestion as a button, with the label at the leading edge and the slug path, or a
 * mark while highlighted, at the trailing edge. The menu sets the highlight, which changes the
 * colours, the trailing text and the state told to assistive tools. A click runs the given
 * callback through callSoon. The row keeps no index and knows nothing of its neighbours.
 */
#include "Vevu/composer/MentionMenuRow.hpp"

#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>

#include <algorithm>
#include <cmath>

#include "Vevu/composer/MentionMenuText.hpp"
#include "kit/CallSoon.hpp"
#include "kit/ColorRole.hpp"
#include "kit/Colors.hpp"
#include "kit/Shapes.hpp"
#include "kit/TextStyles.hpp"
#include "kit/Utf8Text.hpp"

namespace vevu {
namespace {

constexpr double selectedMarkOpacity = 0.8;
// The slug column never takes more than this share of the text's room.
constexpr qreal slugShare = 0.45;

}  // namespace

MentionMenuRow::MentionMenuRow(QString label, QString slugPath, std::function<void()> pick, QWidget* parent)
    : QAbstractButton(parent), label_(std::move(label)), slugPath_(std::move(slugPath)), pick_(std::move(pick)) {
    setFixedHeight(height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The field keeps the keyboard while the menu shows.
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QAbstractButton::clicked, this, [this] {
        // Put off until the click has been handled, because a pick may make the menu replace its
        // rows, this one included.
        if (pick_) callSoon(*this, pick_);
    });
}

void MentionMenuRow::setHighlighted(bool highlighted) {
    // The menu sets this on every row whenever the selection moves, so unchanged rows stop here
    // and neither repaint nor announce anything.
    if (highlighted_ == highlighted) return;
    highlighted_ = highlighted;
    announceStateChange(*this, [] {
        QAccessible::State changed;
        changed.selected = true;
        return changed;
    }());
    update();
}

QString MentionMenuRow::trailingText() const {
    return highlighted_ ? toQString(mention_menu_text::selectedMark) : slugPath_;
}

QFont MentionMenuRow::rowFont() const { return textStyleFont(TextStyle::callout, font()); }

// Measures the slug path even while the mark is shown, so the wanted width does not change with
// the highlight.
QSize MentionMenuRow::sizeHint() const {
    const QFontMetricsF metrics(rowFont());
    const qreal width =
        2 * horizontalPadding + metrics.horizontalAdvance(label_) + spacing + metrics.horizontalAdvance(slugPath_);
    return {static_cast<int>(std::ceil(width)), height};
}

AccessibleFacts MentionMenuRow::accessibleFacts() const {
    // The slug path even while the row shows "↩".
    return {QAccessible::Button, label_ + QStringLiteral(", ") + slugPath_, true, highlighted_};
}

void MentionMenuRow::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (highlighted_) painter.fillPath(roundedShape(rect(), cornerRadius), roleColor(ColorRole::accentFill, *this));

    const QFontMetricsF metrics(rowFont());
    const qreal room = std::max<qreal>(0, width() - 2 * horizontalPadding);
    const QString trailing = trailingText();
    // The trailing text takes its natural width up to 45 percent of the room, and the label gets
    // the rest less the spacing. With a room of 200, a path 120 wide is cut to 90, while one 40
    // wide keeps its 40.
    const qreal trailingWidth = std::min(metrics.horizontalAdvance(trailing), room * slugShare);
    // Held at zero, as a very narrow row would otherwise give the label a negative width.
    const qreal labelWidth = std::max<qreal>(0, room - trailingWidth - spacing);
    const qreal top = (height - metrics.height()) / 2;
    const QRectF labelRect(horizontalPadding, top, labelWidth, metrics.height());
    const QRectF trailingRect(width() - horizontalPadding - trailingWidth, top, trailingWidth, metrics.height());

    painter.setFont(rowFont());
    const QColor white = roleColor(ColorRole::white, *this);
    painter.setPen(highlighted_ ? white : roleColor(ColorRole::label, *this));
    const auto flags = Qt::AlignVCenter | Qt::TextSingleLine;
    // The rectangles are laid out for left-to-right text; visualRect mirrors them within the row
    // when the layout runs the other way. Text that does not fit loses its end.
    painter.drawText(QStyle::visualRect(layoutDirection(), rect(), labelRect.toAlignedRect()), flags | Qt::AlignLeading,
                     metrics.elidedText(label_, Qt::ElideRight, labelRect.width()));
    painter.setPen(highlighted_ ? withOpacity(white, selectedMarkOpacity)
                                : roleColor(ColorRole::secondaryLabel, *this));
    // Elided in the middle, so both the start and the end of a long path stay readable.
    painter.drawText(QStyle::visualRect(layoutDirection(), rect(), trailingRect.toAlignedRect()),
                     flags | Qt::AlignTrailing, metrics.elidedText(trailing, Qt::ElideMiddle, trailingRect.width()));
}

}  // namespace vevu
