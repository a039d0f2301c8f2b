// A key combination as help texts and tooltips name it, in Qt's native
// shortcut text between parentheses: "(Ctrl+Shift+Return)", "(Ctrl+S)" for
// QKeySequence::Save.
#pragma once

#include <QKeySequence>
#include <QString>

namespace vevu {

[[nodiscard]] inline QString keyHint(const QKeySequence& keys) {
    return QStringLiteral("(") + keys.toString(QKeySequence::NativeText) + QStringLiteral(")");
}

}  // namespace vevu
