/*
 * Paints the card background in two steps: the colours are chosen from the selected state and
 * turned into a picture, then the focus ring is stroked on top when the card has the keyboard
 * focus.
 */
#include "Vevu/screens/todos/TodoCardFrame.hpp"

#include <QPainter>
#include <QWidget>

#include "kit/CardGround.hpp"
#include "kit/Colors.hpp"
#include "kit/Shapes.hpp"
#include "kit/VevuMetrics.hpp"

namespace vevu {

namespace {

CardGround groundOf(const QWidget& card, bool selected) {
    const QColor tint = roleColor(selected ? ColorRole::accent : ColorRole::primary, card);
    CardGround ground{.surface = roleColor(ColorRole::surface, card), .washes = {}, .border = {}, .borderWidth = 1};
    if (selected) {
        ground.washes.push_back(withOpacity(tint, 0.08));
        ground.border = withOpacity(tint, 0.7);
        ground.borderWidth = 1.5;
    } else {
        ground.border = withOpacity(tint, 0.08);
    }
    return ground;
}

}  // namespace

void paintTodoCardFrame(QWidget& card, bool selected) {
    QPainter painter(&card);
    painter.drawPixmap(0, 0, cardGroundPicture(groundOf(card, selected), card.size(), card.devicePixelRatioF()));
    if (card.hasFocus()) {
        painter.setRenderHint(QPainter::Antialiasing);
        // The ring's path lies one pixel inside the card and its radius shrinks by the same one,
        // so the curves stay parallel: a 300 by 80 card gets a 298 by 78 ring.
        strokeBorder(painter, QRectF(card.rect()).adjusted(1, 1, -1, -1), VevuMetrics::cardRadius - 1,
                     VevuMetrics::focusRingWidth, card.palette().color(QPalette::Highlight));
    }
}

}  // namespace vevu
