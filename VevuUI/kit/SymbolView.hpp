// One of the kit's icons as a widget of its own, a decoration hidden from
// assistive technology: the cross of a chip, the plus of an add button, the
// bell of "bell 9:05 PM". Its side follows a text style, as a symbol beside
// text in that style would.
#pragma once

#include <QString>
#include <QWidget>

#include "kit/ColorRole.hpp"
#include "kit/TextStyles.hpp"

namespace vevu {

// Where the icon sits in its widget: alone in a square of its side, or on a
// line of text of the style (as tall as the line, placed as a glyph of it), so
// that it lines up with text laid out beside it.
enum class SymbolPlacement { square, onTextLine };

class SymbolView : public QWidget {
public:
    SymbolView(QString icon, TextStyle style, ColorRole color, QWidget* parent = nullptr,
               SymbolPlacement placement = SymbolPlacement::square);

    [[nodiscard]] const QString& icon() const { return icon_; }
    [[nodiscard]] ColorRole color() const { return color_; }
    void setColor(ColorRole color);

    // The icon's side in device-independent pixels.
    [[nodiscard]] qreal side() const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QString icon_;
    [[nodiscard]] QFont styleFont() const;

    TextStyle style_;
    ColorRole color_;
    SymbolPlacement placement_;
};

}  // namespace vevu
