// The rich-text editor on screen: a text edit that shows its controller's
// text through a mirror document and reports what the user does to it. The
// text edit is its own scroll area; its document keeps no undo of its own,
// since that would also record the mirror's writes: undo and redo go to the
// controller.
//
// The first character sits 5 pixels from the left and 4 from the top, and
// lines wrap at the widget's width. An empty editor shows its placeholder
// there.
//
// Return, Backspace, Tab, Shift+Tab, Up, Down and Escape go to the
// controller first. The Format menu's commands reach whichever editor has
// the focus; their keys work in an editor with or without the menu.
//
// The pointer is a pointing hand over links, and the text's colours follow
// the palette between light and dark.
//
// Text dragged within the editor moves (or, with the copy modifier, is
// copied) with its formatting; text dropped from elsewhere, like pasted
// text, comes in plain with the formatting of the place it lands in.
#pragma once

#include <QPointer>
#include <QRectF>
#include <QString>
#include <QTextEdit>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "editor/RichKey.hpp"
#include "editor/RichMirror.hpp"
#include "richtext/TextRange.hpp"

class QDropEvent;
class QMenu;
class QMimeData;

namespace vevu {

class RichTextController;

class RichTextView : public QTextEdit {
    Q_OBJECT

public:
    // Attaches itself to `controller`, which then shows its text here. The
    // view keeps the controller weakly.
    explicit RichTextView(RichTextController& controller, QWidget* parent = nullptr);
    ~RichTextView() override;

    [[nodiscard]] RichTextController* controller() const { return controller_; }
    [[nodiscard]] RichMirror& mirror() { return mirror_; }

    void setEditable(bool editable);
    [[nodiscard]] bool isEditable() const { return !isReadOnly(); }

    // Shown while the text is empty.
    void setPlaceholder(const QString& placeholder);
    [[nodiscard]] const QString& placeholder() const { return placeholder_; }

    // The caret at the selection's start, from the widget's top-left corner;
    // at least 19.5 high when the text system gives no height.
    [[nodiscard]] QRectF caretRect() const;

    // Runs the Format command titled by `title` (a string) on this editor:
    // nothing for another value or title, in a read-only editor, or once the
    // controller is gone.
    void vevuRichAction(const QVariant& title);
    // A new "Format" menu of every shortcut, in groups. Its items act on the
    // focused editor and are enabled exactly while an editable one has the
    // focus.
    [[nodiscard]] static QMenu* formatMenu(QWidget* parent = nullptr);

    // True while an input method shows a composition that is not committed.
    [[nodiscard]] bool hasMarkedText() const { return composing_; }

    // The selection as a range of the text.
    [[nodiscard]] TextRange selectedRange() const;
    // Selects `range`, keeping the end the user is moving at the end that
    // moves, so that extending a selection by keys goes on.
    void select(TextRange range);

signals:
    void editableChanged(bool editable);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    [[nodiscard]] bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    [[nodiscard]] QMimeData* createMimeDataFromSelection() const override;
    void dropEvent(QDropEvent* event) override;

private:
    // A line end typed at the cursor, in place of its selection.
    void startNewLine();
    void setUpDocument();
    void connectDocument();

    // The key command a key press stands for, if any.
    [[nodiscard]] std::optional<RichKey> keyCommand(const QKeyEvent& event) const;
    void drawPlaceholder();
    void followPalette();
    // The range a drag from this view carries, while the text is still the
    // one it was dragged from.
    [[nodiscard]] std::optional<TextRange> ownDrag(const QMimeData& dragged) const;

    QPointer<RichTextController> controller_;
    RichMirror mirror_;
    bool composing_ = false;
    QString placeholder_;
    // Marks the drags that start here.
    std::string viewId_;
    // Counts the document's changes, so that a drag knows whether the text
    // it was made from is still there.
    std::uint64_t documentChanges_ = 0;
};

}  // namespace vevu
