// Typing into the editor on screen: a note of mixed blocks (20,000
// characters; 2,000 and 200,000 too for the paragraph) is loaded into a shown
// offscreen editor view, and a sentence is typed into it character by
// character with key events, once in the middle of a list item and once in a
// plain paragraph. Each keystroke's time holds the splice, the repair pass,
// the input rules, the styling pass and the mirror's update; onEdit notes
// the edit without reading the document, as the thought editor does (it
// reads the document after a pause). The baseline is a bare text edit
// holding the same characters, given the same key events in the same run;
// both are laid out to the end before typing, as an editor is once the user
// has looked at the note. A keystroke is timed in the processor time of the
// main thread, where both do all their work, so that the time other
// processes of a busy machine hold the core counts against neither.
// Reported: the medians per keystroke, their ratio, and the median time of a
// load (against the bare text edit taking the same characters as plain
// text). BM_OwnCostByLength types into a 2,000 and a 200,000 character note
// in one run and reports the view's own cost (its keystroke less the bare
// one's) at both, and their ratio. The view sets each block's writing
// direction, which the bare text edit resolves from the block's characters
// for every block after the edit: in a long note the view's keystroke can
// cost less than the bare one's, its own cost is then below zero, and so is
// the ratio. BM_PassCostByLength therefore also measures the view's own cost
// against a bare text edit given a copy of the view's formatted document
// (block directions, formats and fragments as the view shows them), so that
// Qt's work is the same in both and the difference is the view's pass: the
// controller, the styling of the paragraph typed into and the mirror. It
// also times that pass alone (pass_*): from Qt's layout of the typed
// character, which reports an update before the view hears of the change,
// to `onEdit`, the pass's last step.
#include <QAbstractTextDocumentLayout>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>

#include <benchmark/benchmark.h>

#include <memory>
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
using vevu::bench::threadSeconds;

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

// Qt lays a long document out in steps while the event loop is idle; a
// user typing into a note has waited that long. Both editors are laid out
// to the end before typing, so that a keystroke moves every line after it in
// both.
void layOutFully(QTextEdit& edit) {
    QTextDocument& document = *edit.document();
    (void)document.documentLayout()->blockBoundingRect(document.lastBlock());
}

void placeCaret(QTextEdit& edit, int position) {
    QTextCursor cursor = edit.textCursor();
    cursor.setPosition(position);
    edit.setTextCursor(cursor);
}

// What the bare text edit holds: the note's characters as plain text, or a
// copy of the view's formatted document.
enum class Baseline { plainText, viewDocument };

