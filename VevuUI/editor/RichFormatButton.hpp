// One button of the format bar: an icon of the kit's set, or a short bold
// text ("H2") where the item has no icon, in a frame at least 32 by 30. Lit,
// it draws in the accent's text colour over the accent at 16 % in a rounded
// rectangle; unlit, in the primary colour on no fill. Assistive technology
// reads the item's label, selected while lit.
//
// A click leaves the keyboard focus in the editor (the button takes it only
// from Tab), and the press reaches the owner through callSoon, so the owner
// may rebuild the bar from inside it.
#pragma once

#include <QAbstractButton>
#include <QString>

#include <functional>

#include "kit/AccessibleControl.hpp"

namespace vevu {

class RichFormatButton : public QAbstractButton, public AccessibleControl {
public:
    // `symbol` names an icon; an empty one shows `text` instead (the
    // button's text(), read as typed).
    RichFormatButton(QString symbol, QString text, const QString& label, std::function<void()> press,
                     QWidget* parent = nullptr);

    [[nodiscard]] const QString& symbol() const { return symbol_; }
    [[nodiscard]] bool isOn() const { return on_; }
    void setOn(bool on);

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }
    [[nodiscard]] AccessibleFacts accessibleFacts() const override;

    static constexpr int minimumWidth = 32;
    static constexpr int minimumHeight = 30;
    static constexpr qreal cornerRadius = 7;
    static constexpr double litFillOpacity = 0.16;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    [[nodiscard]] QFont textFont() const;
    [[nodiscard]] qreal symbolSide() const;

    QString symbol_;
    std::function<void()> press_;
    bool on_ = false;
};

}  // namespace vevu
