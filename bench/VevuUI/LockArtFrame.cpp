// One frame of the breathing lock art (size 100: 140 by 125 points) painted
// into an offscreen picture at device pixel ratio 2, as the unlock screen
// repaints it every animation frame; against filling the figure's pocket
// alone into the same picture (the least a frame of the figure costs).
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include <vector>

#include "kit/DozingPip.hpp"
#include "kit/PipShapes.hpp"
#include "support/Timing.hpp"

namespace {

using vevu::bench::Clock;
using vevu::bench::secondsSince;

constexpr qreal artSize = 100;
constexpr qreal ratio = 2;

QImage picture() {
    QImage image(static_cast<int>(1.4 * artSize * ratio), static_cast<int>(1.25 * artSize * ratio),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    return image;
}

void BM_LockArtFrame(benchmark::State& state) {
    QImage image = picture();
    const QRectF frame(0.125 * artSize, 0.05 * artSize, 1.15 * artSize, 1.15 * artSize);
    std::vector<double> ours;
    std::vector<double> bare;
    qreal phase = 0;
    for (auto _ : state) {
        image.fill(Qt::transparent);
        auto start = Clock::now();
        {
            QPainter painter(&image);
            vevu::DozingPip::paintFigure(painter, frame, phase, false);
        }
        ours.push_back(secondsSince(start));
        phase = phase >= 1 ? 0 : phase + 0.05;

        image.fill(Qt::transparent);
        start = Clock::now();
        {
            QPainter painter(&image);
            vevu::fillPip(painter, vevu::PipPocket().path(vevu::pipFitted(frame)), vevu::PipColors::accent);
        }
        bare.push_back(secondsSince(start));
    }
    vevu::bench::setMedianCounters(state, ours, bare);
}

}  // namespace

BENCHMARK(BM_LockArtFrame);
