// How a brain's mark is drawn, for the BrainMark widget and for anything that
// paints a mark inside itself (a brain chip). Without an emoji the mark is a
// dot of half the size in the brain's colour. With one it is a rounded tile
// in that colour, a 1-point inner edge and, chosen by the emoji's exact text,
// the code symbol ("code"), the triforce ("triforce") or the emoji itself,
// greyed and blended into the tile. Tile and mark are drawn in a layer of
// their own, so the blend mixes only with the tile beneath, and finished
// tiles are cached.
#pragma once

#include <QColor>
#include <QPixmap>
#include <QRectF>
#include <QString>

#include <optional>
#include <string_view>

#include "kit/Appearance.hpp"

class QPainter;

namespace vevu {

struct Brain;

struct BrainMarkLook {
    std::optional<QColor> color;  // nothing when the brain's colour text does not parse
    QString emoji;                // empty: no emoji, the dot

    // A brain's colour text and emoji; an empty emoji counts as none.
    static BrainMarkLook of(std::string_view color, std::optional<std::string_view> emoji);
    static BrainMarkLook of(const Brain& brain);
};

// The largest mark, in points: a larger, negative or undefined size is
// brought into 0…maxBrainMarkSize before anything is measured or drawn.
inline constexpr double maxBrainMarkSize = 256;
[[nodiscard]] double clampedBrainMarkSize(double size);

// The brain's colour, or forest when its text does not parse.
[[nodiscard]] QColor brainBaseColor(const BrainMarkLook& look, Appearance appearance);

// The colour of a drawn mark on the tile: the base colour mixed 45 % toward
// white in OKLab in dark, the base colour itself in light.
[[nodiscard]] QColor brainMarkColor(const QColor& base, Appearance appearance);

// Tile opacities by appearance.
[[nodiscard]] double brainTileOpacity(Appearance appearance);
[[nodiscard]] double brainEdgeOpacity(Appearance appearance);

// The finished tile (tile, edge and mark) `side` points square at a device
// pixel ratio, cached by colour, emoji, device size, appearance and ratio.
// Null for a look without an emoji, or a size or ratio that gives no pixel.
[[nodiscard]] QPixmap brainTilePixmap(const BrainMarkLook& look, double side, Appearance appearance, qreal ratio);

// Paints the mark in the square (its shorter side, centred) at the painter's
// device scale.
void paintBrainMark(QPainter& painter, const QRectF& square, const BrainMarkLook& look, Appearance appearance);

}  // namespace vevu
