/*
 * Turns each scheme the reader reports into a palette for the whole application. The platform's
 * palette has to be saved in the constructor, before any apply(), because setPalette() replaces
 * what QApplication::palette() returns.
 */
#include "desktop/AppearanceFollower.hpp"

#include <QApplication>

#include "kit/WidgetAppearance.hpp"

namespace vevu {

AppearanceFollower::AppearanceFollower(const QDBusConnection& bus, QObject* parent)
    : QObject(parent), reader_(new ColorSchemeReader(bus, this)), platformPalette_(QApplication::palette()) {
    connect(reader_, &ColorSchemeReader::schemeChanged, this, [this](DesktopColorScheme scheme) { apply(scheme); });
}

void AppearanceFollower::start() { reader_->start(); }

void AppearanceFollower::apply(DesktopColorScheme scheme) {
    switch (scheme) {
        case DesktopColorScheme::dark: QApplication::setPalette(appearancePalette(Appearance::dark)); return;
        case DesktopColorScheme::light: QApplication::setPalette(appearancePalette(Appearance::light)); return;
        // Going from dark to no preference brings the saved palette back.
        case DesktopColorScheme::noPreference: QApplication::setPalette(platformPalette_); return;
    }
}

}  // namespace vevu
