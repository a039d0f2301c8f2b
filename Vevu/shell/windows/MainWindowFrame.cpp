/*
 * Carries the main window's geometry from one run to the next through the settings store. save()
 * writes four integers; restore() reads them back through usable(), which drops malformed values
 * and frames that touch no current screen. When nothing usable is found, the window keeps the
 * geometry it had.
 */
#include "Vevu/shell/windows/MainWindowFrame.hpp"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <vector>

#include "storage/SettingsStore.hpp"

namespace vevu::MainWindowFrame {

namespace {

// Larger than any desktop; a bigger number is a damaged value, not a frame.
constexpr int largestExtent = 1 << 20;

bool inRange(int value) { return value > -largestExtent && value < largestExtent; }

std::optional<QRect> stored(const SettingsStore& settings) {
    // The integer reading refuses fractions and values outside int.
    const auto values = settings.get<std::vector<int>>(settingsKey);
    if (!values || values->size() != 4) return std::nullopt;
    const int x = (*values)[0], y = (*values)[1], width = (*values)[2], height = (*values)[3];
    // Below these limits x + width stays under 2^21, so the rectangle's int arithmetic cannot
    // overflow. [100, 50, 0, 700] is refused for its width.
    if (!inRange(x) || !inRange(y) || width <= 0 || height <= 0 || width >= largestExtent || height >= largestExtent) {
        return std::nullopt;
    }
    return QRect(x, y, width, height);
}

QList<QRect> availableScreenAreas() {
    QList<QRect> areas;
    for (const QScreen* screen : QGuiApplication::screens()) areas.push_back(screen->availableGeometry());
    return areas;
}

// The prefix also matches variants such as "wayland-egl".
bool compositorPlacesWindows() { return QGuiApplication::platformName().startsWith("wayland"); }

}  // namespace

std::optional<QRect> usable(const SettingsStore& settings, const QList<QRect>& screens) {
    const auto frame = stored(settings);
    if (!frame) return std::nullopt;
    for (const QRect& screen : screens) {
        // Any overlap is enough, and the frame is returned as stored, not moved fully onto the
        // screen.
        if (screen.intersects(*frame)) return frame;
    }
    return std::nullopt;
}

void restore(QWidget& window, const SettingsStore& settings) {
    const auto frame = usable(settings, availableScreenAreas());
    if (!frame) return;
    if (compositorPlacesWindows()) {
        window.resize(frame->size());
    } else {
        window.setGeometry(*frame);
    }
}

void save(const QWidget& window, SettingsStore& settings) {
    const QRect frame = window.isMaximized() || window.isFullScreen() ? window.normalGeometry() : window.geometry();
    // An empty frame is not written, so the one stored earlier stays.
    if (!frame.isValid()) return;
    settings.set(settingsKey, std::vector<int>{frame.x(), frame.y(), frame.width(), frame.height()});
}

}  // namespace vevu::MainWindowFrame
