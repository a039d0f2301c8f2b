#include "kit/PlainText.hpp"

#include <QTextDocument>
#include <QWidget>

namespace vevu {

QString mnemonicSafe(const QString& text) {
    QString safe = text;
    return safe.replace(QLatin1Char('&'), QLatin1String("&&"));
}

QString plainToolTip(const QString& text) {
    // Qt decides per tool tip whether it is rich text; an escaped paragraph
    // always is, and shows the characters as they were.
    return text.isEmpty() ? QString() : Qt::convertFromPlainText(text, Qt::WhiteSpacePre);
}

void setPlainToolTip(QWidget& widget, const QString& text) { widget.setToolTip(plainToolTip(text)); }

}  // namespace vevu
