// Typing into the editor on screen: a note of mixed blocks (20,000
// characters; 2,000 and 200,000 too for the paragraph) is loaded into a shown
// offscreen editor view, and a sentence is typed into it character by
// character with key events, once in the middle of a list item and once in a
// plain paragraph. Each keystroke's time holds the splice, the repair pass,
// the input rules, the styling pass, the mirror's update and the document
// conversion handed to onEdit. The baseline is a bare text edit holding the
// same characters, given the same key events in the same run. Reported: the
// medians per keystroke, their ratio, and the median time of a load (against
// the bare text edit taking the same characters as plain text).
#include <QTest>
#include <QTextEdit>

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "editor/RichTextController.hpp"
#include "editor/RichTextView.hpp"
#include "richtext/AttributeKey.hpp"
#include "richtext/AttributedToDoc.hpp"
#include "support/MixedNote.hpp"
#include "support/Timing.hpp"

namespace {

using vevu::bench::Clock;
using vevu::bench::secondsSince;
using vevu::bench::setMedianCounters;

const QString sentence = QStringLiteral("Typing a short sentence into the note.");
constexpr int viewWidth = 600;
constexpr int viewHeight = 800;

// The end of the first paragraph past the middle whose block is `encoded`.
int caretIn(const vevu::AttributedText& text, const std::string& encoded) {
    const std::u16string& characters = text.string();
    for (std::size_t at = characters.size() / 2; at < characters.size(); ++at) {
        const std::string* block = text.stringAttribute(vevu::AttributeKey::vevuBlock, at);
        if (block && *block == encoded && characters[at - 1] == u'\n') {
            return static_cast<int>(characters.find(u'\n', at));
        }
    }
    return static_cast<int>(characters.size());
}

void placeCaret(QTextEdit& edit, int position) {
    QTextCursor cursor = edit.textCursor();
    cursor.setPosition(position);
    edit.setTextCursor(cursor);
}

class Editors {
public:
    explicit Editors(std::size_t noteLength = 20000)
        : document_(vevu::RichTextModel::doc(vevu::bench::mixedNote(noteLength))), view_(controller_) {
        controller_.onEdit = [](const vevu::TipTapDoc& document) { benchmark::DoNotOptimize(&document); };
        for (QTextEdit* edit : {static_cast<QTextEdit*>(&view_), &bare_}) {
            edit->resize(viewWidth, viewHeight);
            edit->show();
        }
    }

    void loadOurs() { controller_.load(document_); }
    // The characters the editor shows, as plain text.
    void loadBare() {
        const std::u16string& text = controller_.text().string();
        bare_.setPlainText(QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size())));
    }

    // One keystroke into each, taking turns at going first.
    void typeInto(const std::string& block, std::vector<double>& ours, std::vector<double>& bare) {
        loadOurs();
        loadBare();
        const int caret = caretIn(controller_.text(), block);
        placeCaret(view_, caret);
        placeCaret(bare_, caret);
        for (qsizetype i = 0; i < sentence.size(); ++i) {
            const char key = static_cast<char>(sentence.at(i).unicode());
            const auto timeOne = [key](QWidget& widget, std::vector<double>& times) {
                const auto start = Clock::now();
                QTest::keyClick(&widget, key);
                times.push_back(secondsSince(start));
            };
            if (i % 2 == 0) {
                timeOne(view_, ours);
                timeOne(bare_, bare);
            } else {
                timeOne(bare_, bare);
                timeOne(view_, ours);
            }
        }
    }

    [[nodiscard]] std::size_t noteLength() const { return controller_.text().length(); }

private:
    vevu::TipTapDoc document_;
    vevu::RichTextController controller_;
    vevu::RichTextView view_;
    QTextEdit bare_;
};

void typeSentence(benchmark::State& state, const std::string& block) {
    Editors editors(static_cast<std::size_t>(state.range(0)));
    std::vector<double> ours;
    std::vector<double> bare;
    for (auto _ : state) editors.typeInto(block, ours, bare);
    setMedianCounters(state, ours, bare);
    state.counters["median_ms"] = vevu::bench::median(ours) * 1e3;
    state.counters["note_chars"] = static_cast<double>(editors.noteLength());
}

void BM_TypeInListItem(benchmark::State& state) { typeSentence(state, "i:b"); }
void BM_TypeInParagraph(benchmark::State& state) { typeSentence(state, "p"); }

void BM_LoadNote(benchmark::State& state) {
    Editors editors;
    std::vector<double> ours;
    std::vector<double> bare;
    for (auto _ : state) {
        auto start = Clock::now();
        editors.loadOurs();
        ours.push_back(secondsSince(start));
        start = Clock::now();
        editors.loadBare();
        bare.push_back(secondsSince(start));
    }
    setMedianCounters(state, ours, bare);
    state.counters["load_ms"] = vevu::bench::median(ours) * 1e3;
    state.counters["note_chars"] = static_cast<double>(editors.noteLength());
}

}  // namespace

BENCHMARK(BM_TypeInListItem)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_TypeInParagraph)->Arg(2000)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LoadNote)->Unit(benchmark::kMillisecond)->Iterations(10);
