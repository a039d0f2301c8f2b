// Which keys the capture field takes away from ordinary typing: the ones
// that drive the open mention menu and the ones that submit. The rules are
// tried top to bottom; only Shift and Ctrl matter among the modifiers, and
// Return and keypad Enter are the same key.
//
//   menu open   Up / Down             move the highlight by -1 / +1
//               Return without Shift  pick the highlighted row
//               Tab                   pick the highlighted row
//   Return submits
//               Return without Shift  submit
//   otherwise   Ctrl+Return           submit
//
// Every other key, Shift+Return (without submit on Return) and plain Return
// included, is typing: the text view handles it.
#pragma once

#include <Qt>

namespace vevu {

enum class CaptureKeyCommand { typing, mentionUp, mentionDown, pickMention, submit };

struct CaptureKeyState {
    bool menuConsumesEnter = false;
    bool returnVevus = true;
};

[[nodiscard]] CaptureKeyCommand captureKeyCommand(CaptureKeyState state, int key, Qt::KeyboardModifiers modifiers);

}  // namespace vevu
