// Markdown import over generated notes of 50 KB, 500 KB and 5 MB: headings,
// nested bullet and numbered lists, aligned tables, quotes, code, links and
// inline emphasis in the proportions of a long pasted document.
//
// Counters of BM_MarkdownAgainstCmark/<KB>: ratio is our import's time
// (text to document tree, and the tree's destruction) over cmark's parse of
// the same text into its own tree and that tree's destruction (aim: <= 2 at
// every size); ours_MB_per_s and cmark_MB_per_s the two throughputs;
// cpu_ratio the same ratio in the thread's processor time, which a busy
// machine's waits for a processor leave out (page faults stay in).
#include <benchmark/benchmark.h>

#include <cmark.h>
#include <time.h>

#include <cstddef>
#include <stdexcept>
#include <string>

#include "richtext/RichMarkdownImport.hpp"
#include "support/Timing.hpp"

namespace {

using vevu::bench::Clock;
using vevu::bench::seconds;

void appendSection(std::string& out, int n) {
    const std::string k = std::to_string(n);
    out += "# Section " + k + " of the **plan**\n\n";
    out += "Some *context* for part " + k + ", with a [reference](https://example.com/docs/" + k +
           ") and `inline code`, plus ~~an old idea~~ and a\\*literal star.\n";
    out += "A second line that stays its own paragraph, écrit en français, 🙂 included.\n\n";
    out += "## Tasks\n\n";
    out += "- buy **milk** and *bread*\n";
    out += "  - whole grain, see [shop](http://shop.example/item?id=" + k + ")\n";
    out += "    - ask about `discounts`\n";
    out += "  - and ~~cheese~~ butter\n";
    out += "- call the office\n";
    out += "1. first step\n";
    out += "2. second step with **bold *and italic* text**\n";
    out += "\t3. nested by a tab\n\n";
    out += "### Numbers\n\n";
    out += "| Item | Count | Price |\n";
    out += "|:-----|:-----:|------:|\n";
    out += "| apples | 3 | 1.20 |\n";
    out += "| **pears** | 12 | 3.40 |\n";
    out += "| [figs](https://figs.example) | 7 | \\| 9.99 |\n\n";
    out += "> A quoted remark about part " + k + "\n";
    out += "> that runs over two lines.\n\n";
    out += "```\nlet total = items.reduce(0, +)\nprint(total)\n```\n\n";
}

std::string generatedMarkdown(std::size_t bytes) {
    std::string text;
    for (int n = 1; text.size() < bytes; ++n) appendSection(text, n);
    return text;
}

double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Wall-clock and processor seconds of one pass, added to the totals.
struct Totals {
    double wall = 0;
    double cpu = 0;
};

template <class Pass>
void timed(Totals& totals, const Pass& pass) {
    const double cpuStart = threadSeconds();
    const auto start = Clock::now();
    pass();
    totals.wall += seconds(Clock::now() - start);
    totals.cpu += threadSeconds() - cpuStart;
}

void importOurs(const std::string& markdown) {
    const vevu::TipTapDoc doc = vevu::RichMarkdown::toDoc(markdown);
    benchmark::DoNotOptimize(&doc);
}

void parseWithCmark(const std::string& markdown) {
    cmark_node* document = cmark_parse_document(markdown.data(), markdown.size(), CMARK_OPT_DEFAULT);
    if (document == nullptr) throw std::runtime_error("cmark refused the text");
    benchmark::DoNotOptimize(document);
    cmark_node_free(document);
}

void BM_MarkdownAgainstCmark(benchmark::State& state) {
    const std::string markdown = generatedMarkdown(static_cast<std::size_t>(state.range(0)) * 1024);
    Totals ours, bare;
    vevu::bench::takeTurns(
        state, [&] { timed(bare, [&] { parseWithCmark(markdown); }); },
        [&] { timed(ours, [&] { importOurs(markdown); }); });
    const double megabytes = static_cast<double>(markdown.size()) / 1e6 * static_cast<double>(state.iterations());
    state.counters["input_kb"] = static_cast<double>(markdown.size()) / 1024.0;
    state.counters["ours_MB_per_s"] = megabytes / ours.wall;
    state.counters["cmark_MB_per_s"] = megabytes / bare.wall;
    state.counters["ratio"] = ours.wall / bare.wall;
    state.counters["cpu_ratio"] = ours.cpu / bare.cpu;
}
BENCHMARK(BM_MarkdownAgainstCmark)->Arg(50)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

// The test that decides whether a plain body is converted at all; plain text
// without any marker is its slowest case, as every line is looked at.
void BM_LooksLikeMarkdownPlain(benchmark::State& state) {
    std::string text;
    while (text.size() < 200 * 1024) text += "A plain line of a long captured note, nothing to format here.\n";
    for (auto _ : state) {
        benchmark::DoNotOptimize(vevu::RichMarkdown::looksLikeMarkdown(text));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_LooksLikeMarkdownPlain)->Unit(benchmark::kMillisecond);

}  // namespace
