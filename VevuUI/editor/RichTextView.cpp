#include "editor/RichTextView.hpp"

#include <QDropEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextFrameFormat>

#include <charconv>
#include <string>
#include <system_error>

#include "editor/LinkCursor.hpp"
#include "editor/ParagraphFormatting.hpp"
#include "editor/RichShortcut.hpp"
#include "editor/RichTextController.hpp"
#include "editor/TypedSplice.hpp"
#include "kit/Colors.hpp"
#include "kit/FontSize.hpp"
#include "kit/WidgetAppearance.hpp"
#include "platform/ids/Uuid.hpp"

namespace vevu {

namespace {

constexpr double sideMargin = 5;
constexpr double topMargin = 4;
constexpr double placeholderPixels = 15;
// The caret's height where the text system gives none.
constexpr double fallbackCaretHeight = 19.5;
// What a drag from the editor says about itself: the document's change
// count and the dragged range, as "changes location length".
const QString draggedRangeFormat = QStringLiteral("application/x-vevu-editor-range");

[[nodiscard]] std::size_t offset(int position) { return position > 0 ? static_cast<std::size_t>(position) : 0; }

}  // namespace

RichTextView::RichTextView(RichTextController& controller, QWidget* parent)
    : QTextEdit(parent), controller_(&controller), mirror_(*document(), appearanceOf(*this)), viewId_(ids::uuidV4()) {
    setUpDocument();
    setAcceptRichText(false);
    setFrameShape(QFrame::NoFrame);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setAccessibleName(QStringLiteral("Text"));
    connectDocument();
    showPointingHandOverLinks(*this);
    controller.attach(*this);
}

// The controller is let go first: Qt's own teardown below may still signal.
RichTextView::~RichTextView() {
    controller_ = nullptr;
    document()->disconnect(this);
}

void RichTextView::setUpDocument() {
    QTextDocument& text = *document();
    text.setUndoRedoEnabled(false);
    text.setDocumentMargin(0);
    QTextFrameFormat frame = text.rootFrame()->frameFormat();
    frame.setLeftMargin(sideMargin);
    frame.setRightMargin(sideMargin);
    frame.setTopMargin(topMargin);
    frame.setBottomMargin(topMargin);
    text.rootFrame()->setFrameFormat(frame);
}

// The document reports a change before the widget moves its cursor on, and
// the change is taken at whichever comes first: the cursor's report or the
// document's end of the change.
void RichTextView::connectDocument() {
    connect(document(), &QTextDocument::contentsChange, this, [this](int at, int removed, int added) {
        ++documentChanges_;
        if (controller_) controller_->viewChanged(ReportedChange{offset(at), offset(removed), offset(added)});
    });
    connect(document(), &QTextDocument::contentsChanged, this, [this] {
        if (controller_) controller_->viewSelectionChanged();
    });
    connect(this, &QTextEdit::cursorPositionChanged, this, [this] {
        if (controller_) controller_->viewSelectionChanged();
    });
    connect(this, &QTextEdit::selectionChanged, this, [this] {
        if (controller_) controller_->viewSelectionChanged();
    });
}

TextRange RichTextView::selectedRange() const {
    const QTextCursor cursor = textCursor();
    const std::size_t start = offset(cursor.selectionStart());
    return {start, offset(cursor.selectionEnd()) - start};
}

void RichTextView::select(TextRange range) {
    const TextRange wanted = range.clamped(mirror_.length());
    QTextCursor cursor = textCursor();
    const bool movingStart = cursor.position() < cursor.anchor();
    const int anchor = documentPosition(movingStart ? wanted.end() : wanted.location);
    const int moving = documentPosition(movingStart ? wanted.location : wanted.end());
    if (cursor.anchor() == anchor && cursor.position() == moving) return;
    cursor.setPosition(anchor);
    cursor.setPosition(moving, QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

void RichTextView::setEditable(bool editable) {
    if (editable == isEditable()) return;
    setReadOnly(!editable);
    emit editableChanged(editable);
}

void RichTextView::setPlaceholder(const QString& placeholder) {
    if (placeholder == placeholder_) return;
    placeholder_ = placeholder;
    viewport()->update();
}

QRectF RichTextView::caretRect() const {
    QTextCursor caret(document());
    caret.setPosition(documentPosition(controller_ ? controller_->selection().location : selectedRange().location));
    QRectF rect(cursorRect(caret));
    rect.moveTopLeft(viewport()->mapTo(this, rect.topLeft().toPoint()));
    if (rect.height() < 1) rect.setHeight(fallbackCaretHeight);
    return rect;
}

// Qt's own text bindings may claim a Format key (in its X11 scheme Ctrl+K
// deletes to the end of the line): the override is left open for them, so
// that a Format menu's shortcut takes the key, or else the key press below.
bool RichTextView::event(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride && RichShortcut::matching(*static_cast<QKeyEvent*>(event))) {
        event->ignore();
        return true;
    }
    return QTextEdit::event(event);
}

void RichTextView::paintEvent(QPaintEvent* event) {
    QTextEdit::paintEvent(event);
    if (document()->isEmpty() && !placeholder_.isEmpty()) drawPlaceholder();
}

// At the first character's position, in the 15-pixel system font and the
// tertiary label colour.
void RichTextView::drawPlaceholder() {
    QPainter painter(viewport());
    QFont font = QGuiApplication::font();
    setFontPixelSize(font, placeholderPixels);
    painter.setFont(font);
    painter.setPen(roleColor(ColorRole::tertiaryLabel, *this));
    const QRectF area = QRectF(viewport()->rect()).adjusted(sideMargin, topMargin, -sideMargin, 0);
    painter.drawText(area, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, placeholder_);
}

std::optional<RichKey> RichTextView::keyCommand(const QKeyEvent& event) const {
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    const bool plain = modifiers == Qt::NoModifier;
    switch (event.key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter: return plain ? std::optional(RichKey::newline) : std::nullopt;
        case Qt::Key_Backspace:
            // A selection is deleted as usual, even at the start of a block.
            return plain && !textCursor().hasSelection() ? std::optional(RichKey::backspace) : std::nullopt;
        case Qt::Key_Tab: return plain ? std::optional(RichKey::tab) : std::nullopt;
        case Qt::Key_Backtab:
            return (modifiers & ~Qt::ShiftModifier) == Qt::NoModifier ? std::optional(RichKey::backtab) : std::nullopt;
        case Qt::Key_Up: return plain ? std::optional(RichKey::up) : std::nullopt;
        case Qt::Key_Down: return plain ? std::optional(RichKey::down) : std::nullopt;
        case Qt::Key_Escape: return plain ? std::optional(RichKey::escape) : std::nullopt;
        default: return std::nullopt;
    }
}

void RichTextView::vevuRichAction(const QVariant& title) {
    if (title.typeId() != QMetaType::QString || !controller_ || !isEditable()) return;
    if (const RichShortcut* shortcut = RichShortcut::withTitle(title.toString().toStdString())) {
        controller_->perform(shortcut->action);
    }
}

void RichTextView::keyPressEvent(QKeyEvent* event) {
    if (!composing_) {
        if (const RichShortcut* shortcut = RichShortcut::matching(*event)) {
            vevuRichAction(QString::fromStdString(shortcut->title));
            event->accept();
            return;
        }
        const std::optional<RichKey> key = isEditable() ? keyCommand(*event) : std::nullopt;
        if (key && controller_ && controller_->handleKey(*key)) {
            event->accept();
            return;
        }
        if (key == RichKey::newline) {
            startNewLine();
            event->accept();
            return;
        }
    }
    const bool undo = event->matches(QKeySequence::Undo);
    if ((undo || event->matches(QKeySequence::Redo)) && !composing_) {
        if (controller_ && !isReadOnly()) {
            if (undo) {
                controller_->undo();
            } else {
                controller_->redo();
            }
        }
        event->accept();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

// Qt's own Return, in an empty paragraph with a format of its own, only
// clears that format and starts no line (a word processor's way out of a
// list); here every paragraph has a format, and Return always starts a line.
void RichTextView::startNewLine() {
    QTextCursor cursor = textCursor();
    cursor.insertBlock();
    setTextCursor(cursor);
    ensureCursorVisible();
}

// A composition shown but not committed leaves the text alone; its end
// brings in whatever was committed meanwhile.
void RichTextView::inputMethodEvent(QInputMethodEvent* event) {
    const bool wasComposing = composing_;
    composing_ = !event->preeditString().isEmpty();
    QTextEdit::inputMethodEvent(event);
    if (wasComposing && !composing_ && controller_) controller_->viewCompositionEnded();
}

void RichTextView::focusInEvent(QFocusEvent* event) {
    QTextEdit::focusInEvent(event);
    if (controller_) controller_->setFocused(true);
}

void RichTextView::focusOutEvent(QFocusEvent* event) {
    QTextEdit::focusOutEvent(event);
    if (controller_) controller_->setFocused(false);
}

void RichTextView::changeEvent(QEvent* event) {
    QTextEdit::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) followPalette();
}

// The text's colours follow the light or dark palette, however it changed:
// set on the view, on a window around it, or for the whole application (a
// switch of the desktop's theme, which Qt hands on as a change of the view's
// own palette). Formats are written again only when the appearance is
// another one, since that rewrites every paragraph.
void RichTextView::followPalette() {
    const Appearance appearance = appearanceOf(*this);
    if (appearance == mirror_.appearance()) return;
    if (controller_) {
        controller_->viewAppearanceChanged();
    } else {
        mirror_.setAppearance(appearance);
    }
    viewport()->update();
}

bool RichTextView::canInsertFromMimeData(const QMimeData* source) const { return source->hasText(); }

// Pasted and dropped text comes in plain, with the line ends of the editor
// text; the typing pass gives it the typing attributes.
void RichTextView::insertFromMimeData(const QMimeData* source) {
    if (!source->hasText()) return;
    const QString pasted = source->text();
    const std::u16string lines = withLineFeeds(std::u16string_view(
        reinterpret_cast<const char16_t*>(pasted.constData()), static_cast<std::size_t>(pasted.size())));
    QTextCursor cursor = textCursor();
    cursor.insertText(QString(reinterpret_cast<const QChar*>(lines.data()), static_cast<qsizetype>(lines.size())));
    setTextCursor(cursor);
}

QMimeData* RichTextView::createMimeDataFromSelection() const {
    QMimeData* made = QTextEdit::createMimeDataFromSelection();
    const TextRange range = selectedRange();
    made->setData(draggedRangeFormat, QByteArray::fromStdString(viewId_) + ' ' +
                                          QByteArray::number(static_cast<qulonglong>(documentChanges_)) + ' ' +
                                          QByteArray::number(static_cast<qulonglong>(range.location)) + ' ' +
                                          QByteArray::number(static_cast<qulonglong>(range.length)));
    return made;
}

// Qt tells a drop's source only while its own drag runs; the mark the view
// put on the data tells it whatever the drag was run by.
std::optional<TextRange> RichTextView::ownDrag(const QMimeData& dragged) const {
    const QList<QByteArray> fields = dragged.data(draggedRangeFormat).split(' ');
    if (fields.size() != 4 || fields[0].toStdString() != viewId_) return std::nullopt;
    std::uint64_t numbers[3] = {};
    for (qsizetype i = 0; i < 3; ++i) {
        const QByteArray& field = fields[i + 1];
        const char* end = field.constData() + field.size();
        const auto [stop, error] = std::from_chars(field.constData(), end, numbers[i]);
        if (error != std::errc() || stop != end) return std::nullopt;
    }
    const TextRange range{static_cast<std::size_t>(numbers[1]), static_cast<std::size_t>(numbers[2])};
    // The text changed meanwhile, or the selection is no longer the dragged
    // one: the drop is taken as plain text.
    if (numbers[0] != documentChanges_ || range != selectedRange()) return std::nullopt;
    return range;
}

// The drop is the controller's: Qt would remove the dragged text and insert
// the dropped one as a single change of its document, which reaches the
// typing pass as one replacement of everything between the two places.
void RichTextView::dropEvent(QDropEvent* event) {
    const QMimeData* dropped = event->mimeData();
    if (!controller_ || isReadOnly() || dropped == nullptr || !dropped->hasText()) {
        QTextEdit::dropEvent(event);
        return;
    }
    // Qt's drop caret goes, as when the drag leaves.
    QDragLeaveEvent leave;
    QTextEdit::dragLeaveEvent(&leave);
    const std::size_t at = offset(cursorForPosition(event->position().toPoint()).position());
    const bool move = event->dropAction() == Qt::MoveAction;
    if (const std::optional<TextRange> dragged = ownDrag(*dropped)) {
        controller_->dropFragment(*dragged, at, move);
    } else {
        const QString text = dropped->text();
        controller_->dropText(withLineFeeds(std::u16string_view(reinterpret_cast<const char16_t*>(text.constData()),
                                                                static_cast<std::size_t>(text.size()))),
                              at);
    }
    // The action the drag settled on: a move tells Qt's drag that this view
    // has already taken the text away.
    event->accept();
}

}  // namespace vevu
