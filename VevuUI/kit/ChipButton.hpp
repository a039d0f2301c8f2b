// What the kit's capsule chips share: the footnote font at medium weight,
// 10 points of padding at the sides and 4 above and below, items lined up in
// a row 5 points apart, and clicks only when the owner asks for them.
//
// A chip without an action is a picture of its link: it takes no focus, has
// no button role, and a click passes through to whatever lies beneath (a
// card that opens on a click keeps working over its chips). Given an action
// it is a button: it takes focus, reads as a button, and a click or the
// space key calls the action. Assistive technology reads one element, named
// by the chip; the chip's texts and marks are painted, never separate.
#pragma once

#include <QAbstractButton>
#include <QSizeF>

#include <functional>
#include <vector>

#include "kit/AccessibleControl.hpp"

namespace vevu {

class ChipButton : public QAbstractButton, public AccessibleControl {
public:
    // An empty function makes the chip a plain picture again.
    void setAction(std::function<void()> action);
    [[nodiscard]] bool hasAction() const { return static_cast<bool>(action_); }

    [[nodiscard]] AccessibleFacts accessibleFacts() const override;
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

    static constexpr qreal horizontalPadding = 10;
    static constexpr qreal verticalPadding = 4;
    static constexpr qreal itemSpacing = 5;

protected:
    explicit ChipButton(QWidget* parent);

    // The chip's items in order, each its width and height.
    [[nodiscard]] virtual std::vector<QSizeF> itemSizes() const = 0;
    [[nodiscard]] virtual QString accessibleLabel() const = 0;
    [[nodiscard]] virtual bool isChipSelected() const { return false; }

    // The text font: footnote at medium weight, over the widget's font.
    [[nodiscard]] QFont chipFont() const;

    // Where each item goes: from the leading padding (the right one in
    // right-to-left layouts), 5 points apart, centred on the chip's height.
    [[nodiscard]] std::vector<QRectF> itemRects() const;

    // A keyboard focus ring inside the capsule, when the chip has focus.
    void paintFocusRing(QPainter& painter) const;

    void changeEvent(QEvent* event) override;

private:
    std::function<void()> action_;
};

}  // namespace vevu
