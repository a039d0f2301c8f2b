#include "Vevu/screens/common/EmptyLine.hpp"

#include <QSizePolicy>

namespace vevu {

EmptyLine::EmptyLine(const QString& text, QWidget* parent)
    : TextLabel(text, TextStyle::callout, ColorRole::secondary, parent) {
    setObjectName(QStringLiteral("EmptyLine"));
    // As wide as offered; never lower than the wrapped text (a box layout
    // gives a height-for-width item at least that height).
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

}  // namespace vevu
