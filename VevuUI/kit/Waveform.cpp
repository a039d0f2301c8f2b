/*
 * Paints a list of levels as a row of capsules. The widget keeps only the levels and a colour
 * role; each paint lays the bars out afresh from the contents rectangle, so neither a resize nor a
 * setter has cached geometry to bring up to date. The layout is plain arithmetic on its arguments
 * and needs no widget.
 */
#include "kit/Waveform.hpp"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <utility>

#include "kit/AccessibilityHidden.hpp"
#include "kit/Colors.hpp"
#include "kit/Shapes.hpp"

namespace vevu {

namespace WaveformBars {

double heightFraction(double level) {
    // NaN fails the comparison and is silent with the negative levels.
    if (!(level >= 0)) return silentFraction;
    // Maps 0 to 1 onto the range from the silent share to the full height: 0.5 gives 0.5 * 0.85 +
    // 0.15 = 0.575, and 3 is capped to 1.
    return std::min(level, 1.0) * (1 - silentFraction) + silentFraction;
}

std::vector<QRectF> layout(std::span<const double> levels, const QRectF& area) {
    std::vector<QRectF> bars;
    // Returning here also keeps the width below from being divided by a count of zero.
    if (levels.empty()) return bars;
    bars.reserve(levels.size());
    const auto count = static_cast<qreal>(levels.size());
    const qreal height = std::max<qreal>(area.height(), 0);
    const qreal width = std::max<qreal>((area.width() - spacing * (count - 1)) / count, 0);
    // Left to right, each bar one width and one spacing after the last; a
    // bar's position is computed from its index so no error accumulates.
    for (std::size_t index = 0; index < levels.size(); ++index) {
        // The minimum is applied last, so it wins over the area: at a height of 10 a silent bar's
        // 1.5 becomes 3, and in an area lower than 3 the bar overhangs evenly above and below.
        const qreal barHeight = std::max(heightFraction(levels[index]) * height, minimumHeight);
        const qreal left = area.left() + static_cast<qreal>(index) * (width + spacing);
        bars.emplace_back(left, area.center().y() - barHeight / 2, width, barHeight);
    }
    return bars;
}

}  // namespace WaveformBars

Waveform::Waveform(std::vector<double> levels, ColorRole color, QWidget* parent)
    : QWidget(parent), levels_(std::move(levels)), color_(color) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    hideFromAccessibility(*this);
}

void Waveform::setLevels(std::vector<double> levels) {
    levels_ = std::move(levels);
    update();
}

void Waveform::setColorRole(ColorRole color) {
    color_ = color;
    update();
}

std::vector<QRectF> Waveform::bars() const { return WaveformBars::layout(levels_, contentsRect()); }

QSize Waveform::sizeHint() const { return {120, 24}; }

void Waveform::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(roleColor(color_, *this));
    for (const QRectF& bar : bars()) {
        if (bar.width() > 0) painter.drawPath(capsuleShape(bar));
    }
}

}  // namespace vevu
