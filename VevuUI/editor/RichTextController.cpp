#include "editor/RichTextController.hpp"

#include <QTextCursor>

#include <utility>

#include "editor/RichStyle.hpp"
#include "editor/RichTextView.hpp"
#include "editor/StyledText.hpp"
#include "kit/WidgetAppearance.hpp"
#include "platform/ids/Uuid.hpp"
#include "platform/text/Graphemes.hpp"
#include "platform/text/Utf.hpp"
#include "richtext/AttributedToDoc.hpp"
#include "richtext/DocToAttributed.hpp"

namespace vevu {

namespace {

// Sets a flag for the life of a scope and puts back what it was.
class FlagScope {
public:
    explicit FlagScope(bool& flag) : flag_(flag), was_(std::exchange(flag, true)) {}
    ~FlagScope() { flag_ = was_; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& flag_;
    bool was_;
};

// The typed text when it is exactly one character, the one the input rules
// look at.
[[nodiscard]] std::optional<std::string> oneCharacter(std::u16string_view inserted) {
    if (inserted.empty()) return std::nullopt;
    // One unit outside the surrogates is one character; a typed key mostly
    // is one, and the break rules need not be asked.
    const bool oneUnit = inserted.size() == 1 && (inserted[0] < 0xD800 || inserted[0] > 0xDFFF);
    if (!oneUnit && text::graphemeCount(inserted) != 1) return std::nullopt;
    return text::toUtf8(inserted);
}

}  // namespace

RichTextController::RichTextController(QObject* parent) : QObject(parent), history_(text_) {
    connect(&history_, &RichUndoHistory::canUndoChanged, this, &RichTextController::canUndoChanged);
    connect(&history_, &RichUndoHistory::canRedoChanged, this, &RichTextController::canRedoChanged);
}

RichTextController::~RichTextController() = default;

void RichTextController::setLinkDraft(std::optional<RichLinkDraft> draft) {
    if (draft == linkDraft_) return;
    linkDraft_ = std::move(draft);
    emit linkDraftChanged();
}

// ---- Text ----------------------------------------------------------------

void RichTextController::load(const TipTapDoc& document) {
    RichTextModel::LoadedText loaded = RichTextModel::loaded(document);
    text_ = std::move(loaded.text);
    textChanged();
    // An empty last paragraph has no characters to hold its block.
    typing_ = Attributes{{AttributeKey::vevuBlock, loaded.emptyEndBlock.encoded()}};
    unsettled_ = Unsettled::nothing();
    const StyledText pass = restyle();
    FlagScope applying(applying_);
    history_.clear();
    changePending_ = false;
    RichEditor editor = makeEditor();
    editor.selection = editor.snapped({0, 0});
    editor.refreshTyping(true);
    selection_ = editor.selection;
    if (view_) view_->mirror().show(text_, pass);
    settled_ = text_;
    finish(editor, false);
}

const TipTapDoc& RichTextController::document() const {
    if (!document_) document_ = RichTextModel::doc(text_);
    return *document_;
}

RichEditor RichTextController::makeEditor() {
    RichEditor editor(text_, selection_, typing_);
    editor.unsettled = unsettled_;
    return editor;
}

StyledText RichTextController::restyle() {
    textChanged();
    StyledText pass = RichStyle::restyle(text_);
    // An object character the pass took the attachment key from may now be
    // one the repair pass deletes.
    for (const TextRange& range : pass.strippedAttachments) unsettled_.restyled(range);
    return pass;
}

void RichTextController::attach(RichTextView& view) {
    view_ = &view;
    const StyledText pass = restyle();
    FlagScope applying(applying_);
    changePending_ = false;
    view.mirror().show(text_, pass);
    settled_ = text_;
    RichEditor editor = makeEditor();
    editor.selection = editor.snapped({0, 0});
    editor.refreshTyping(true);
    finish(editor, false);
}

// ---- Commands --------------------------------------------------------------

void RichTextController::focus(bool atStart) {
    if (!view_) return;
    view_->setFocus(Qt::OtherFocusReason);
    if (!atStart) return;
    history_.endTyping();
    RichEditor editor = makeEditor();
    editor.selection = editor.snapped({0, 0});
    editor.refreshTyping(false);
    finish(editor, false);
}

void RichTextController::perform(const RichAction& action) {
    if (!view_) return;
    history_.endTyping();
    switch (action.kind()) {
        case RichAction::Kind::mark: edit([mark = action.mark()](RichEditor& editor) { editor.toggle(mark); }); return;
        case RichAction::Kind::block:
            edit([choice = *action.block()](RichEditor& editor) { editor.toggle(choice); });
            return;
        case RichAction::Kind::rule: edit([](RichEditor& editor) { editor.insertRule(); }); return;
        case RichAction::Kind::indent: edit([](RichEditor& editor) { (void)editor.indent(); }); return;
        case RichAction::Kind::outdent: edit([](RichEditor& editor) { (void)editor.outdent(); }); return;
        case RichAction::Kind::link: draftLink(); return;
    }
}

// ---- Links -----------------------------------------------------------------

void RichTextController::draftLink() {
    const RichEditor editor = makeEditor();
    TextRange range = editor.selection;
    if (range.empty()) {
        if (const std::optional<TextRange> run = editor.linkRange(range.location)) range = *run;
    }
    const RichFormatState state = editor.state();
    setLinkDraft(RichLinkDraft{ids::uuidV4(), state.link.value_or(std::string()), state.link.has_value(), range});
}

void RichTextController::commitLink(const std::optional<std::string>& link) {
    if (!linkDraft_) return;
    const RichLinkDraft draft = *linkDraft_;
    setLinkDraft(std::nullopt);
    if (!view_) return;
    history_.endTyping();
    // The text may have changed under the prompt: the range is clamped, and a
    // moved selection takes the typing attributes of its new place, as a
    // caret the user moves does.
    const TextRange range = draft.range.clamped(text_.length());
    edit([range, link](RichEditor& editor) {
        if (editor.selection != range) {
            editor.selection = range;
            editor.refreshTyping(false);
        }
        editor.setLink(link);
    });
    if (view_) view_->setFocus(Qt::OtherFocusReason);
}

// ---- The edit pass -------------------------------------------------------

void RichTextController::edit(const Body& body) {
    (void)editWhen([&body](RichEditor& editor) {
        body(editor);
        return true;
    });
}

bool RichTextController::editWhen(const std::function<bool(RichEditor&)>& body) {
    if (!view_) return false;
    const TextRange selectionBefore = selection_;
    RichEditor editor = makeEditor();
    bool acted = false;
    {
        FlagScope applying(applying_);
        acted = body(editor);
    }
    if (!acted) return false;
    unsettled_ = editor.unsettled;
    recordEdit(showEdited(editor.edited), editor.changedCharacters, selectionBefore);
    selection_ = editor.selection.clamped(text_.length());
    finish(editor, true);
    return true;
}

Unsettled RichTextController::showEdited(Unsettled edited) {
    if (edited.isNothing() && !changePending_) return edited;
    textChanged();
    // A change the view made that no pass has taken yet may lie anywhere:
    // the whole document is compared then.
    if (!view_ || !edited.stretch() || changePending_) {
        const StyledText pass = restyle();
        showText(pass);
        return Unsettled::everything();
    }
    const TextRange span = RichStyle::paragraphsAround(text_, *edited.stretch());
    StyledText part = RichStyle::restyle(text_, span);
    for (const TextRange& range : part.strippedAttachments) {
        unsettled_.restyled(range);
        edited.restyled(range);
    }
    FlagScope applying(applying_);
    view_->mirror().updateParagraphs(text_, span, std::move(part));
    return edited;
}

// Outside `edited` the text is what the last pass left, so the stretch alone
// tells whether the pass changed anything and what to put back on undo.
void RichTextController::recordEdit(const Unsettled& edited, bool changedCharacters, TextRange selectionBefore) {
    if (edited.isNothing()) return;
    const TextRange now = edited.stretch() ? edited.stretch()->clamped(text_.length()) : TextRange{0, text_.length()};
    const std::size_t following = text_.length() - now.end();
    const std::size_t settledEnd = settled_.length() >= following ? settled_.length() - following : 0;
    const TextRange was{now.location, settledEnd >= now.location ? settledEnd - now.location : 0};
    AttributedText before = settled_.substring(was);
    const AttributedText after = text_.substring(now);
    if (changedCharacters || !(before == after)) history_.recordChange(now, std::move(before), selectionBefore);
    settled_.replace(was, after);
}

void RichTextController::finish(const RichEditor& editor, bool edited) {
    selection_ = editor.selection.clamped(text_.length());
    typing_ = RichStyle::modelAttributes(editor.typing);
    showSelection();
    setState(editor.state());
    refreshMention(edited);
    if (!edited) return;
    ++revision_;
    emit revisionChanged();
    if (onEdit) onEdit(RichEditedDocument(*this));
}

void RichTextController::showText(const StyledText& pass) {
    if (!view_) return;
    FlagScope applying(applying_);
    view_->mirror().update(text_, pass);
}

void RichTextController::showSelection() {
    if (!view_) return;
    FlagScope applying(applying_);
    view_->select(selection_);
    // The format the next typed character shows in until its pass runs;
    // set only when it changes, since setting the cursor forgets the column
    // that Up and Down keep.
    QTextCursor cursor = view_->textCursor();
    const QTextCharFormat typingFormat = view_->mirror().typingFormat(typing_);
    if (!cursor.hasSelection() && cursor.charFormat() != typingFormat) {
        cursor.setCharFormat(typingFormat);
        view_->setTextCursor(cursor);
    }
}

// ---- Typing ----------------------------------------------------------------

void RichTextController::viewChanged(std::optional<ReportedChange> window) {
    if (applying_ || !view_) return;
    // A second change before the first was taken: compare everything.
    pendingWindow_ = changePending_ ? std::nullopt : window;
    changePending_ = true;
    if (!view_->hasMarkedText()) return;
    pendingWindow_ = std::nullopt;
}

void RichTextController::viewCompositionEnded() {
    if (!view_) return;
    changePending_ = true;
    pendingWindow_ = std::nullopt;
    runTypingPass();
}

// The splice the view made goes into the text with the typing attributes,
// as a typed undo step; then the edit pass normalizes and runs the input
// rules, its own undo step starting from the text after the splice. A first
// undo thus takes back the automatic formatting and keeps what was typed.
void RichTextController::runTypingPass() {
    if (applying_ || !view_ || view_->hasMarkedText() || !changePending_) return;
    changePending_ = false;
    RichMirror& mirror = view_->mirror();
    const std::optional<TypedSplice> splice = typedSplice(
        text_.length(), [this](TextRange range) { return text_.copyCharacters(range); }, mirror.length(),
        std::exchange(pendingWindow_, std::nullopt), [&mirror](TextRange range) { return mirror.characters(range); });
    if (!splice) return;

    const TextRange selectionBefore = selection_;
    const AttributedText removed = text_.substring(splice->replaced);
    text_.replace(splice->replaced, splice->inserted, typing_);
    unsettled_.replaced(splice->replaced, splice->inserted.size());
    const TextRange insertedRange{splice->replaced.location, splice->inserted.size()};
    selection_ = view_->selectedRange().clamped(text_.length());
    const AttributedText inserted = text_.substring(insertedRange);
    history_.recordTyping(splice->replaced.location, removed, inserted, selectionBefore, selection_);
    settled_.replace(splice->replaced, inserted);

    const std::optional<std::string> typed = oneCharacter(splice->inserted);
    RichEditor editor = makeEditor();
    // The mirror's pass was made before the splice: the pass shows it too.
    editor.edited = Unsettled::within(insertedRange);
    {
        FlagScope applying(applying_);
        editor.normalize();
        if (typed) (void)editor.applyInputRules(*typed);
    }
    unsettled_ = editor.unsettled;
    recordEdit(showEdited(editor.edited), editor.changedCharacters, selection_);
    selection_ = editor.selection.clamped(text_.length());
    finish(editor, true);
}

// The caret never rests inside a list marker, and the typing attributes and
// the state follow it.
void RichTextController::viewSelectionChanged() {
    if (applying_ || !view_ || view_->hasMarkedText()) return;
    if (changePending_) {
        runTypingPass();
        return;
    }
    // Qt also reports a cursor that did not move; the typing attributes
    // chosen for it stay.
    const TextRange shown = view_->selectedRange().clamped(text_.length());
    if (shown == selection_) return;
    history_.endTyping();
    RichEditor editor(text_, shown, typing_);
    editor.selection = editor.snapped(shown);
    editor.refreshTyping(false);
    finish(editor, false);
}

void RichTextController::setFocused(bool focused) {
    setIsFocused(focused);
    if (!focused) setMentionSelection(0);
}

void RichTextController::viewAppearanceChanged() {
    if (!view_) return;
    FlagScope applying(applying_);
    view_->mirror().setAppearance(appearanceOf(*view_));
    showSelection();
}

// ---- Undo ------------------------------------------------------------------

void RichTextController::undo() {
    if (view_) restored(history_.undo(selection_));
}

void RichTextController::redo() {
    if (view_) restored(history_.redo(selection_));
}

// Runs once the history has finished its step, so that `onEdit` may start
// another pass.
void RichTextController::restored(std::optional<TextRange> selection) {
    if (!selection) return;
    selection_ = selection->clamped(text_.length());
    // The history may put back a text as typed, before its repair pass.
    unsettled_ = Unsettled::everything();
    const StyledText pass = restyle();
    showText(pass);
    settled_ = text_;
    RichEditor editor = makeEditor();
    editor.refreshTyping(false);
    finish(editor, true);
}

// ---- Observable fields -------------------------------------------------

void RichTextController::setState(const RichFormatState& state) {
    if (state == state_) return;
    state_ = state;
    emit stateChanged();
}

void RichTextController::setIsFocused(bool focused) {
    if (focused == isFocused_) return;
    isFocused_ = focused;
    emit isFocusedChanged();
}

void RichTextController::setMentionSelection(int row) {
    if (row == mentionSelection_) return;
    mentionSelection_ = row;
    emit mentionSelectionChanged();
}

}  // namespace vevu
