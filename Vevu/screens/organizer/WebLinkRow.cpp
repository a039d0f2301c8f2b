/*
 * Paints a link row as a single button: the two icons are drawn by hand in paintEvent, and the
 * title is a child label placed by a layout. The layout's side margins keep the title clear of the
 * icons, so the two have to be changed together. setTitle feeds both the label and the button's
 * accessible name.
 */
#include "Vevu/screens/organizer/WebLinkRow.hpp"

#include <QHBoxLayout>
#include <QPainter>

#include "kit/AccessibilityHidden.hpp"
#include "kit/Colors.hpp"
#include "kit/Icons.hpp"
#include "kit/TextLabel.hpp"

namespace vevu {

namespace {

constexpr int iconRoom = 26;
constexpr int arrowRoom = 20;
constexpr int rowPadding = 4;

}  // namespace

WebLinkRow::WebLinkRow(const QString& icon, QWidget* parent)
    : QAbstractButton(parent),
      icon_(icon),
      title_(new TextLabel(QString(), TextStyle::body, ColorRole::primary, this)) {
    title_->setLineLimit(1);
    // Lets clicks on the title reach the button underneath.
    title_->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The button already carries the title as its accessible name, so a screen reader would
    // otherwise meet it twice.
    hideFromAccessibility(*title_);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(iconRoom, rowPadding, arrowRoom, rowPadding);
    row->addWidget(title_, 1, Qt::AlignVCenter);
}

void WebLinkRow::setTitle(const QString& title) {
    title_->setText(title);
    setAccessibleName(title);
}

void WebLinkRow::setHint(const QString& hint) { setAccessibleDescription(hint); }

QSize WebLinkRow::sizeHint() const { return layout()->sizeHint(); }

void WebLinkRow::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // One fill serves both keyboard focus and a press.
    if (hasFocus() || isDown()) painter.fillRect(rect(), roleColor(ColorRole::quaternaryFill, *this));
    const qreal side = iconSide(font());
    drawIcon(painter, QRectF(0, (height() - side) / 2, side, side), icon_, roleColor(ColorRole::accent, *this));
    drawIcon(painter, QRectF(width() - side, (height() - side) / 2, side, side), QStringLiteral("arrow.up.right"),
             roleColor(ColorRole::secondary, *this));
}

}  // namespace vevu
