// Text dropped on the editor. A drag inside the editor moves (or copies)
// a piece of the editor text itself, so it keeps its marks, links and
// blocks; text dragged in from elsewhere comes in plain, like a paste. Both
// are one edit pass and one undo step: the removal at the source and the
// insertion at the drop are never taken apart as typing, which would give
// everything between them the typing attributes.
#include <algorithm>
#include <string>

#include "editor/DroppedFragment.hpp"
#include "editor/RichTextController.hpp"
#include "editor/RichTextView.hpp"
#include "platform/text/Graphemes.hpp"
#include "platform/text/Utf.hpp"

namespace vevu {

namespace {

// The caret at the drop, out of list markers, with the typing attributes of
// its place, as a click there would leave it.
std::size_t placeDropCaret(RichEditor& editor, std::size_t at) {
    editor.selection = editor.snapped({std::min(at, editor.text().length()), 0});
    editor.refreshTyping(false);
    return editor.selection.location;
}

}  // namespace

void RichTextController::dropFragment(TextRange dragged, std::size_t at, bool move) {
    if (!view_) return;
    history_.endTyping();
    (void)editWhen([dragged, at, move](RichEditor& editor) {
        const TextRange source = dragged.clamped(editor.text().length());
        std::size_t target = std::min(at, editor.text().length());
        // Dropped back onto itself, a moved piece stays where it is.
        if (source.empty() || (move && target >= source.location && target <= source.end())) return false;
        const AttributedText fragment = editor.text().substring(source);
        if (move) {
            editor.replace(source, AttributedText());
            if (target > source.end()) target -= source.length;
        }
        const std::size_t landing = placeDropCaret(editor, target);
        const TextRange paragraph = editor.paragraph(landing);
        const Landing where{editor.block(paragraph).encoded(), landing > editor.contentStart(paragraph),
                            landing < paragraph.end()};
        editor.replace({landing, 0}, landedFragment(fragment, where));
        editor.selection = {landing + fragment.length(), 0};
        editor.normalize();
        editor.refreshTyping(false);
        return true;
    });
}

void RichTextController::dropText(std::u16string_view dropped, std::size_t at) {
    if (!view_ || dropped.empty()) return;
    history_.endTyping();
    edit([dropped, at](RichEditor& editor) {
        const std::size_t landing = placeDropCaret(editor, at);
        editor.replace({landing, 0}, dropped, editor.typing);
        editor.selection = {landing + dropped.size(), 0};
        editor.normalize();
        // As for typed text, the input rules look at one character only.
        if (text::graphemeCount(dropped) == 1) (void)editor.applyInputRules(text::toUtf8(dropped));
    });
}

}  // namespace vevu
