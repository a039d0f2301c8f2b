// The foot of a sheet that edits in place and has nothing to confirm: a
// divider and a "Done" button, the sheet's default, that closes it.
#pragma once

#include <QString>

class QDialog;
class QPushButton;
class QVBoxLayout;

namespace vevu {

inline constexpr int doneBarPadding = 12;
inline const QString doneBarTitle = QStringLiteral("Done");

// Adds the divider and the bar to the end of the sheet's column; the button
// accepts the sheet.
QPushButton* addDoneBar(QDialog& sheet, QVBoxLayout& column);

}  // namespace vevu
