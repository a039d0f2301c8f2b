// The product's mark: Pip drawn from its shapes in one of three styles,
// fitted 68 : 78 and centred in a square `size` points across. Reverse is
// cream on a dark ground (the app icon), primary outlines the cream figure
// in forest for light grounds, and mono takes the widget's foreground
// colour, with the eyes and a thin ring round the pocket and hands punched
// through to whatever lies behind. A decoration: hidden from assistive
// technology.
#pragma once

#include <QWidget>

namespace vevu {

class VevuLogo : public QWidget {
public:
    enum class Style { reverse, primary, mono };

    VevuLogo(Style style, qreal size, QWidget* parent = nullptr);

    [[nodiscard]] Style style() const { return style_; }
    [[nodiscard]] qreal side() const { return side_; }

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

    // Draws the mark into the square `frame` (fitted and centred in it); mono
    // in `foreground`. Mono composes its layers apart from what `painter`
    // already holds, so its punched shapes cut only the mark itself.
    static void paint(QPainter& painter, const QRectF& frame, Style style, const QColor& foreground);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Style style_;
    qreal side_;
};

// The app icon: the reverse mark on a forest rounded square. Its accessible
// name is the product's name.
class VevuAppIcon : public QWidget {
public:
    explicit VevuAppIcon(qreal size, QWidget* parent = nullptr);

    [[nodiscard]] qreal side() const { return side_; }
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

    // The square the mark is drawn in, for an icon in the square `frame`:
    // 0.78 of the side, centred, then raised by 0.01 of the side.
    [[nodiscard]] static QRectF logoFrame(const QRectF& frame);

    static void paint(QPainter& painter, const QRectF& frame);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal side_;
};

}  // namespace vevu
