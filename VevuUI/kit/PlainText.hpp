// Text from data is shown as typed, never read as markup or as a mnemonic.
//  - Labels: the kit's TextLabel, or a QLabel set to Qt::PlainText (QLabel's
//    detection would render a note titled "<img src=…>" as HTML).
//  - Buttons, check boxes, radio buttons, menu items and group titles: the
//    text through mnemonicSafe, or Qt reads "R&D" as "RD" with Alt+D.
//  - Tool tips: the text through plainToolTip.
#pragma once

#include <QString>

class QWidget;

namespace vevu {

// Doubles every "&" so that Qt shows each one and makes no shortcut.
[[nodiscard]] QString mnemonicSafe(const QString& text);

// The text as a tool tip that shows it as typed.
[[nodiscard]] QString plainToolTip(const QString& text);
void setPlainToolTip(QWidget& widget, const QString& text);

}  // namespace vevu
