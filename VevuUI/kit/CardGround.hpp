// A card's ground (its surface, washes over it and its border), drawn into
// a picture kept per size, pixel ratio and colours and then copied. Filled
// and stroked anew on every paint, a card's antialiased outline goes through
// the raster engine's span fills, which split a tall shape across the
// application's thread pool and wait for it, so every frame of a scrolled
// list of cards would wait on other threads.
#pragma once

#include <QColor>
#include <QPixmap>
#include <QSize>

#include <vector>

namespace vevu {

struct CardGround {
    QColor surface;
    std::vector<QColor> washes;  // filled over the surface in order
    QColor border;
    double borderWidth = 1;
};

// The ground in a card of `size` at the pixel ratio, with the card radius.
[[nodiscard]] QPixmap cardGroundPicture(const CardGround& ground, QSize size, qreal ratio);

}  // namespace vevu
