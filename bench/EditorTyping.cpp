// Typing into a note the way the editor view drives the engine: each
// keystroke replaces the selection with the typed character, then runs
// normalize(), the input rules and refreshTyping(false); every 50th key is a
// Return. Like the view, the typist keeps what each keystroke left unsettled
// for the next one. 2,000 keystrokes go into the middle of a list of notes of 2,000 and
// 20,000 characters (and 200,000). Reported per keystroke: median, 95th percentile and mean
// in microseconds ("median_us", "p95_us", "mean_us").
//
// TypingScale types the same keystrokes into a note of 2,000 and one of
// 200,000 characters in one run, taking turns key by key so both see the same
// load, and reports both medians and their ratio: a keystroke should cost
// what the paragraphs it touches cost, not what the note costs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "richtext/AttributedText.hpp"
#include "richtext/editor/RichEditor.hpp"

namespace {
using vevu::AttributedText;
using vevu::AttributeKey;
using vevu::Attributes;
using vevu::RichEditor;
using vevu::TextRange;
using vevu::Unsettled;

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

// The view's side of the editor: its text, selection and typing attributes,
// and what the last keystroke left unsettled.
struct View {
    AttributedText text;
    TextRange selection;
    Attributes typing;
    Unsettled unsettled = Unsettled::nothing();

    [[nodiscard]] RichEditor editor() {
        RichEditor made(text, selection, typing);
        made.unsettled = unsettled;
        return made;
    }

    void keep(const RichEditor& editor) {
        selection = editor.selection;
        typing = editor.typing;
        unsettled = editor.unsettled;
    }

    // The view's own splice, before the engine runs.
    void splice(RichEditor& editor, std::u16string_view characters) {
        const TextRange at = editor.selection.clamped(text.length());
        text.replace(at, characters, editor.typing);
        editor.unsettled.replaced(at, characters.size());
        editor.selection = {at.location + characters.size(), 0};
    }
};

// One keystroke as the view runs it.
void typeKey(View& view, int index) {
    RichEditor editor = view.editor();
    if (index % returnEvery == returnEvery - 1) {
        if (!editor.handleReturn()) {
            view.splice(editor, u"\n");
            editor.normalize();
            editor.refreshTyping(false);
        }
        view.keep(editor);
        return;
    }
    const char16_t typed = typedText[static_cast<std::size_t>(index) % typedText.size()];
    view.splice(editor, std::u16string_view(&typed, 1));
    editor.normalize();
    editor.applyInputRules(std::string(1, static_cast<char>(typed)));
    editor.refreshTyping(false);
    view.keep(editor);
}

// A note being typed into, the caret in the middle of a list item.
class Typist {
public:
    explicit Typist(const AttributedText& note) {
        view_.text = note;
        view_.selection = {caretInAListItem(view_.text), 0};
        RichEditor editor = view_.editor();
        editor.refreshTyping(false);
        view_.keep(editor);
    }

    // The microseconds one keystroke takes.
    double type(int index) {
        const auto start = std::chrono::steady_clock::now();
        typeKey(view_, index);
        const auto stop = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(view_.text.length());
        return std::chrono::duration<double, std::micro>(stop - start).count();
    }

private:
    View view_;
};

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void TypeIntoNote(benchmark::State& state) {
    const AttributedText base = note(static_cast<std::size_t>(state.range(0)));
    std::vector<double> micros;
    for (auto _ : state) {
        state.PauseTiming();
        Typist typist(base);
        state.ResumeTiming();
        for (int i = 0; i < keystrokes; ++i) micros.push_back(typist.type(i));
    }
    std::sort(micros.begin(), micros.end());
    double sum = 0;
    for (const double m : micros) sum += m;
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["p95_us"] = micros[micros.size() * 95 / 100];
    state.counters["mean_us"] = sum / static_cast<double>(micros.size());
    state.counters["note_chars"] = static_cast<double>(base.length());
}
BENCHMARK(TypeIntoNote)->Arg(2000)->Arg(20000)->Arg(200000)->Iterations(5)->Unit(benchmark::kMillisecond);

void TypingScale(benchmark::State& state) {
    const AttributedText smallNote = note(2000);
    const AttributedText largeNote = note(200000);
    std::vector<double> small;
    std::vector<double> large;
    for (auto _ : state) {
        state.PauseTiming();
        Typist intoSmall(smallNote);
        Typist intoLarge(largeNote);
        state.ResumeTiming();
        for (int i = 0; i < keystrokes; ++i) {
            if (i % 2 == 0) {
                small.push_back(intoSmall.type(i));
                large.push_back(intoLarge.type(i));
            } else {
                large.push_back(intoLarge.type(i));
                small.push_back(intoSmall.type(i));
            }
        }
    }
    const double smallMedian = median(small);
    const double largeMedian = median(large);
    state.counters["small_median_us"] = smallMedian;
    state.counters["large_median_us"] = largeMedian;
    state.counters["ratio"] = largeMedian / smallMedian;
    state.counters["small_chars"] = static_cast<double>(smallNote.length());
    state.counters["large_chars"] = static_cast<double>(largeNote.length());
}
BENCHMARK(TypingScale)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
