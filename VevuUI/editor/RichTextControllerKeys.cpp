// Key commands: the mention list takes its keys first; Return, Backspace,
// Tab and Shift+Tab then get the block handling of lists, quotes, code
// blocks and headings, and whatever is not handled is left to the view.
#include <algorithm>

#include "editor/RichTextController.hpp"
#include "editor/RichTextView.hpp"

namespace vevu {

// False hands the key back to RichTextView::keyPressEvent, which starts a line for Return and
// leaves other keys to Qt. During a composition the keys belong to the input method, so nothing is
// taken here.
bool RichTextController::handleKey(RichKey key) {
    if (!view_ || view_->hasMarkedText()) return false;
    if (handleMentionKey(key)) return true;
    switch (key) {
        // These mean something to the mention list alone; past it they move the caret or go to Qt.
        case RichKey::up:
        case RichKey::down:
        case RichKey::escape: return false;
        case RichKey::newline:
        case RichKey::backspace:
        case RichKey::tab:
        case RichKey::backtab: return runKey(key);
    }
    return false;
}

bool RichTextController::handleMentionKey(RichKey key) {
    const std::optional<ComposerToken> token = mentionToken();
    if (!token) return false;
    // Tested before the choices are fetched, so Escape dismisses the token even when nothing
    // matches it.
    if (key == RichKey::escape) {
        setMentionDismissed(mentionKey(*token));
        return true;
    }
    const std::vector<MentionChoice> choices = currentMentionChoices();
    // With no row to insert, Return and Tab keep their block handling.
    if (choices.empty()) return false;
    switch (key) {
        case RichKey::newline:
        case RichKey::tab: {
            // The list may have shrunk since the highlight was set: row 4 of 3 choices becomes row
            // 2, and a negative row becomes 0.
            const auto row = static_cast<std::size_t>(std::max(mentionSelection_, 0));
            insertMention(choices[std::min(row, choices.size() - 1)]);
            return true;
        }
        case RichKey::up: moveMentionSelection(-1, choices.size()); return true;
        case RichKey::down: moveMentionSelection(1, choices.size()); return true;
        case RichKey::backspace:
        case RichKey::backtab:
        case RichKey::escape: return false;
    }
    return false;
}

bool RichTextController::runKey(RichKey key) {
    return editWhen([key](RichEditor& editor) {
        switch (key) {
            case RichKey::newline: return editor.handleReturn();
            case RichKey::backspace: return editor.handleBackspace();
            // Outside a list indent() isn't tried, and Tab goes back to the view.
            case RichKey::tab: return editor.state().block.isList() && editor.indent();
            case RichKey::backtab: return editor.outdent();
            case RichKey::up:
            case RichKey::down:
            case RichKey::escape: return false;
        }
        return false;
    });
}

}  // namespace vevu
