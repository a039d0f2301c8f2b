// The rich-text editor on screen: a text edit that shows its controller's
// text through a mirror document and reports what the user does to it. The
// text edit is its own scroll area; its document keeps no undo of its own,
// since that would also record the mirror's writes: undo and redo go to the
// controller.
//
// The first character sits 5 pixels from the left and 4 from the top, and
// lines wrap at the widget's width.
#pragma once

#include <QPointer>
#include <QTextEdit>

#include <memory>

#include "editor/RichMirror.hpp"
#include "richtext/TextRange.hpp"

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

    void setEditable(bool editable) { setReadOnly(!editable); }
    [[nodiscard]] bool isEditable() const { return !isReadOnly(); }

    // True while an input method shows a composition that is not committed.
    [[nodiscard]] bool hasMarkedText() const { return composing_; }

    // The selection as a range of the text.
    [[nodiscard]] TextRange selectedRange() const;
    // Selects `range`, keeping the end the user is moving at the end that
    // moves, so that extending a selection by keys goes on.
    void select(TextRange range);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    [[nodiscard]] bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    void setUpDocument();
    void connectDocument();

    QPointer<RichTextController> controller_;
    RichMirror mirror_;
    bool composing_ = false;
};

}  // namespace vevu
