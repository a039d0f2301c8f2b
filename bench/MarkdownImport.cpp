// Markdown import over a generated note of about 200 KB: headings, nested
// bullet and numbered lists, aligned tables, quotes, code, links and inline
// emphasis in the proportions of a long pasted document.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>

#include "richtext/RichMarkdownImport.hpp"

namespace {

constexpr std::size_t kTargetBytes = 200 * 1024;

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

std::string generatedMarkdown() {
    std::string text;
    for (int n = 1; text.size() < kTargetBytes; ++n) appendSection(text, n);
    return text;
}

void BM_MarkdownToDoc(benchmark::State& state) {
    const std::string markdown = generatedMarkdown();
    for (auto _ : state) {
        benchmark::DoNotOptimize(vevu::RichMarkdown::toDoc(markdown));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(markdown.size()));
    state.counters["input_kb"] = static_cast<double>(markdown.size()) / 1024.0;
}
BENCHMARK(BM_MarkdownToDoc)->Unit(benchmark::kMillisecond);

// The test that decides whether a plain body is converted at all; plain text
// without any marker is its slowest case, as every line is looked at.
void BM_LooksLikeMarkdownPlain(benchmark::State& state) {
    std::string text;
    while (text.size() < kTargetBytes) text += "A plain line of a long captured note, nothing to format here.\n";
    for (auto _ : state) {
        benchmark::DoNotOptimize(vevu::RichMarkdown::looksLikeMarkdown(text));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_LooksLikeMarkdownPlain)->Unit(benchmark::kMillisecond);

}  // namespace
