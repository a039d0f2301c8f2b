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
#include "support/Timing.hpp"

namespace {

using vevu::bench::Clock;
using vevu::bench::secondsSince;
using vevu::bench::setMedianCounters;

std::string textNode(const std::string& text, const char* mark = nullptr) {
    std::string node = R"({"type":"text","text":")" + text + "\"";
    if (mark) node += std::string(R"(,"marks":[)") + mark + "]";
    return node + "}";
}

std::string paragraph(const std::string& inlines) { return R"({"type":"paragraph","content":[)" + inlines + "]}"; }

std::string item(const std::string& content) { return R"({"type":"listItem","content":[)" + content + "]}"; }

std::string table(int rows, int columns) {
    std::string result = R"({"type":"table","content":[)";
    for (int r = 0; r < rows; ++r) {
        result += std::string(r ? "," : "") + R"({"type":"tableRow","content":[)";
        for (int c = 0; c < columns; ++c) {
            const char* type = r == 0 ? "tableHeader" : "tableCell";
            const std::string text =
                "cell " + std::to_string(r) + "." + std::to_string(c) + (c % 2 ? " with words" : "");
            result += std::string(c ? "," : "") + R"({"type":")" + type + R"(","content":[)" +
                      paragraph(textNode(text, c == 2 ? R"({"type":"code"})" : nullptr)) + "]}";
        }
        result += "]}";
    }
    return result + "]}";
}

// One section: a heading, a paragraph with marks and a link, a nested list,
// a quote and a code block; a table after the first and the middle section.
std::string section(int index) {
    const std::string n = std::to_string(index);
    std::string blocks = R"({"type":"heading","attrs":{"level":)" + std::to_string(index % 3 + 1) + R"(},"content":[)" +
                         textNode("Section " + n) + "]},";
    blocks += paragraph(textNode("Plain words that fill a line of the note a little, ") + "," +
                        textNode("bold", R"({"type":"bold"})") + "," + textNode(" and ") + "," +
                        textNode("code", R"({"type":"code"})") + "," + textNode(" then ") + "," +
                        textNode("a link", R"({"type":"link","attrs":{"href":"https://vevu.app"}})") + "," +
                        textNode(" to end the sentence.")) +
              ",";
    blocks += R"({"type":"bulletList","content":[)" +
              item(paragraph(textNode("first item of the list")) +
                   R"(,{"type":"orderedList","attrs":{"start":1},"content":[)" +
                   item(paragraph(textNode("nested numbered item"))) + "," +
                   item(paragraph(textNode("another nested item"))) + "]}") +
              "," + item(paragraph(textNode("second item of the list"))) + "]},";
    blocks += R"({"type":"blockquote","content":[)" + paragraph(textNode("A quoted line, italic and grey.")) + "]},";
    blocks += R"({"type":"codeBlock","content":[)" + textNode("let total = items.count * 2") + "]}";
    return blocks;
}

vevu::AttributedText note(std::size_t length) {
    std::string blocks;
    int index = 0;
    while (blocks.size() < length * 6) {  // JSON is about five times the text
        if (index) blocks += ",";
        blocks += section(index);
        if (index == 0 || index == 20) blocks += "," + table(4, 3);
        ++index;
    }
    vevu::AttributedText text =
        vevu::RichTextModel::attributed(vevu::TipTapDoc::fromJSONText(R"({"type":"doc","content":[)" + blocks + "]}"));
    // Cut to the length at a paragraph's end.
    const std::size_t cut = text.string().find(u'\n', length);
    if (cut != std::u16string::npos) text.erase({cut, text.length() - cut});
    return text;
}

void BM_LookOfWholeNote(benchmark::State& state) {
    vevu::AttributedText text = note(20000);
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
    vevu::AttributedText text = note(20000);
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
