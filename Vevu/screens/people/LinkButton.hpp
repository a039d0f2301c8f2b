// A button that reads as a link: its text as given (never markup or a
// mnemonic) in the link colour and a text style, cut with an ellipsis when
// narrower, with the pointing hand over it. It is named by its text for
// assistive technology; a click reaches the owner through callSoon.
#pragma once

#include <QAbstractButton>
#include <QString>

#include <functional>

#include "kit/TextStyles.hpp"

namespace vevu {

class LinkButton : public QAbstractButton {
public:
    LinkButton(const QString& text, TextStyle style, std::function<void()> action, QWidget* parent = nullptr);

    // The text as given (QAbstractButton's own text would make "&" a
    // mnemonic).
    [[nodiscard]] const QString& label() const { return text_; }

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QString text_;
    TextStyle style_;
    std::function<void()> action_;
};

}  // namespace vevu
