// One row of a picker list: an icon, the item's label on one line and, when
// the item is linked ("on"), a check mark on a rounded quaternary background.
// The whole row is one button whose action the list decides; the row never
// changes its own state. An item that is on because the text mentions it
// ("typed") cannot be taken off here: the row is disabled and says why in
// its tool tip and accessible description. Assistive technology reads the
// label and, when on, the selected state; a checkable row (a list where any
// mix of items may be on) reads as a check box, checked or unchecked.
#pragma once

#include <QAbstractButton>
#include <QString>

#include <functional>

#include "kit/AccessibleControl.hpp"

namespace vevu {

class PickerRow : public QAbstractButton, public AccessibleControl {
public:
    static constexpr qreal horizontalPadding = 8;
    static constexpr qreal verticalPadding = 6;
    static constexpr qreal spacing = 8;
    static constexpr qreal cornerRadius = 6;

    // Why a typed row is disabled.
    static const QString typedNote;

    // Takes the icon as a child, drawn at the leading edge. The action runs
    // through callSoon (kit/CallSoon.hpp) on a click.
    PickerRow(QString label, bool on, bool typed, QWidget* icon, std::function<void()> action,
              QWidget* parent = nullptr);

    [[nodiscard]] const QString& label() const { return label_; }
    [[nodiscard]] bool isOn() const { return on_; }
    [[nodiscard]] bool isTyped() const { return typed_; }
    [[nodiscard]] QWidget& icon() const { return *icon_; }
    // Whether the check mark and the background show.
    [[nodiscard]] bool showsCheckmark() const { return on_; }
    void setCheckable(bool checkable) { checkable_ = checkable; }
    [[nodiscard]] bool isCheckable() const { return checkable_; }

    // The label's font and the check mark's square, in row coordinates.
    [[nodiscard]] QFont labelFont() const;
    [[nodiscard]] QRectF checkmarkRect() const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;
    [[nodiscard]] AccessibleFacts accessibleFacts() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    [[nodiscard]] qreal checkmarkSide() const;
    [[nodiscard]] QSizeF iconSize() const;
    [[nodiscard]] QRectF iconRect() const;

    QString label_;
    bool on_;
    bool typed_;
    bool checkable_ = false;
    QWidget* icon_;
    std::function<void()> action_;
};

}  // namespace vevu
