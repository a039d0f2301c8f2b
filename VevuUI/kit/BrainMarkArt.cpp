/*
 * Draws a brain's mark as a tinted rounded tile carrying a symbol, the triforce or greyed text, or
 * as a plain disc when the emoji text is empty. paintBrainMark() fits a square and asks
 * brainTilePixmap() for the tile, which comes from QPixmapCache or is made by renderTile() and
 * stored there. Edges are in logical units and pixel counts are device pixels; each image carries
 * its ratio so that painters work in logical units. The shared pixmap cache ties this code to the
 * GUI thread.
 */
#include "kit/BrainMarkArt.hpp"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QPixmapCache>

#include <algorithm>
#include <string>

#include "kit/CachedDiscs.hpp"
#include "kit/Colors.hpp"
#include "kit/DevicePixels.hpp"
#include "kit/EmojiTone.hpp"
#include "kit/FontSize.hpp"
#include "kit/Icons.hpp"
#include "kit/OkLabMix.hpp"
#include "kit/Shapes.hpp"
#include "kit/Triforce.hpp"
#include "kit/VevuPalette.hpp"
#include "model/Brain.hpp"
#include "platform/text/Graphemes.hpp"

namespace vevu {

namespace {

// These two words, matched exactly, pick a drawn mark; other text, Code with a capital included,
// is laid out as characters.
const QString codeMark = QStringLiteral("code");
const QString triforceMark = QStringLiteral("triforce");
const QString codeSymbol = QStringLiteral("chevron.left.forwardslash.chevron.right");
const QString emojiFamily = QStringLiteral("Noto Color Emoji");

// Fractions apply to the tile's edge: 20 gives a corner radius of 5.6, a code symbol of 9.6, a
// triforce of 12.4 and an emoji font of 12. The two line widths do not scale with the tile.
constexpr double cornerFraction = 0.28;
constexpr double edgeWidth = 1;
constexpr double codeSymbolFraction = 0.48;
constexpr double triforceFraction = 0.62;
constexpr double triforceLineWidth = 1.3;
constexpr double emojiFontFraction = 0.6;
constexpr double markTowardWhite = 0.45;
// More characters than any tile can show side by side: at 0.6 of the tile's
// edge even the narrowest letters overflow it well before this many, so a
// long text is cut here before it is laid out, keeping the cost of a mark
// bounded whatever the emoji holds.
constexpr std::size_t shownCharacterLimit = 32;

// Appearance and ratio are needed beside colour and pixels: opacities and blending differ between
// light and dark, and 40 pixels are an edge of 40 at ratio 1 but 20 at ratio 2, with a border
// twice as many pixels wide. The emoji goes last because its length and content are free.
[[nodiscard]] QString cacheKey(const QColor& base, const QString& emoji, int pixels, Appearance appearance,
                               qreal ratio) {
    return QStringLiteral("vevu.brainTile/%1/%2/%3/%4/")
               .arg(base.rgba(), 8, 16, QLatin1Char('0'))
               .arg(pixels)
               .arg(appearance == Appearance::dark ? QLatin1Char('d') : QLatin1Char('l'))
               .arg(ratio) +
           emoji;
}

// The start of a text that can show on a tile, with an ellipsis when cut.
[[nodiscard]] QString shownStart(const QString& text) {
    const std::u16string_view whole(reinterpret_cast<const char16_t*>(text.utf16()),
                                    static_cast<std::size_t>(text.size()));
    const std::u16string start = text::graphemePrefix(whole, shownCharacterLimit);
    // Equal lengths mean nothing was cut: 32 characters come back unchanged, 33 as the first 32
    // and an ellipsis.
    if (start.size() == whole.size()) return text;
    return QString::fromUtf16(start.data(), static_cast<qsizetype>(start.size())) + QChar(0x2026);
}

// The emoji (or any other text) greyed, on a transparent layer the size of
// the tile: as plain text centred in the tile, cut with an ellipsis where it
// is wider.
[[nodiscard]] QImage tonedEmoji(const QString& emoji, int pixels, qreal ratio, double side, Appearance appearance) {
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QFont font;
    font.setFamilies({emojiFamily});
    setFontPixelSize(font, emojiFontFraction * side);
    const QRectF frame(0, 0, side, side);
    {
        // The block ends the painter before toneEmoji() works on the image.
        QPainter painter(&image);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
        painter.setFont(font);
        painter.setPen(roleColor(ColorRole::primary, appearance));
        const QString shown = QFontMetricsF(font).elidedText(shownStart(emoji), Qt::ElideRight, side);
        painter.drawText(frame, Qt::AlignCenter | Qt::TextSingleLine, shown);
    }
    toneEmoji(image, emojiToneSteps(appearance));
    return image;
}

void paintTriforce(QPainter& painter, const QRectF& tile, const QColor& color) {
    const double side = triforceFraction * tile.width();
    QRectF frame(0, 0, side, side);
    frame.moveCenter(tile.center());
    QPen pen(color, triforceLineWidth, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin);
    pen.setMiterLimit(10);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(Triforce::path(frame));
}

[[nodiscard]] QImage renderTile(const BrainMarkLook& look, int pixels, qreal ratio, Appearance appearance) {
    // Recomputed from whole pixels, so it can differ from the requested edge: 23 pixels at ratio
    // 1.5 give 15.33.
    const double side = pixels / ratio;
    const QRectF tile(0, 0, side, side);
    const QColor base = brainBaseColor(look, appearance);
    QImage layer(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(ratio);
    layer.fill(Qt::transparent);
    QPainter painter(&layer);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(roundedShape(tile, cornerFraction * side), withOpacity(base, brainTileOpacity(appearance)));
    strokeBorder(painter, tile, cornerFraction * side, edgeWidth, withOpacity(base, brainEdgeOpacity(appearance)));
    if (look.emoji == codeMark) {
        QRectF square(0, 0, codeSymbolFraction * side, codeSymbolFraction * side);
        square.moveCenter(tile.center());
        drawIcon(painter, square, codeSymbol, brainMarkColor(base, appearance));
    } else if (look.emoji == triforceMark) {
        paintTriforce(painter, tile, brainMarkColor(base, appearance));
    } else {
        // Multiply darkens the tile under the greyed emoji and Screen lightens it, while
        // transparent pixels leave it as it is.
        painter.setCompositionMode(appearance == Appearance::dark ? QPainter::CompositionMode_Screen
                                                                  : QPainter::CompositionMode_Multiply);
        painter.drawImage(QPointF(0, 0), tonedEmoji(look.emoji, pixels, ratio, side, appearance));
    }
    return layer;
}

}  // namespace

BrainMarkLook BrainMarkLook::of(std::string_view color, std::optional<std::string_view> emoji) {
    BrainMarkLook look;
    look.color = colorFromHexString(color);
    // fromUtf8 copies the bytes, so the look may outlive the view it was made from.
    if (emoji) look.emoji = QString::fromUtf8(emoji->data(), static_cast<qsizetype>(emoji->size()));
    return look;
}

BrainMarkLook BrainMarkLook::of(const Brain& brain) {
    if (!brain.emoji) return of(brain.color, std::nullopt);
    return of(brain.color, std::string_view(*brain.emoji));
}

// Infinity comes back as maxBrainMarkSize, so the images made from the result stay bounded.
double clampedBrainMarkSize(double size) {
    if (!(size > 0)) return 0;  // negative, zero or not a number
    return std::min(size, maxBrainMarkSize);
}

QColor brainBaseColor(const BrainMarkLook& look, Appearance appearance) {
    return look.color.value_or(swatchColor(VevuPalette::forest, appearance));
}

// The mark lies on a tile tinted with the same base; in dark mode the mix toward white sets it
// apart.
QColor brainMarkColor(const QColor& base, Appearance appearance) {
    if (appearance == Appearance::light) return base;
    return mixedInOkLab(base, Qt::white, markTowardWhite);
}

double brainTileOpacity(Appearance appearance) { return appearance == Appearance::dark ? 0.55 : 0.3; }

// Above the tile's opacity in both appearances, so the border shows against a fill of the same
// colour.
double brainEdgeOpacity(Appearance appearance) { return appearance == Appearance::dark ? 0.85 : 0.55; }

QPixmap brainTilePixmap(const BrainMarkLook& look, double side, Appearance appearance, qreal ratio) {
    const std::optional<int> pixels = devicePixels(clampedBrainMarkSize(side), ratio);
    // The null pixmap tells the caller that there is no tile to draw.
    if (!pixels || look.emoji.isEmpty()) return {};
    const QString key = cacheKey(brainBaseColor(look, appearance), look.emoji, *pixels, appearance, ratio);
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap)) return pixmap;
    pixmap = QPixmap::fromImage(renderTile(look, *pixels, ratio, appearance));
    pixmap.setDevicePixelRatio(ratio);
    // The cache may drop or refuse an entry; the local copy is returned either way.
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

void paintBrainMark(QPainter& painter, const QRectF& square, const BrainMarkLook& look, Appearance appearance) {
    // A 100 by 20 area gives an edge of 20, centred.
    const double side = clampedBrainMarkSize(std::min(square.width(), square.height()));
    if (side <= 0) return;
    QRectF frame(0, 0, side, side);
    frame.moveCenter(square.center());
    if (look.emoji.isEmpty()) {
        QRectF dot(0, 0, side / 2, side / 2);
        dot.moveCenter(frame.center());
        paintDisc(painter, dot, brainBaseColor(look, appearance));
        return;
    }
    const qreal ratio = deviceScale(painter);
    const QPixmap tile = brainTilePixmap(look, side, appearance, ratio);
    if (tile.isNull()) return;
    // A tile rounded to whole pixels is scaled smoothly to the frame; one
    // that fits it exactly is copied as it is (smoothing would only cost).
    const bool exact = tile.width() == side * ratio;
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, !exact);
    // The frame is in logical units, the source rectangle in the tile's own pixels.
    painter.drawPixmap(frame, tile, QRectF(tile.rect()));
    painter.restore();
}

}  // namespace vevu
