// The mention being typed at the caret: finding it after every pass,
// moving the highlight of its list, dismissing the list and replacing the
// token with a chosen mention.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <utility>

#include "catalog/MentionCatalog.hpp"
#include "editor/MentionInsertion.hpp"
#include "editor/RichTextController.hpp"
#include "editor/RichTextView.hpp"

namespace vevu {

namespace {

[[nodiscard]] std::optional<std::string> keyOf(const std::optional<ComposerToken>& token) {
    if (!token) return std::nullopt;
    return RichTextController::mentionKey(*token);
}

}  // namespace

std::string RichTextController::mentionKey(const ComposerToken& token) {
    return std::string(rawValue(token.kind)) + ":" + std::to_string(token.start) + ":" + token.query;
}

std::optional<ComposerToken> RichTextController::mentionToken() const {
    if (!caretToken_ || mentionKey(*caretToken_) == mentionDismissed_) return std::nullopt;
    return caretToken_;
}

std::vector<MentionChoice> RichTextController::currentMentionChoices() const {
    const std::optional<ComposerToken> token = mentionToken();
    if (!token || !mentionChoices) return {};
    return mentionChoices(*token);
}

void RichTextController::dismissMention() {
    if (const std::optional<ComposerToken> token = mentionToken()) setMentionDismissed(mentionKey(*token));
}

void RichTextController::insertMention(const MentionChoice& choice) {
    const std::optional<ComposerToken> token = mentionToken();
    if (!token || !view_) return;
    history_.endTyping();
    edit([&token, &choice](RichEditor& editor) { insertMentionText(editor, *token, choice.insertSlug); });
    // A token still at the caret (no gap was added) keeps its list closed.
    if (caretToken_) setMentionDismissed(mentionKey(*caretToken_));
    setMentionSelection(0);
    if (view_) view_->setFocus(Qt::OtherFocusReason);
}

void RichTextController::refreshMention(bool edited) {
    std::optional<ComposerToken> token;
    const bool codeHere = state_.block.kind() == RichBlock::Kind::code || state_.marks.contains(RichMark::code);
    if (view_ && mentionChoices && selection_.empty() && !view_->hasMarkedText() && !codeHere) {
        // The token lies before the caret, and so do the characters read
        // here: where the last keystroke left the text open, nothing moves.
        token = MentionCatalog::token(text_.characters({0, selection_.location}),
                                      static_cast<std::int64_t>(std::min<std::size_t>(selection_.location, INT64_MAX)));
    }
    if (edited) {
        setMentionSelection(0);
        setMentionDismissed(std::nullopt);
    } else if (keyOf(token) != keyOf(caretToken_)) {
        setMentionSelection(0);
    }
    setCaretToken(token);
    if (token && view_) setMentionCaret(view_->caretRect());
}

void RichTextController::moveMentionSelection(int step, std::size_t count) {
    if (count == 0) return;
    const std::size_t current = std::min(static_cast<std::size_t>(std::max(mentionSelection_, 0)), count - 1);
    const std::size_t next = step < 0 ? (current + count - 1) % count : (current + 1) % count;
    setMentionSelection(static_cast<int>(std::min<std::size_t>(next, INT_MAX)));
}

void RichTextController::setCaretToken(std::optional<ComposerToken> token) {
    if (token == caretToken_) return;
    caretToken_ = std::move(token);
    emit mentionTokenChanged();
}

void RichTextController::setMentionDismissed(std::optional<std::string> key) {
    if (key == mentionDismissed_) return;
    mentionDismissed_ = std::move(key);
    emit mentionTokenChanged();
}

void RichTextController::setMentionCaret(QRectF caret) {
    if (caret == mentionCaret_) return;
    mentionCaret_ = caret;
    emit mentionCaretChanged();
}

}  // namespace vevu
