// The model of one rich-text editor. It owns the editor text (the truth),
// the selection and the typing attributes; the view it is attached to shows
// a mirror of that text and reports what the user typed. Every change runs
// one fixed sequence, the edit pass: the command on a RichEditor over the
// text, the styling pass, an undo step when something changed, the mirror
// brought up to date, the observable state refreshed, the revision counted
// and the new document handed to `onEdit`.
//
// A keystroke or a command costs what it changed, not the length of the
// note: the styling pass and the mirror take only the paragraphs around the
// stretch the engine reports as edited, the undo step keeps only that
// stretch, and the document is converted only when someone reads it. Undo
// and redo restyle the whole text.
//
// The owning screen loads a document, receives every edit through `onEdit`
// and reads the document back with document(). The text stays with the
// controller when its view goes away, and moves into any view attached
// later.
#pragma once

#include <QObject>
#include <QPointer>
#include <QRectF>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/ComposerToken.hpp"
#include "catalog/MentionCatalogTypes.hpp"
#include "editor/RichAction.hpp"
#include "editor/RichEditedDocument.hpp"
#include "editor/RichKey.hpp"
#include "editor/RichUndoHistory.hpp"
#include "editor/TypedSplice.hpp"
#include "model/TipTapDoc.hpp"
#include "richtext/AttributedText.hpp"
#include "richtext/Attributes.hpp"
#include "richtext/TextRange.hpp"
#include "richtext/editor/RichEditor.hpp"
#include "richtext/editor/RichFormatState.hpp"

namespace vevu {

class RichTextView;
struct StyledText;

// The link being edited in the link prompt.
struct RichLinkDraft {
    std::string id;  // fresh for each draft
    std::string href;
    bool isExisting = false;  // the text already carried a link
    TextRange range;          // the text the link will cover

    friend bool operator==(const RichLinkDraft&, const RichLinkDraft&) = default;
};

class RichTextController : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isFocused READ isFocused NOTIFY isFocusedChanged)
    Q_PROPERTY(qint64 revision READ revision NOTIFY revisionChanged)
    Q_PROPERTY(int mentionSelection READ mentionSelection NOTIFY mentionSelectionChanged)
    Q_PROPERTY(QRectF mentionCaret READ mentionCaret NOTIFY mentionCaretChanged)
    Q_PROPERTY(bool canUndo READ canUndo NOTIFY canUndoChanged)
    Q_PROPERTY(bool canRedo READ canRedo NOTIFY canRedoChanged)

public:
    explicit RichTextController(QObject* parent = nullptr);
    ~RichTextController() override;

    // ---- Observable state ------------------------------------------------
    // The formatting at the selection, read by the format bar.
    [[nodiscard]] const RichFormatState& state() const { return state_; }
    // True while the view has the keyboard focus.
    [[nodiscard]] bool isFocused() const { return isFocused_; }
    // The link being edited; the link prompt shows while it is set.
    [[nodiscard]] const std::optional<RichLinkDraft>& linkDraft() const { return linkDraft_; }
    void setLinkDraft(std::optional<RichLinkDraft> draft);
    // One more after every edit pass.
    [[nodiscard]] std::int64_t revision() const { return revision_; }
    // The highlighted row of the mention list and where the list is anchored.
    [[nodiscard]] int mentionSelection() const { return mentionSelection_; }
    [[nodiscard]] QRectF mentionCaret() const { return mentionCaret_; }

    // Called with the new document as the last step of every edit pass.
    std::function<void(const RichEditedDocument&)> onEdit;

    // ---- Text --------------------------------------------------------------
    // Replaces the whole text: clears the undo history, puts the caret at
    // the first position outside a list marker, and neither counts a
    // revision nor calls `onEdit`.
    void load(const TipTapDoc& document);
    // The text as a document, converted on the first read after a change;
    // valid until the text next changes.
    [[nodiscard]] const TipTapDoc& document() const;
    [[nodiscard]] const AttributedText& text() const { return text_; }
    [[nodiscard]] TextRange selection() const { return selection_; }
    [[nodiscard]] const Attributes& typingAttributes() const { return typing_; }

    // ---- Commands ----------------------------------------------------------
    // Gives the view the keyboard focus; with `atStart` the caret goes to the
    // first position outside a list marker.
    void focus(bool atStart);
    // Runs a command of the format bar, menu or shortcuts through the edit
    // pass. Nothing without a view. The link command changes no text: it
    // drafts the link for the link prompt.
    void perform(const RichAction& action);
    // Closes the link draft and links its range to `link` (normalized), or
    // removes the link there for none or a blank text; then the view takes
    // the focus back. Nothing without a draft.
    void commitLink(const std::optional<std::string>& link);

    // ---- Drops -------------------------------------------------------------
    // A drag inside the view dropped at `at`: the text of `dragged` moves
    // there (`move`) or is copied there, with its marks, links and the blocks
    // of its whole paragraphs. A piece moved onto itself stays. One undo step.
    void dropFragment(TextRange dragged, std::size_t at, bool move);
    // Text dragged in from elsewhere, dropped at `at`: it comes in plain, with
    // the typing attributes of the drop's place, and the typing pass's rules
    // run on it as on typed text. One undo step.
    void dropText(std::u16string_view dropped, std::size_t at);

    // ---- Mentions ------------------------------------------------------------
    // The owning screen's choices for a mention token, asked afresh each
    // time they are needed. Without it no token is ever found.
    std::function<std::vector<MentionChoice>(const ComposerToken&)> mentionChoices;
    // The token at the caret while its list is not dismissed.
    [[nodiscard]] std::optional<ComposerToken> mentionToken() const;
    // The provider's choices for mentionToken(); empty without either.
    [[nodiscard]] std::vector<MentionChoice> currentMentionChoices() const;
    // Replaces the token with the choice's slug and a gap, in the formatting
    // of the trigger and without a link.
    void insertMention(const MentionChoice& choice);
    // Hides the list until the token changes or the text is edited.
    void dismissMention();
    // Two tokens with equal keys are the same token for dismissal and the
    // highlight: trigger, start and query.
    [[nodiscard]] static std::string mentionKey(const ComposerToken& token);

    // ---- Undo --------------------------------------------------------------
    void undo();
    void redo();
    [[nodiscard]] bool canUndo() const { return history_.canUndo(); }
    [[nodiscard]] bool canRedo() const { return history_.canRedo(); }
    [[nodiscard]] const RichUndoHistory& history() const { return history_; }

    // ---- The view's side -------------------------------------------------
    // Shows the text in `view`, the caret at the first valid position.
    void attach(RichTextView& view);
    [[nodiscard]] RichTextView* view() const { return view_; }
    // The view reports: characters it changed (a window as Qt reports it,
    // or none when the whole document must be compared), a moved selection,
    // the end of an input-method composition, focus, and a new appearance.
    void viewChanged(std::optional<ReportedChange> window);
    void viewSelectionChanged();
    void viewCompositionEnded();
    void setFocused(bool focused);
    void viewAppearanceChanged();
    // A key command, asked before the view handles the key itself; true when
    // the controller consumed it.
    [[nodiscard]] bool handleKey(RichKey key);
    // True while the controller writes into its view.
    [[nodiscard]] bool isApplying() const { return applying_; }

