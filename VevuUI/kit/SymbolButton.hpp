// A borderless button made of a small picture centred in a frame that is at
// least `minimumFrame` large; the whole frame takes the click, transparent
// parts included. The picture (a SymbolView, a ThoughtPickerIcon) is a
// decoration: the button carries the accessible name and the tool tip.
// Clicks reach the owner through callSoon (kit/CallSoon.hpp), so the owner
// may destroy the button's row from inside its action.
#pragma once

#include <QAbstractButton>
#include <QSize>

#include <functional>

#include "kit/AccessibleControl.hpp"

namespace vevu {

class SymbolButton : public QAbstractButton, public AccessibleControl {
public:
    // Takes the picture as a child. The name is read by assistive technology
    // and shown as the tool tip.
    SymbolButton(QWidget* picture, QSize minimumFrame, const QString& name, std::function<void()> action,
                 QWidget* parent = nullptr);

    [[nodiscard]] QWidget& picture() const { return *picture_; }

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }
    [[nodiscard]] AccessibleFacts accessibleFacts() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* picture_;
    QSize minimumFrame_;
    std::function<void()> action_;
};

}  // namespace vevu
