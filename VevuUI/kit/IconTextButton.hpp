// A borderless button that reads as a symbol followed by one line of text:
// the add row of a picker ("+ Add “Jo Lee”"), the day of a date chip. The
// text is shown as given, never as markup or a mnemonic, and cut with an
// ellipsis when the button is narrower than it. It is named by its text
// unless the owner sets another accessible name. Clicks reach the owner
// through callSoon (kit/CallSoon.hpp).
#pragma once

#include <QAbstractButton>
#include <QMargins>
#include <QString>

#include <functional>

#include "kit/AccessibleControl.hpp"
#include "kit/ColorRole.hpp"

namespace vevu {

class IconTextButton : public QAbstractButton, public AccessibleControl {
public:
    IconTextButton(QString icon, QString text, ColorRole color, std::function<void()> action,
                   QWidget* parent = nullptr);

    void setLabel(const QString& text);
    [[nodiscard]] const QString& label() const { return text_; }
    [[nodiscard]] const QString& icon() const { return icon_; }
    [[nodiscard]] ColorRole color() const { return color_; }

    // Room around the symbol and text; none by default.
    void setPadding(QMargins padding);

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;
    [[nodiscard]] AccessibleFacts accessibleFacts() const override;

    static constexpr qreal iconGap = 6;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QString icon_;
    QString text_;
    ColorRole color_;
    std::function<void()> action_;
    QMargins padding_;
};

}  // namespace vevu
