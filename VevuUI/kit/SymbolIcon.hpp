// A symbol from the kit's icons, sized as it would sit in a line of text of
// a style: a square of the style's font size, centred on a line of its
// height. A decoration: hidden from assistive technology, the row beside it
// carries the words.
#pragma once

#include <QString>
#include <QWidget>

#include "kit/ColorRole.hpp"
#include "kit/TextStyles.hpp"

namespace vevu {

class SymbolIcon : public QWidget {
public:
    SymbolIcon(QString symbol, TextStyle style, ColorRole color, QWidget* parent = nullptr);

    [[nodiscard]] const QString& symbol() const { return symbol_; }
    [[nodiscard]] ColorRole colorRole() const { return color_; }

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    [[nodiscard]] QFont styleFont() const;

    QString symbol_;
    TextStyle style_;
    ColorRole color_;
};

}  // namespace vevu
