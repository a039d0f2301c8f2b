#include "Vevu/shell/MenuBarPip.hpp"

#include <QPainter>
#include <QPixmap>

#include <array>

#include "kit/PipShapes.hpp"

namespace vevu::MenuBarPip {
namespace {

// One pixmap per size trays ask for; strokes are in grid units so the
// figure keeps its weight at every size.
QPixmap drawn(int side, bool open) {
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    const QRectF grid = pipFitted(QRectF(0, 0, side, side).adjusted(1, 1, -1, -1));
    const qreal unit = grid.width() / 68.0;
    const QColor ink(Qt::black);
    if (open) {
        // A filled body with its eyes cut out of it.
        fillPip(painter, PipBody{.extended = true}.path(grid), ink);
        painter.setCompositionMode(QPainter::CompositionMode_Clear);
        fillPip(painter, PipEyes{.radius = 4.2}.path(grid), ink);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    } else {
        strokePip(painter, PipBodyOutline{}.path(grid), ink, 5 * unit, Qt::RoundCap, Qt::RoundJoin);
        fillPip(painter, PipEyes{.radius = 4.2}.path(grid), ink);
    }
    strokePip(painter, PipTuft{}.path(grid), ink, 5 * unit, Qt::RoundCap, Qt::RoundJoin);
    return pixmap;
}

}  // namespace

QIcon icon(bool open) {
    QIcon icon;
    for (const int side : std::array{16, 22, 24, 32, 48, 64}) icon.addPixmap(drawn(side, open));
    icon.setIsMask(true);
    return icon;
}

}  // namespace vevu::MenuBarPip
