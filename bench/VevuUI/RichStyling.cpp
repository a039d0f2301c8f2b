// The editor's styling over a note of 20,000 characters (headings, nested
// lists, quotes, code, links and two tables), each against a bare walk of the
// same data in the same run:
//  - the look of the whole text, against reading every attribute run once;
//  - comparing two passes of an unchanged text, against comparing the text's
//    characters with a copy;
//  - a 30-row, 6-column table measured for one width and then asked again,
//    the second ask against the first.
// Reported: medians per iteration in microseconds and their ratio.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "editor/RichStyle.hpp"
#include "editor/RichTableAttachment.hpp"
#include "model/TipTapDoc.hpp"
#include "richtext/AttributeKey.hpp"
#include "richtext/DocToAttributed.hpp"
#include "support/MixedNote.hpp"
#include "support/Timing.hpp"

namespace {

using vevu::bench::Clock;
using vevu::bench::mixedNote;
using vevu::bench::secondsSince;
using vevu::bench::setMedianCounters;
using vevu::bench::table;

void BM_LookOfWholeNote(benchmark::State& state) {
    vevu::AttributedText text = mixedNote(20000);
    std::vector<double> ours;
    std::vector<double> bare;
    for (auto _ : state) {
        auto start = Clock::now();
        benchmark::DoNotOptimize(vevu::RichStyle::restyle(text));
        ours.push_back(secondsSince(start));

        start = Clock::now();
        std::size_t blocks = 0;
        for (const vevu::AttributeRun& run : text.runs()) {
            blocks += run.attributes->has(vevu::AttributeKey::vevuBlock) ? std::size_t{1} : std::size_t{0};
        }
        benchmark::DoNotOptimize(blocks);
        bare.push_back(secondsSince(start));
    }
    setMedianCounters(state, ours, bare);
    state.counters["note_chars"] = static_cast<double>(text.length());
}

void BM_CompareUnchangedPasses(benchmark::State& state) {
    vevu::AttributedText text = mixedNote(20000);
    const vevu::StyledText before = vevu::RichStyle::restyle(text);
    const vevu::StyledText after = vevu::RichStyle::restyle(text);
    const std::u16string characters = text.string();
    std::vector<double> ours;
    std::vector<double> bare;
    for (auto _ : state) {
        auto start = Clock::now();
        benchmark::DoNotOptimize(vevu::changedParagraphs(before, after));
        ours.push_back(secondsSince(start));

        start = Clock::now();
        benchmark::DoNotOptimize(characters == text.string());
        bare.push_back(secondsSince(start));
    }
    setMedianCounters(state, ours, bare);
    state.counters["paragraphs"] = static_cast<double>(after.paragraphs.size());
}

void BM_TableMeasuredThenAskedAgain(benchmark::State& state) {
    const std::string source = table(30, 6);
    std::vector<double> first;
    std::vector<double> again;
    for (auto _ : state) {
        state.PauseTiming();
        vevu::RichTableAttachment attachment(source);
        state.ResumeTiming();
        auto start = Clock::now();
        benchmark::DoNotOptimize(attachment.layout(288).size);
        first.push_back(secondsSince(start));

        start = Clock::now();
        benchmark::DoNotOptimize(attachment.layout(288).size);
        again.push_back(secondsSince(start));
    }
    // The second ask against the first measurement.
    setMedianCounters(state, again, first);
}

}  // namespace

BENCHMARK(BM_LookOfWholeNote)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CompareUnchangedPasses)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TableMeasuredThenAskedAgain)->Unit(benchmark::kMicrosecond);
