/*
 * Turns one flag into a checklist line's icon, colour and accessible value. The constructor and
 * setMet both go through showMet, so the three change together.
 */
#include "forms/Rule.hpp"

namespace vevu {

Rule::Rule(bool met, const QString& text, QWidget* parent)
    : IconLabel(QString(), text, TextStyle::footnote, parent), met_(met) {
    showMet();
}

void Rule::setMet(bool met) {
    if (met == met_) return;
    met_ = met;
    showMet();
}

void Rule::showMet() {
    const ColorRole color = met_ ? ColorRole::forest : ColorRole::secondary;
    setIcon(met_ ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle"), color);
    setTextColor(color);
    setAccessibleValue(met_ ? QStringLiteral("Done") : QStringLiteral("Not yet"));
}

}  // namespace vevu
