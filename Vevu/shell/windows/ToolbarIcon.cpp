/*
 * Renders a kit symbol at two pixel ratios into one QIcon, tinted with the secondary colour for
 * the given widget. If neither rendering yields a pixmap, the returned icon is null.
 */
#include "Vevu/shell/windows/ToolbarIcon.hpp"

#include <QPixmap>
#include <QString>
#include <QWidget>

#include "kit/ColorRole.hpp"
#include "kit/Colors.hpp"
#include "kit/Icons.hpp"

namespace vevu {

namespace {
// The side of a toolbar symbol, in points.
constexpr qreal symbolSide = 18;
}  // namespace

QIcon toolbarIcon(const QString& symbol, const QWidget& shownIn) {
    QIcon icon;
    const QColor tint = roleColor(ColorRole::secondary, shownIn);
    for (const qreal ratio : {1.0, 2.0}) {
        const QPixmap pixmap = iconPixmap(symbol, symbolSide, tint, ratio);
        if (!pixmap.isNull()) icon.addPixmap(pixmap);
    }
    return icon;
}

}  // namespace vevu
