// The text label's layout (wrapping, the line limit and its ellipsis) against
// Qt measuring the same text wrapped in a rectangle, in the same run: the
// counters show what the label's own layout costs. A paragraph of 600
// characters at 240 pixels, with no limit and cut to two lines.
#include <benchmark/benchmark.h>

#include <QFontMetrics>
#include <QString>

#include <optional>

#include "kit/TextLabel.hpp"
#include "support/Timing.hpp"

namespace {

using vevu::bench::Clock;
using vevu::bench::secondsSince;
using vevu::bench::setRatioCounters;

constexpr int width = 240;

QString paragraph() {
    const QString sentence = QStringLiteral("Call Mia about the venue, then send the guest list to Sam. ");
    QString text;
    while (text.size() < 600) text += sentence;
    return text;
}

void labelHeightForWidth(benchmark::State& state, std::optional<int> lineLimit) {
    const QString text = paragraph();
    vevu::TextLabel label(text, vevu::TextStyle::body);
    label.setLineLimit(lineLimit);
    const QFontMetrics metrics(label.textFont());
    double ours = 0;
    double bare = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        benchmark::DoNotOptimize(label.heightForWidth(width));
        ours += secondsSince(start);
        start = Clock::now();
        benchmark::DoNotOptimize(metrics.boundingRect(QRect(0, 0, width, 100000), Qt::TextWordWrap, text));
        bare += secondsSince(start);
    }
    setRatioCounters(state, ours, bare);
}

void BM_TextLabelWrapped(benchmark::State& state) { labelHeightForWidth(state, std::nullopt); }
void BM_TextLabelTwoLines(benchmark::State& state) { labelHeightForWidth(state, 2); }

}  // namespace

BENCHMARK(BM_TextLabelWrapped);
BENCHMARK(BM_TextLabelTwoLines);