class Editors {
public:
    explicit Editors(std::size_t noteLength = 20000)
        : document_(vevu::RichTextModel::doc(vevu::bench::mixedNote(noteLength))), view_(controller_) {
        controller_.onEdit = [this](const vevu::RichEditedDocument& edited) {
            benchmark::DoNotOptimize(&edited);
            if (passStart_ > 0) passTimes_.push_back(threadSeconds() - passStart_);
            passStart_ = 0;
        };
        // Qt lays the typed character out before the view hears of it; the
        // layout's first report after a key marks the start of the view's
        // own pass, and onEdit its end.
        QObject::connect(view_.document()->documentLayout(), &QAbstractTextDocumentLayout::update,
                         [this](const QRectF&) {
                             if (passArmed_) passStart_ = threadSeconds();
                             passArmed_ = false;
                         });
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
    // A copy of what the view shows, formats included; the copy stands
    // without the view's object handlers (its tables and rules draw nothing).
    void loadBareWithViewDocument() {
        QTextDocument* copy = view_.document()->clone(&bare_);
        bare_.setDocument(copy);
        // Laid out for the screen, as the edit's own document is.
        copy->documentLayout()->setPaintDevice(bare_.viewport());
        viewDocument_.reset(copy);
    }

    // One keystroke into each, taking turns at going first.
    void typeInto(const std::string& block, std::vector<double>& ours, std::vector<double>& bare,
                  Baseline baseline = Baseline::plainText) {
        loadOurs();
        if (baseline == Baseline::plainText) {
            loadBare();
        } else {
            loadBareWithViewDocument();
        }
        layOutFully(view_);
        layOutFully(bare_);
        const int caret = caretIn(controller_.text(), block);
        placeCaret(view_, caret);
        placeCaret(bare_, caret);
        for (qsizetype i = 0; i < sentence.size(); ++i) {
            const char key = static_cast<char>(sentence.at(i).unicode());
            const auto timeOne = [this, key](QWidget& widget, std::vector<double>& times) {
                passArmed_ = &widget == &view_;
                const double start = threadSeconds();
                QTest::keyClick(&widget, key);
                times.push_back(threadSeconds() - start);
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

    // The time from Qt's layout of each typed character to the end of the
    // view's pass over it.
    [[nodiscard]] const std::vector<double>& passTimes() const { return passTimes_; }
    [[nodiscard]] std::size_t noteLength() const { return controller_.text().length(); }

private:
    vevu::TipTapDoc document_;
    vevu::RichTextController controller_;
    vevu::RichTextView view_;
    QTextEdit bare_;
    std::unique_ptr<QTextDocument> viewDocument_;
    std::vector<double> passTimes_;
    bool passArmed_ = false;
    double passStart_ = 0;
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

// The view's own cost at the two lengths, typed in turns.
void BM_OwnCostByLength(benchmark::State& state) {
    constexpr std::size_t shortNote = 2000;
    constexpr std::size_t longNote = 200000;
    Editors shortEditors(shortNote);
    Editors longEditors(longNote);
    std::vector<double> shortOurs;
    std::vector<double> shortBare;
    std::vector<double> longOurs;
    std::vector<double> longBare;
    for (auto _ : state) {
        shortEditors.typeInto("p", shortOurs, shortBare);
        longEditors.typeInto("p", longOurs, longBare);
    }
    using vevu::bench::median;
    const double shortOwn = median(shortOurs) - median(shortBare);
    const double longOwn = median(longOurs) - median(longBare);
    state.counters["own_2k_us"] = shortOwn * 1e6;
    state.counters["own_200k_us"] = longOwn * 1e6;
    state.counters["own_ratio"] = shortOwn > 0 ? longOwn / shortOwn : 0;
    state.counters["ratio_200k"] = median(longBare) > 0 ? median(longOurs) / median(longBare) : 0;
}

// The view's own cost at the two lengths against a bare text edit holding a
// copy of the view's document, typed in turns.
void BM_PassCostByLength(benchmark::State& state) {
    constexpr std::size_t shortNote = 2000;
    constexpr std::size_t longNote = 200000;
    Editors shortEditors(shortNote);
    Editors longEditors(longNote);
    std::vector<double> shortOurs;
    std::vector<double> shortBare;
    std::vector<double> longOurs;
    std::vector<double> longBare;
    for (auto _ : state) {
        shortEditors.typeInto("p", shortOurs, shortBare, Baseline::viewDocument);
        longEditors.typeInto("p", longOurs, longBare, Baseline::viewDocument);
    }
    using vevu::bench::median;
    const double shortOwn = median(shortOurs) - median(shortBare);
    const double longOwn = median(longOurs) - median(longBare);
    state.counters["own_2k_us"] = shortOwn * 1e6;
    state.counters["own_200k_us"] = longOwn * 1e6;
    state.counters["own_ratio"] = shortOwn > 0 ? longOwn / shortOwn : 0;
    state.counters["same_doc_2k_us"] = median(shortBare) * 1e6;
    state.counters["same_doc_200k_us"] = median(longBare) * 1e6;
    const double shortPass = median(shortEditors.passTimes());
    const double longPass = median(longEditors.passTimes());
    state.counters["pass_2k_us"] = shortPass * 1e6;
    state.counters["pass_200k_us"] = longPass * 1e6;
    state.counters["pass_ratio"] = shortPass > 0 ? longPass / shortPass : 0;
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
BENCHMARK(BM_OwnCostByLength)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PassCostByLength)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LoadNote)->Unit(benchmark::kMillisecond)->Iterations(10);
