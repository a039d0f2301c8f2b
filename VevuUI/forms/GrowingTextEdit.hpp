// A plain-text field that grows with its text: at least `minimumLines` lines
// tall, at most `maximumLines`, scrolling beyond. Lines are the lines shown,
// wrapped ones included.
#pragma once

#include <QPlainTextEdit>

namespace vevu {

class GrowingTextEdit : public QPlainTextEdit {
public:
    GrowingTextEdit(int minimumLines, int maximumLines, QWidget* parent = nullptr);

    // The lines the field is tall enough for now.
    [[nodiscard]] int shownLines() const { return shownLines_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void fitHeight();

    int minimumLines_;
    int maximumLines_;
    int shownLines_ = 0;
};

}  // namespace vevu
