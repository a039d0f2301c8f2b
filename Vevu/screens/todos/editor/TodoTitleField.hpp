// The title of the todo being edited: a plain text field that grows with its
// text, in the title-3 font at semibold weight, struck through while the
// todo is done. A title is one line: Return saves it instead of breaking
// it, and line breaks in pasted text become spaces.
//
// Main thread only.
#pragma once

#include <QPlainTextEdit>

#include <functional>

namespace vevu {

class TodoTitleField : public QPlainTextEdit {
public:
    struct Actions {
        // Each change the user makes, with the whole text.
        std::function<void(const QString& text)> edited;
        // Return.
        std::function<void()> submitted;
    };

    explicit TodoTitleField(Actions actions, QWidget* parent = nullptr);

    // Shows the text; the same text again keeps the caret.
    void setTitle(const QString& text);
    void setStruckThrough(bool struck);
    [[nodiscard]] bool struckThrough() const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void fitHeight();

    Actions actions_;
    // Set while the text is set in code: no change of the user's then.
    bool setting_ = false;
};

}  // namespace vevu
