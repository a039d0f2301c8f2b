// Typing into a note the way the editor view drives the engine: each
// keystroke replaces the selection with the typed character, then runs
// normalize(), the input rules and refreshTyping(false); every 50th key is a
// Return. 2,000 keystrokes go into the middle of a list of notes of 2,000 and
// 20,000 characters. Reported per keystroke: median, 95th percentile and mean
// in microseconds ("median_us", "p95_us", "mean_us").
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "richtext/AttributedText.hpp"
#include "richtext/editor/RichEditor.hpp"

namespace {
using vevu::AttributedText;
using vevu::AttributeKey;
using vevu::Attributes;
using vevu::RichEditor;
using vevu::TextRange;

constexpr int keystrokes = 2000;
constexpr int returnEvery = 50;
const std::u16string typedText = u"Hello world, this is **bold** and `code` in a list item. ";

Attributes blockAttributes(const char* encoded) { return {{AttributeKey::vevuBlock, std::string(encoded)}}; }

void appendParagraph(AttributedText& text, const char* encoded, const std::u16string& content) {
    text.append(content + u"\n", blockAttributes(encoded));
}

// Headings, plain paragraphs with some bold, bullet and numbered lists (one
// nested) and a quote, repeated up to `length` characters, then normalized so
// every item has its marker.
AttributedText note(std::size_t length) {
    AttributedText text;
    const std::u16string sentence = u"A sentence of plain words that fills the line a little. ";
    int round = 0;
    while (text.length() < length) {
        appendParagraph(text, "h2", u"Section " + std::u16string(1, static_cast<char16_t>(u'A' + round % 26)));
        appendParagraph(text, "p", sentence + sentence);
        text.addAttribute(AttributeKey::vevuBold, true, {text.length() - 20, 8});
        for (int i = 0; i < 5; ++i) appendParagraph(text, "i:b", u"bullet item with a few words");
        appendParagraph(text, "i:b.b", u"nested bullet item");
        for (int i = 0; i < 5; ++i) appendParagraph(text, "i:o1", u"numbered item with a few words");
        appendParagraph(text, "q", u"A quoted line of text.");
        ++round;
    }
    text.append(u"end", blockAttributes("p"));
    RichEditor editor(text, {}, {});
    editor.normalize();
    return text;
}

// The content end of the first bullet item after the middle of the text.
std::size_t caretInAListItem(const AttributedText& text) {
    const std::u16string& characters = text.string();
    std::size_t at = characters.size() / 2;
    while (at < characters.size()) {
        const std::string* block = text.stringAttribute(AttributeKey::vevuBlock, at);
        if (block && *block == "i:b" && at > 0 && characters[at - 1] == u'\n') break;
        ++at;
    }
    return characters.find(u'\n', at);
}

// One keystroke as the view runs it.
void typeKey(AttributedText& text, TextRange& selection, Attributes& typing, int index) {
    if (index % returnEvery == returnEvery - 1) {
        RichEditor editor(text, selection, typing);
        if (!editor.handleReturn()) {
            text.replace(editor.selection, u"\n", editor.typing);
            editor.selection = {editor.selection.location + 1, 0};
            editor.normalize();
            editor.refreshTyping(false);
        }
        selection = editor.selection;
        typing = editor.typing;
        return;
    }
    const char16_t typed = typedText[static_cast<std::size_t>(index) % typedText.size()];
    text.replace(selection, std::u16string_view(&typed, 1), typing);
    RichEditor editor(text, {selection.location + 1, 0}, typing);
    editor.normalize();
    editor.applyInputRules(std::string(1, static_cast<char>(typed)));
    editor.refreshTyping(false);
    selection = editor.selection;
    typing = editor.typing;
}

void TypeIntoNote(benchmark::State& state) {
    const AttributedText base = note(static_cast<std::size_t>(state.range(0)));
    std::vector<double> micros;
    for (auto _ : state) {
        state.PauseTiming();
        AttributedText text = base;
        TextRange selection{caretInAListItem(text), 0};
        Attributes typing;
        {
            RichEditor editor(text, selection, typing);
            editor.refreshTyping(false);
            typing = editor.typing;
        }
        state.ResumeTiming();
        for (int i = 0; i < keystrokes; ++i) {
            const auto start = std::chrono::steady_clock::now();
            typeKey(text, selection, typing, i);
            const auto stop = std::chrono::steady_clock::now();
            micros.push_back(std::chrono::duration<double, std::micro>(stop - start).count());
        }
        benchmark::DoNotOptimize(text.length());
    }
    std::sort(micros.begin(), micros.end());
    double sum = 0;
    for (const double m : micros) sum += m;
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["p95_us"] = micros[micros.size() * 95 / 100];
    state.counters["mean_us"] = sum / static_cast<double>(micros.size());
    state.counters["note_chars"] = static_cast<double>(base.length());
}
BENCHMARK(TypeIntoNote)->Arg(2000)->Arg(20000)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
