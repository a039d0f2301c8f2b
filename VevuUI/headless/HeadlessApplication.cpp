/*
 * Pins the locale, style and font once the application object exists, after HermeticEnvironment
 * has prepared the variables Qt reads at startup.
 */
#include "headless/HeadlessApplication.hpp"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLocale>
#include <QStyleFactory>

#include <stdexcept>

#include "kit/FontSize.hpp"

namespace vevu {

HeadlessApplication::HeadlessApplication(int& argc, char** argv) : app_(argc, argv) {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QFont font(QString::fromLatin1(pinnedFontFamily));
    setFontPixelSize(font, pinnedFontSize);
    // A QFont keeps the requested name even when another family is substituted; QFontInfo reports
    // the family actually matched.
    if (QFontInfo(font).family() != QLatin1String(pinnedFontFamily)) {
        throw std::runtime_error(std::string("the font ") + pinnedFontFamily + " is not installed");
    }
    QApplication::setFont(font);
}

}  // namespace vevu
