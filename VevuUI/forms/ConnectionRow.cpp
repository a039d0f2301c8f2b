/*
 * Builds a connection's row as a button whose three texts are child labels and whose background
 * and chevron are painted by hand. The texts and the accessible name are taken from the token
 * once, in the constructor, so the row does not follow later changes to the token.
 */
#include "forms/ConnectionRow.hpp"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "kit/AccessibilityHidden.hpp"
#include "kit/Colors.hpp"
#include "kit/Icons.hpp"
#include "kit/TextLabel.hpp"
#include "platform/time/DateFormat.hpp"

namespace vevu {

namespace {

// The right margin the layout leaves for the chevron, which is painted and so unknown to the
// layout.
constexpr int chevronRoom = 16;

}  // namespace

ConnectionRow::ConnectionRow(const MCPToken& token, const CardMoment& moment, QWidget* parent)
    : QAbstractButton(parent),
      title_(new TextLabel(title(token), TextStyle::body, ColorRole::primary, this)),
      day_(new TextLabel(day(token, moment), TextStyle::footnote, ColorRole::secondary, this)),
      access_(new TextLabel(access(token), TextStyle::body, ColorRole::secondary, this)) {
    title_->setLineLimit(1);
    // Clicks have to pass through the labels to reach the button. They are hidden from assistive
    // technology because the button's own name, set below, already joins their texts.
    for (TextLabel* label : {title_, day_, access_}) {
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        hideFromAccessibility(*label);
    }
    setAccessibleName(title_->text() + QStringLiteral(", ") + day_->text() + QStringLiteral(", ") + access_->text());
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);

    auto* lines = new QVBoxLayout;
    lines->setSpacing(2);
    lines->addWidget(title_);
    lines->addWidget(day_);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, chevronRoom, 0);
    layout->addLayout(lines, 1);
    layout->addWidget(access_, 0, Qt::AlignVCenter);
}

QString ConnectionRow::title(const MCPToken& token) {
    return token.label.empty() ? QStringLiteral("Connection") : QString::fromStdString(token.label);
}

QString ConnectionRow::day(const MCPToken& token, const CardMoment& moment) {
    return QString::fromStdString(
        time::formatStyles(token.createdAt, time::FormatStyle::mediumStyle, time::FormatStyle::none, moment.calendar));
}

QString ConnectionRow::access(const MCPToken& token) {
    return token.writes() ? QStringLiteral("Write") : QStringLiteral("Read-only");
}

QSize ConnectionRow::sizeHint() const { return layout()->sizeHint(); }

// QAbstractButton draws nothing itself. The child labels are painted after this, so the fill for
// focus or a press lies behind their text.
void ConnectionRow::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    if (hasFocus() || isDown()) {
        painter.fillRect(rect(), roleColor(ColorRole::quaternaryFill, *this));
    }
    const QFont font = this->font();
    const qreal side = iconSide(font);
    // Flush with the right edge and centred in height: a side of 12 in a 200 by 40 row starts at
    // 188, 14.
    const QRectF square(width() - side, (height() - side) / 2, side, side);
    drawIcon(painter, square, QStringLiteral("chevron.right"), roleColor(ColorRole::tertiary, *this));
}

}  // namespace vevu
