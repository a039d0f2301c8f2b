// Typing into the middle of a long note: every keystroke is one small
// replacement in a text of 20,000 characters and about 500 attribute runs.
// Reported as time per edit ("per_edit").
#include <benchmark/benchmark.h>

#include <string>

#include "richtext/AttributedText.hpp"

namespace {
using vevu::AttributedText;
using vevu::AttributeKey;
using vevu::Attributes;

constexpr std::size_t textLength = 20000;
constexpr std::size_t runLength = 40;  // 500 runs
constexpr int editsPerRound = 2000;

// Paragraph-sized runs that alternate between plain, bold and linked text.
AttributedText longNote() {
    const Attributes kinds[] = {
        {{AttributeKey::vevuBlock, std::string("p")}},
        {{AttributeKey::vevuBlock, std::string("p")}, {AttributeKey::vevuBold, true}},
        {{AttributeKey::vevuBlock, std::string("i:b")}, {AttributeKey::link, std::string("https://example.org")}},
    };
    AttributedText text;
    for (std::size_t i = 0; i < textLength / runLength; ++i) {
        text.append(std::u16string(runLength, static_cast<char16_t>(u'a' + i % 26)), kinds[i % 3]);
    }
    return text;
}

// Runs a round of edits on a fresh copy of the long note per iteration (the
// copy untimed) and reports the time per edit.
template <class Edit>
void timeEdits(benchmark::State& state, Edit edit) {
    const AttributedText base = longNote();
    AttributedText text;
    for (auto _ : state) {
        state.PauseTiming();
        text = base;
        state.ResumeTiming();
        for (int i = 0; i < editsPerRound; ++i) edit(text, i);
        benchmark::DoNotOptimize(text.length());
    }
    state.counters["runs"] = static_cast<double>(text.runs().size());
    state.counters["per_edit"] =
        benchmark::Counter(editsPerRound, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Each character takes the attributes of the run it is typed into.
void InsertContinuingTheRun(benchmark::State& state) {
    timeEdits(state, [](AttributedText& text, int i) {
        text.replace({textLength / 2 + static_cast<std::size_t>(i), 0}, u"x");
    });
}
BENCHMARK(InsertContinuingTheRun)->Unit(benchmark::kMicrosecond);

// Every other character differs from its neighbours, so each edit adds a run
// (the worst case: 2,500 runs at the end).
void InsertStartingNewRuns(benchmark::State& state) {
    const Attributes marks[] = {{{AttributeKey::vevuItalic, true}}, {{AttributeKey::vevuStrike, true}}};
    timeEdits(state, [&](AttributedText& text, int i) {
        text.replace({textLength / 2 + static_cast<std::size_t>(i), 0}, u"x", marks[i % 2]);
    });
}
BENCHMARK(InsertStartingNewRuns)->Unit(benchmark::kMicrosecond);

}  // namespace
