// Makes the whole application follow the desktop's light or dark choice: the
// dark or the light application palette of the kit, or the platform's own
// palette when the desktop states no preference. Without a portal the
// platform palette stays. The app makes one at start, on the session bus.
#pragma once

#include <QObject>
#include <QPalette>

#include "desktop/ColorSchemeReader.hpp"

namespace vevu {

class AppearanceFollower : public QObject {
public:
    // Keeps the application palette of this moment as the platform's own.
    explicit AppearanceFollower(const QDBusConnection& bus, QObject* parent = nullptr);

    void start();

    [[nodiscard]] const ColorSchemeReader& reader() const { return *reader_; }

private:
    void apply(DesktopColorScheme scheme);

    ColorSchemeReader* reader_;
    QPalette platformPalette_;
};

}  // namespace vevu
