// The neutral brain symbol, in forest, the size of the text around it: shown
// where a brain is meant but none is chosen. Hidden from assistive
// technology, like every mark.
#pragma once

#include <QWidget>

class QPainter;

namespace vevu {

class BrainGlyph : public QWidget {
public:
    explicit BrainGlyph(QWidget* parent = nullptr);

    // The symbol's square beside text in the widget's font, one line high.
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
};

// Paints the symbol into a square in forest of the widget's appearance, for
// views that draw the glyph inside themselves.
void paintBrainGlyph(QPainter& painter, const QRectF& square, const QWidget& widget);

}  // namespace vevu
