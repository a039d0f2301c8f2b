// The composer's buttons. A symbol button is borderless: one of the kit's
// icons in a colour role, its name read by assistive technology and shown
// as the tool tip, both changeable (Record turns into Stop). The submit
// button is the prominent one: the title and, fainter, its key hint, on the
// accent colour; assistive technology reads the title only.
#pragma once

#include <QAbstractButton>
#include <QString>

#include "kit/ColorRole.hpp"

namespace vevu {

class ComposerSymbolButton : public QAbstractButton {
public:
    static constexpr int side = 28;
    static constexpr int iconSide = 17;

    ComposerSymbolButton(QString symbol, ColorRole color, QWidget* parent = nullptr);

    void setSymbol(const QString& symbol, ColorRole color);
    [[nodiscard]] const QString& symbol() const { return symbol_; }
    [[nodiscard]] ColorRole color() const { return color_; }
    // The accessible name; the tool tip is `help`, or the name when empty.
    void setName(const QString& name, const QString& help = {});
    [[nodiscard]] const QString& help() const { return tip_; }

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString symbol_;
    ColorRole color_;
    QString tip_;
};

class SubmitButton : public QAbstractButton {
public:
    static constexpr int gap = 6;
    static constexpr int horizontalPadding = 12;
    static constexpr int verticalPadding = 5;
    static constexpr double hintOpacity = 0.7;

    explicit SubmitButton(QWidget* parent = nullptr);

    void setTitle(const QString& title);
    [[nodiscard]] const QString& title() const { return title_; }
    void setHint(const QString& hint);
    [[nodiscard]] const QString& hint() const { return hint_; }
    // The tool tip.
    void setHelp(const QString& help);
    [[nodiscard]] const QString& help() const { return help_; }

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    [[nodiscard]] QFont labelFont() const;

    QString title_;
    QString hint_;
    QString help_;
};

}  // namespace vevu
