#include "kit/FontSize.hpp"

#include <QFont>
#include <QGuiApplication>
#include <QScreen>

namespace vevu {

namespace {

constexpr double pointsPerInch = 72;
constexpr double fallbackDpi = 96;

// Qt turns points into pixels with the logical resolution of the screen.
[[nodiscard]] double logicalDpi() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->logicalDotsPerInchY() : fallbackDpi;
}

}  // namespace

void setFontPixelSize(QFont& font, double pixels) { font.setPointSizeF(pixels * pointsPerInch / logicalDpi()); }

double fontPixelSize(const QFont& font) {
    if (font.pixelSize() > 0) return font.pixelSize();
    return font.pointSizeF() * logicalDpi() / pointsPerInch;
}

}  // namespace vevu
