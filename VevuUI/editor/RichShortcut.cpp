#include "editor/RichShortcut.hpp"

#include <QKeyEvent>

#include <algorithm>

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

const RichShortcut* RichShortcut::matching(const QKeyEvent& event) {
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    const QKeySequence pressed(QKeyCombination(modifiers, static_cast<Qt::Key>(event.key())));
    const auto& shortcuts = all();
    const auto found = std::find_if(shortcuts.begin(), shortcuts.end(), [&pressed](const RichShortcut& shortcut) {
        return !shortcut.key.empty() && shortcut.keySequence() == pressed;
    });
    return found == shortcuts.end() ? nullptr : &*found;
}

}  // namespace vevu
