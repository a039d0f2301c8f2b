// A value the user may want to copy (a server address, a token, a signing
// secret): plain text in the monospaced footnote font that the mouse and the
// keyboard can select. Shown as typed, never as markup.
#pragma once

#include <QLabel>

namespace vevu {

class SelectableText : public QLabel {
public:
    explicit SelectableText(const QString& text, QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;

private:
    void followFont();
};

}  // namespace vevu
