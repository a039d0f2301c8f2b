// A row of level bars, one per level, left to right: the voice strip of the
// capture composer. The caller owns the levels and sets new ones as they
// come; the bars change at once (no animation of their own). Levels run
// nominally from 0 to 1; a silent, negative or unreadable level still shows
// a short bar. A decoration: hidden from assistive technology, the strip
// around it carries the label.
#pragma once

#include <QRectF>
#include <QWidget>

#include <span>
#include <vector>

#include "kit/ColorRole.hpp"

namespace vevu {

namespace WaveformBars {

inline constexpr qreal spacing = 2;
inline constexpr qreal minimumHeight = 3;
// The share of the height a silent bar takes.
inline constexpr double silentFraction = 0.15;

// The fraction of the height a level's bar takes: 0.15 for a silent,
// negative or unreadable level, up to 1 for a level of 1 or more.
[[nodiscard]] double heightFraction(double level);

// The bars of `levels` in `area`, vertically centred, sharing the width
// equally after the spacing. A bar is never narrower than 0: when the
// spacing takes the whole width, the bars are empty.
[[nodiscard]] std::vector<QRectF> layout(std::span<const double> levels, const QRectF& area);

}  // namespace WaveformBars

class Waveform : public QWidget {
public:
    Waveform(std::vector<double> levels, ColorRole color, QWidget* parent = nullptr);

    void setLevels(std::vector<double> levels);
    [[nodiscard]] const std::vector<double>& levels() const { return levels_; }
    void setColorRole(ColorRole color);

    // The bars as drawn at the current size.
    [[nodiscard]] std::vector<QRectF> bars() const;

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<double> levels_;
    ColorRole color_;
};

}  // namespace vevu
