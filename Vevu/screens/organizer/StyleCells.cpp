/*
 * Paints the two kinds of style cell and gives each its accessible name, which the constructors
 * pass to ChoiceCell. Both paint the same way: the content centred in the cell, then the sign of
 * being checked, then the focus outline in the margin left around the content. A mark cell also
 * holds the colour its mark is previewed on, and setColor repaints it when that changes.
 */
#include "Vevu/screens/organizer/StyleCells.hpp"

#include <QPainter>

#include <cmath>
#include <utility>

#include "Vevu/screens/organizer/BrainEditorFacts.hpp"
#include "kit/BrainMarkArt.hpp"
#include "kit/Colors.hpp"
#include "kit/Icons.hpp"
#include "kit/Shapes.hpp"
#include "kit/TextStyles.hpp"
#include "kit/WidgetAppearance.hpp"

namespace vevu {

namespace {

// 28 in all: the 24 circle and 2 on each side, the room the focus outline takes in paintEvent.
constexpr int swatchCell = ColorSwatch::diameter + 4;
constexpr qreal checkSide = 12;
constexpr qreal markRadius = 8;
constexpr qreal ringWidth = 2;

}  // namespace

ColorSwatch::ColorSwatch(std::string hex, int position, int count, QWidget* parent)
    : ChoiceCell(nameFor(position, count), QSize(swatchCell, swatchCell), parent), hex_(std::move(hex)) {}

QString ColorSwatch::nameFor(int position, int count) {
    return QStringLiteral("Color ") + QString::number(position) + QStringLiteral(" of ") + QString::number(count);
}

void ColorSwatch::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QRectF circle(0, 0, diameter, diameter);
    circle.moveCenter(QRectF(rect()).center());
    // A hex string that does not parse is painted in forest, so the swatch is never left blank.
    const QColor fill = colorFromHexString(hex_).value_or(roleColor(ColorRole::forest, *this));
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawEllipse(circle);
    if (isChecked()) {
        QRectF check(0, 0, checkSide, checkSide);
        check.moveCenter(circle.center());
        drawIcon(painter, check, QStringLiteral("checkmark"), roleColor(ColorRole::white, *this));
    }
    // The circle grown by 2 on each side is 28 wide, and a radius of 14 makes its outline round.
    paintFocus(painter, circle.adjusted(-2, -2, 2, 2), (diameter + 4) / 2.0);
}

// The base class is initialised before mark_, so nameFor reads the mark before it is moved from.
MarkCell::MarkCell(std::optional<std::string> mark, QWidget* parent)
    : ChoiceCell(nameFor(mark), QSize(side + 4, side + 4), parent), mark_(std::move(mark)) {}

QString MarkCell::nameFor(const std::optional<std::string>& mark) {
    if (!mark || mark->empty()) return brain_editor_text::noMark;
    if (*mark == "triforce") return QStringLiteral("Triangles mark");
    if (*mark == "code") return QStringLiteral("Code mark");
    return QString::fromStdString(*mark);
}

void MarkCell::setColor(const std::string& hex) {
    if (hex == color_) return;
    color_ = hex;
    // The cell without a mark paints no colour, so it stores the new one and skips the repaint.
    if (mark_) update();
}

void MarkCell::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QRectF frame(0, 0, side, side);
    frame.moveCenter(QRectF(rect()).center());
    if (mark_) {
        // The mark grows with the text size, while the frame around it stays at 32.
        const double edge = scaledToTextStyle(markSize, TextStyle::body, font());
        QRectF square(0, 0, edge, edge);
        square.moveCenter(frame.center());
        paintBrainMark(painter, square, BrainMarkLook::of(color_, *mark_), appearanceOf(*this));
    } else {
        painter.setFont(textStyleFont(TextStyle::caption2, font()));
        painter.setPen(roleColor(ColorRole::secondary, *this));
        painter.drawText(frame, Qt::AlignCenter, brain_editor_text::noMarkCell);
    }
    if (isChecked()) strokeBorder(painter, frame, markRadius, ringWidth, roleColor(ColorRole::forest, *this));
    paintFocus(painter, frame.adjusted(-2, -2, 2, 2), markRadius + 2);
}

}  // namespace vevu
