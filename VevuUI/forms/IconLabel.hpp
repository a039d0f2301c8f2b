// A symbol followed by plain text that wraps beside it, the symbol centred
// on the first line: a form row's title ("Repeat") or a one-line note. One
// accessible element: the text as its name, with an optional value.
#pragma once

#include <QString>
#include <QWidget>

#include <memory>

#include "kit/AccessibleControl.hpp"
#include "kit/ColorRole.hpp"
#include "kit/TextStyles.hpp"

namespace vevu {

class LabelLayout;

class IconLabel : public QWidget, public AccessibleControl {
public:
    IconLabel(const QString& icon, const QString& text, TextStyle style, QWidget* parent = nullptr);
    ~IconLabel() override;
    IconLabel(const IconLabel&) = delete;
    IconLabel& operator=(const IconLabel&) = delete;

    void setIcon(const QString& icon, ColorRole color);
    [[nodiscard]] const QString& icon() const { return icon_; }
    [[nodiscard]] ColorRole iconColor() const { return iconColor_; }

    void setText(const QString& text);
    [[nodiscard]] const QString& text() const { return text_; }
    void setTextColor(ColorRole color);
    [[nodiscard]] ColorRole textColor() const { return textColor_; }

    // Read after the name ("Done").
    void setAccessibleValue(const QString& value);

    [[nodiscard]] QFont textFont() const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;

    [[nodiscard]] AccessibleFacts accessibleFacts() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The text's layout when the whole label is `width` wide.
    [[nodiscard]] std::unique_ptr<LabelLayout> textLayout(qreal width) const;
    [[nodiscard]] qreal textIndent() const;
    void contentChanged();

    QString icon_;
    QString text_;
    TextStyle style_;
    ColorRole iconColor_ = ColorRole::primary;
    ColorRole textColor_ = ColorRole::primary;
    QString accessibleValue_;
};

}  // namespace vevu