signals:
    void stateChanged();
    void isFocusedChanged();
    void linkDraftChanged();
    void revisionChanged();
    void mentionSelectionChanged();
    void mentionCaretChanged();
    void mentionTokenChanged();
    void canUndoChanged();
    void canRedoChanged();

private:
    using Body = std::function<void(RichEditor&)>;

    // An engine over the text that knows what the last passes left unsettled.
    [[nodiscard]] RichEditor makeEditor();
    // The styling pass over the text.
    [[nodiscard]] StyledText restyle();
    // The styling pass over the paragraphs around what an editor reports as
    // edited, shown in the view; gives everything the pass changed, the
    // styling pass's own changes included.
    [[nodiscard]] Unsettled showEdited(Unsettled edited);
    // The undo step of a pass that changed `edited` (when it changed
    // anything, or `changedCharacters`), and `settled_` brought up to date.
    void recordEdit(const Unsettled& edited, bool changedCharacters, TextRange selectionBefore);
    // The edit pass around `body`.
    void edit(const Body& body);
    // A draft of the link at the selection, or of the link run around a caret.
    void draftLink();
    // The edit pass around a body that answers whether it acted; a body that
    // did not act ends the pass without a trace.
    bool editWhen(const std::function<bool(RichEditor&)>& body);
    // Ends a pass: selection and typing attributes into the view, the state
    // refreshed, and when `edited` the revision counted and `onEdit` called.
    void finish(const RichEditor& editor, bool edited);
    // The text changed: the document converted from it is gone.
    void textChanged() { document_.reset(); }
    // Brings the view's document to the text.
    void showText(const StyledText& pass);
    void showSelection();
    // The typing pass over a change the view made.
    void runTypingPass();
    void restored(std::optional<TextRange> selection);
    void setState(const RichFormatState& state);
    void setIsFocused(bool focused);
    void setMentionSelection(int row);

    [[nodiscard]] bool handleMentionKey(RichKey key);
    [[nodiscard]] bool runKey(RichKey key);
    // The token at the caret, the highlight and the list's anchor after a
    // pass; an edit ends a dismissal.
    void refreshMention(bool edited);
    void moveMentionSelection(int step, std::size_t count);
    void setCaretToken(std::optional<ComposerToken> token);
    void setMentionDismissed(std::optional<std::string> key);
    void setMentionCaret(QRectF caret);

    AttributedText text_;
    // The text as a document, once read; reset whenever the text changes.
    mutable std::optional<TipTapDoc> document_;
    // The text as the last pass left it: what a pass's undo step puts back
    // is read from here, for the stretch the pass changed alone.
    AttributedText settled_;
    TextRange selection_;
    Attributes typing_;
    // What the next repair pass must look at: the splices and changes made
    // since the last one. A loaded text is settled; one the undo history puts
    // back is not known to be.
    Unsettled unsettled_ = Unsettled::nothing();
    RichUndoHistory history_;
    QPointer<RichTextView> view_;

    RichFormatState state_;
    bool isFocused_ = false;
    std::optional<RichLinkDraft> linkDraft_;
    std::int64_t revision_ = 0;
    int mentionSelection_ = 0;
    QRectF mentionCaret_;
    std::optional<ComposerToken> caretToken_;
    std::optional<std::string> mentionDismissed_;

    // True while the controller itself changes the view.
    bool applying_ = false;
    // A change the view made that the typing pass has not taken yet.
    bool changePending_ = false;
    std::optional<ReportedChange> pendingWindow_;
};

}  // namespace vevu
