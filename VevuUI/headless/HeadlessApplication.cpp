#include "headless/HeadlessApplication.hpp"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLocale>
#include <QStyleFactory>

#include <stdexcept>

#include "kit/FontSize.hpp"

namespace vevu {

HeadlessApplication::Platform::Platform() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The desktop's theme, scaling and font resolution stay out of the picture.
    for (const char* name : {"QT_QPA_PLATFORMTHEME", "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_FONT_DPI"}) {
        qunsetenv(name);
    }
}

HeadlessApplication::HeadlessApplication(int& argc, char** argv) : app_(argc, argv) {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QFont font(QString::fromLatin1(pinnedFontFamily));
    setFontPixelSize(font, pinnedFontSize);
    if (QFontInfo(font).family() != QLatin1String(pinnedFontFamily)) {
        throw std::runtime_error(std::string("the font ") + pinnedFontFamily + " is not installed");
    }
    QApplication::setFont(font);
}

}  // namespace vevu
