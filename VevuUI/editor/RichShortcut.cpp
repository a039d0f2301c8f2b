#include "editor/RichShortcut.hpp"

#include <QKeyEvent>

#include <algorithm>
#include <optional>
#include <vector>

namespace vevu {

namespace {

[[nodiscard]] std::vector<RichShortcut> makeShortcuts() {
    const auto mark = RichAction::markAction;
    const auto block = RichAction::blockAction;
    return {
        {"Bold", mark(RichMark::bold), "b", false, false},
        {"Italic", mark(RichMark::italic), "i", false, false},
        {"Underline", mark(RichMark::underline), "u", false, false},
        {"Strikethrough", mark(RichMark::strike), "x", true, false},
        {"Code", mark(RichMark::code), "e", false, false},
        {"Link\u2026", RichAction::link(), "k", false, false},
        {"Heading", block(RichBlockChoice::heading(2)), "2", false, true},
        {"Subheading", block(RichBlockChoice::heading(3)), "3", false, true},
        {"Bulleted List", block(RichBlockChoice::bulletList()), "8", true, false},
        {"Numbered List", block(RichBlockChoice::orderedList()), "7", true, false},
        {"Quote", block(RichBlockChoice::quote()), "b", true, false},
        {"Code Block", block(RichBlockChoice::codeBlock()), "c", false, true},
        {"Divider", RichAction::rule(), "", false, false},
    };
}

// The digit of a key on the top row, read from where the key sits rather
// than from what it types, so that the symbol a layout puts on a shifted
// digit ("*" over the 8 of a US layout) still stands for the digit. Linux
// reports that row as the scan codes 10 ("1") to 19 ("0"), the kernel's
// codes plus 8, under X11 and Wayland alike.
[[nodiscard]] std::optional<Qt::Key> topRowDigit(const QKeyEvent& event) {
    constexpr quint32 oneKey = 10;
    constexpr quint32 zeroKey = 19;
    const quint32 code = event.nativeScanCode();
    if (code < oneKey || code > zeroKey) return std::nullopt;
    if (code == zeroKey) return Qt::Key_0;
    return static_cast<Qt::Key>(static_cast<int>(Qt::Key_1) + static_cast<int>(code - oneKey));
}

[[nodiscard]] bool isDigit(int key) { return key >= Qt::Key_0 && key <= Qt::Key_9; }

}  // namespace

QKeySequence RichShortcut::keySequence() const {
    if (key.size() != 1) return {};
    Qt::KeyboardModifiers modifiers = Qt::ControlModifier;
    if (shift) modifiers |= Qt::ShiftModifier;
    if (option) modifiers |= Qt::AltModifier;
    // Qt's codes of letters and digits are their upper-case ASCII values.
    const char upper = key[0] >= 'a' && key[0] <= 'z' ? static_cast<char>(key[0] - 'a' + 'A') : key[0];
    return QKeySequence(QKeyCombination(modifiers, static_cast<Qt::Key>(upper)));
}

const std::vector<RichShortcut>& RichShortcut::all() {
    static const std::vector<RichShortcut> shortcuts = makeShortcuts();
    return shortcuts;
}

const RichShortcut* RichShortcut::withTitle(std::string_view title) {
    const auto& shortcuts = all();
    const auto found = std::find_if(shortcuts.begin(), shortcuts.end(),
                                    [title](const RichShortcut& shortcut) { return shortcut.title == title; });
    return found == shortcuts.end() ? nullptr : &*found;
}

// With Shift held, a digit key reports the symbol it types: the key's digit
// is tried as well, as Qt's own shortcut map does for menu shortcuts.
const RichShortcut* RichShortcut::matching(const QKeyEvent& event) {
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    std::vector<QKeySequence> pressed{QKeySequence(QKeyCombination(modifiers, static_cast<Qt::Key>(event.key())))};
    if (modifiers.testFlag(Qt::ShiftModifier) && !isDigit(event.key())) {
        if (const std::optional<Qt::Key> digit = topRowDigit(event)) {
            pressed.emplace_back(QKeyCombination(modifiers, *digit));
        }
    }
    const auto& shortcuts = all();
    const auto found = std::find_if(shortcuts.begin(), shortcuts.end(), [&pressed](const RichShortcut& shortcut) {
        return !shortcut.key.empty() &&
               std::find(pressed.begin(), pressed.end(), shortcut.keySequence()) != pressed.end();
    });
    return found == shortcuts.end() ? nullptr : &*found;
}

}  // namespace vevu
