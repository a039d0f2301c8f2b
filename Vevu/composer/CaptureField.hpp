// The capture composer's plain-text input. The field owns no capture state:
// its owner hands it the text, the caret and the flags (`Values`) on every
// change of the model, and hears every edit, caret move, key command, paste,
// drag and drop back through the callbacks of the latest values, never those
// of the values the field was made with.
//
// What the field decides itself: how the text view looks (plain text, no
// frame or background, 6-point insets above and below, body font, accent
// caret), which keys drive the mention menu or submit (CaptureFieldKeys.hpp)
// and which pasted or dragged content is an attachment rather than text.
//
// Text and caret set by the owner are never reported back as edits, and the
// caret is a UTF-16 offset (QTextCursor's unit), clamped into the text. An
// input method's unfinished (preedit) text is neither an edit nor a key
// command: nothing is reported until it is committed.
//
// Main thread only.
#pragma once

#include <QPlainTextEdit>
#include <QString>

#include <cstdint>
#include <functional>

#include "Vevu/composer/CaptureFieldKeys.hpp"

class QMimeData;

namespace vevu {

class CaptureFieldCaret;

class CaptureField final : public QPlainTextEdit {
    Q_OBJECT
public:
    // The text's distance from the field's top and bottom edge.
    static constexpr int verticalInset = 6;

    struct Values {
        QString text;
        std::int64_t cursor = 0;  // UTF-16 offset
        // The mention menu is open: Return, keypad Enter, Tab and the
        // vertical arrows drive it instead of the text.
        bool menuConsumesEnter = false;
        QString label;  // accessible name of the text view
        bool focusOnAppear = false;
        // Return alone submits; when false only Ctrl+Return does.
        bool returnVevus = true;
        // A counter: each new value asks for the keyboard focus once.
        std::int64_t focusRequest = 0;

        std::function<void(const QString& text, std::int64_t cursor)> onTextChange;
        std::function<void(std::int64_t cursor)> onCursorChange;
        std::function<void()> onVevu;
        std::function<void(int step)> onMoveMention;
        std::function<void()> onPickMention;
        // Offered what is pasted, first: true when it was taken as
        // attachments, and then nothing is inserted.
        std::function<bool(const QMimeData& pasted)> onPaste;
        // True when an acceptable drag enters, false when it leaves or drops.
        std::function<void(bool active)> onDrag;
        // Given what is dropped; its answer is the drop's.
        std::function<bool(const QMimeData& dropped)> onDrop;
    };

    explicit CaptureField(QWidget* parent = nullptr);

    // Takes the owner's current values: the callbacks from now on, the
    // accessible name, the text and caret (without reporting them), and a
    // focus request. The first call also answers focusOnAppear.
    void apply(Values values);
    [[nodiscard]] const Values& values() const noexcept { return parent_; }

    // The text shown, line breaks as line feeds and every other character
    // as typed (no-break spaces stay).
    [[nodiscard]] QString text() const;
    // The caret's UTF-16 offset, the start of a selection.
    [[nodiscard]] std::int64_t caretOffset() const;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    [[nodiscard]] bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // Runs the command of a key the field takes; false for typing.
    bool runKeyCommand(CaptureKeyCommand command);
    [[nodiscard]] CaptureKeyCommand commandFor(const QKeyEvent& event) const;
    // Reports the text when it differs from the one last known, else the
    // caret when it moved; nothing while applying or composing.
    void reportUserChange();
    void applyText();
    void applyCaret();
    void placeCaret(std::int64_t cursor);
    void answerFocus();

    Values parent_;
    bool applying_ = false;
    bool didFocus_ = false;
    std::int64_t focusRequest_ = 0;
    bool composing_ = false;  // an input method's preedit is shown
    QString knownText_;       // the text last applied or reported
    std::int64_t knownCaret_ = 0;
    CaptureFieldCaret* caret_;  // a child
};

}  // namespace vevu
