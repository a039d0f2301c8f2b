/*
 * Maps a key, its modifiers and two flags to a command, keeping no state between calls. With the
 * menu open its rules are asked first, and a key they leave as typing still goes on to the submit
 * rules.
 */
#include "Vevu/composer/CaptureFieldKeys.hpp"

namespace vevu {
namespace {

bool isReturn(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

CaptureKeyCommand menuCommand(int key, bool shift) {
    if (key == Qt::Key_Up) return CaptureKeyCommand::mentionUp;
    if (key == Qt::Key_Down) return CaptureKeyCommand::mentionDown;
    if (isReturn(key) && !shift) return CaptureKeyCommand::pickMention;
    // Shift+Tab arrives as Backtab; any modifiers pick.
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) return CaptureKeyCommand::pickMention;
    return CaptureKeyCommand::typing;
}

}  // namespace

CaptureKeyCommand captureKeyCommand(CaptureKeyState state, int key, Qt::KeyboardModifiers modifiers) {
    const bool shift = modifiers.testFlag(Qt::ShiftModifier);
    const bool ctrl = modifiers.testFlag(Qt::ControlModifier);
    if (state.menuConsumesEnter) {
        // Shift+Return falls through to the submit rules below.
        if (const CaptureKeyCommand command = menuCommand(key, shift); command != CaptureKeyCommand::typing)
            return command;
    }
    if (!isReturn(key)) return CaptureKeyCommand::typing;
    // Ctrl is not consulted here, so Ctrl+Return submits as well. Ctrl+Shift+Return is typing in
    // this case, but submits in the one below, which ignores Shift.
    if (state.returnVevus) return shift ? CaptureKeyCommand::typing : CaptureKeyCommand::submit;
    return ctrl ? CaptureKeyCommand::submit : CaptureKeyCommand::typing;
}

}  // namespace vevu
