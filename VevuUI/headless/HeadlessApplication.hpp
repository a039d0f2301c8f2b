// A Qt application that needs no display and looks the same on every
// machine: the gallery, the UI tests and the UI benchmarks start with one.
//  - the hermetic environment (HermeticEnvironment.hpp): the offscreen
//    platform unless QT_QPA_PLATFORM names another, the project's own fonts,
//    a private HOME, none of the desktop's settings;
//  - QLocale en_US;
//  - the Fusion style and the pinned application font, DejaVu Sans at 13
//    pixels (the size at which text styles have their nominal sizes), so that
//    size hints and pictures do not depend on the desktop's settings.
// It needs no X server, no session bus and nothing in HOME.
#pragma once

#include <QApplication>

#include "headless/HermeticEnvironment.hpp"

namespace vevu {

// The family and pixel size every headless program pins.
inline constexpr const char* pinnedFontFamily = "DejaVu Sans";
inline constexpr double pinnedFontSize = 13;

class HeadlessApplication {
public:
    // Throws std::runtime_error when the pinned font is not installed.
    HeadlessApplication(int& argc, char** argv);

    [[nodiscard]] QApplication& app() { return app_; }

private:
    // Made before the application object exists, ended after it.
    HermeticEnvironment environment_;
    QApplication app_;
};

}  // namespace vevu
