// The thought editor over the large fixture vault (tests/support/LargeVault:
// 50,000 thoughts, 10,000 todos and awaits, 2,000 people, 300 brains, 3,000
// tags, opened into the model as an unlock opens it), on two thoughts added
// to it, each of a 20,000-character body of mixed blocks, in one of its
// brains with some of its tags and people, with 5 linked todos and 10 files,
// shown offscreen at 900 x 900:
//  - open: the editor made for one of them, shown and painted (10 times);
//  - switch: one editor pointed from one to the other and back, 50 times,
//    each timed from setNoteId to the paint;
//  - typing: 50 characters typed into the body with key events, the save
//    pause held back, each keystroke timed in the main thread's processor
//    time.
// The baseline in the same run: the same body loaded into a bare
// RichTextView (shown and painted), and the same keystrokes into that bare
// view. Counters: open_median_ms, switch_median_ms, key_median_ms and the
// baseline's bare_load_median_ms and bare_key_median_ms, and the editor's
// added cost per key, key_added_ms. Aims: open and switch under 80 ms, the
// added cost per key under 1 ms.
//
//     bench_ThoughtEditorOpen --benchmark_repetitions=3
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/screens/thought/ThoughtEditor.hpp"
#include "crypto/Seal.hpp"
#include "editor/RichTextController.hpp"
#include "editor/RichTextView.hpp"
#include "forms/OneShotTimer.hpp"
#include "richtext/AttributedToDoc.hpp"
#include "support/LargeVault.hpp"
#include "support/MemoryVaultRecords.hpp"
#include "support/MixedNote.hpp"
#include "support/NoteFixtures.hpp"
#include "support/StandaloneAppModel.hpp"
#include "support/TempFolder.hpp"
#include "support/Timing.hpp"
#include "support/TodoFixtures.hpp"
#include "support/VaultSeeds.hpp"

namespace vevu::bench {
namespace {

constexpr int editorWidth = 900;
constexpr int editorHeight = 900;
constexpr std::size_t bodyLength = 20'000;
constexpr int todosPerThought = 5;
constexpr int filesPerThought = 10;
constexpr std::size_t tagsPerThought = 4;
constexpr std::size_t peoplePerThought = 3;
constexpr int opens = 10;
constexpr int switches = 50;
constexpr int keys = 50;
const std::string firstId = "note-bench-first";
const std::string secondId = "note-bench-second";

double msSince(const QElapsedTimer& timer) { return static_cast<double>(timer.nsecsElapsed()) / 1e6; }

// A pause that never ends: no save runs while the keys are timed.
class HeldTimer final : public OneShotTimer {
public:
    void start(std::chrono::milliseconds /*wait*/, std::function<void()> /*fire*/) override { active_ = true; }
    void stop() override { active_ = false; }
    [[nodiscard]] bool isActive() const override { return active_; }

private:
    bool active_ = false;
};

TipTapDoc mixedBody() { return RichTextModel::doc(mixedNote(bodyLength)); }

// The thought as the vault's own thoughts are: in a brain of the vault
// (not its inbox), with some of its tags and people.
Note heavyThought(const std::string& id, const TipTapDoc& body, const AppModel& model) {
    Note note = fixtures::blankNote(id);
    note.title = "Offsite plan " + id;
    note.body = body;
    note.createdAt = fixtures::largeVaultNowMs() - 86'400'000;
    note.updatedAt = note.createdAt + 3'600'000;
    for (const Brain& brain : model.brains.get()) {
        if (brain.id != note.brainId && !brain.sharedId) {
            note.brainId = brain.id;
            break;
        }
    }
    const std::vector<Tag>& tags = model.tags.get();
    for (std::size_t i = 0; i < tagsPerThought && i < tags.size(); ++i) note.tagIds.push_back(tags[i * 7].id);
    const std::vector<VaultPerson>& people = model.people.get();
    for (std::size_t i = 0; i < peoplePerThought && i < people.size(); ++i) {
        note.personIds.push_back(people[i * 11].id);
    }
    return note;
}

struct Large {
    fixtures::TempFolder data{"vevu-bench-thought-editor"};
    fixtures::StandaloneAppModel model{std::make_unique<fixtures::MemoryVaultRecords>(data.path())};
    TipTapDoc body = mixedBody();

    Large() {
        const crypto::SymmetricKey& key = fixtures::largeVaultKey();
        model->dek.set(key);
        model->remoteSnapshot.set(fixtures::cachedLargeVault(VEVU_BENCH_LARGE_VAULT));
        model->loadCatalog();
        VaultSnapshot snapshot = model->remoteSnapshot.get();
        if (!snapshot.attachments) snapshot.attachments.emplace();
        const double now = fixtures::largeVaultNowMs();
        for (const std::string& noteId : {firstId, secondId}) {
            fixtures::seeds::addNote(snapshot, heavyThought(noteId, body, *model), key);
            for (int i = 0; i < todosPerThought; ++i) {
                Todo todo = fixtures::openTodoMadeAt(now - i * 60'000.0, "todo-" + noteId + "-" + std::to_string(i),
                                                     "Step " + std::to_string(i) + " of the offsite");
                todo.noteId = noteId;
                fixtures::seeds::addTodo(snapshot, todo, key);
            }
            for (int i = 0; i < filesPerThought; ++i) {
                snapshot.attachments->push_back(
                    Seal::attachment(IncomingAttachment{"File " + std::to_string(i) + ".pdf",
                                                        "application/pdf",
                                                        std::vector<std::uint8_t>(256, 1),
                                                        {},
                                                        {}},
                                     noteId, key, now));
            }
        }
        model->remoteSnapshot.set(std::move(snapshot));
        model->loadCatalog();
    }
};

TodoScreenParts heldParts() {
    return TodoScreenParts{.clock =
                               [] {
                                   return CardMoment{.now = fixtures::largeVaultNowMs(),
                                                     .calendar = time::Calendar("America/New_York")};
                               },
                           .timers = [] { return std::make_unique<HeldTimer>(); }};
}

void showAndPaint(QWidget& widget) {
    widget.resize(editorWidth, editorHeight);
    widget.show();
    QCoreApplication::processEvents();
    widget.repaint();
}

std::vector<double> openTimes(AppModel& model) {
    std::vector<double> times;
    for (int i = 0; i < opens; ++i) {
        QElapsedTimer timer;
        timer.start();
        ThoughtEditor editor(model, i % 2 == 0 ? firstId : secondId, {.ownWindow = true, .mainWindow = false},
                             heldParts());
        showAndPaint(editor);
        times.push_back(msSince(timer));
    }
    return times;
}

std::vector<double> bareLoadTimes(const TipTapDoc& body) {
    std::vector<double> times;
    for (int i = 0; i < opens; ++i) {
        QElapsedTimer timer;
        timer.start();
        RichTextController controller;
        RichTextView view(controller);
        controller.load(body);
        showAndPaint(view);
        times.push_back(msSince(timer));
    }
    return times;
}

std::vector<double> switchTimes(AppModel& model) {
    ThoughtEditor editor(model, firstId, {.ownWindow = true, .mainWindow = false}, heldParts());
    showAndPaint(editor);
    std::vector<double> times;
    for (int i = 0; i < switches; ++i) {
        QElapsedTimer timer;
        timer.start();
        editor.setNoteId(i % 2 == 0 ? secondId : firstId);
        QCoreApplication::processEvents();
        editor.repaint();
        times.push_back(msSince(timer));
    }
    return times;
}

// Each keystroke's processor time on the main thread, the view given the
// focus first.
std::vector<double> keyTimes(RichTextView& view) {
    view.activateWindow();
    view.setFocus();
    QCoreApplication::processEvents();
    std::vector<double> times;
    for (int i = 0; i < keys; ++i) {
        const double start = threadSeconds();
        QTest::keyClick(&view, static_cast<char>('a' + i % 26));
        times.push_back((threadSeconds() - start) * 1000);
    }
    return times;
}

std::vector<double> editorKeyTimes(AppModel& model) {
    ThoughtEditor editor(model, firstId, {.ownWindow = true, .mainWindow = false}, heldParts());
    showAndPaint(editor);
    return keyTimes(editor.body());
}

std::vector<double> bareKeyTimes(const TipTapDoc& body) {
    RichTextController controller;
    std::int64_t edits = 0;
    controller.onEdit = [&edits](const RichEditedDocument& /*edited*/) { ++edits; };
    RichTextView view(controller);
    controller.load(body);
    showAndPaint(view);
    return keyTimes(view);
}

void BM_ThoughtEditorOpen(benchmark::State& state) {
    Large large;
    std::vector<double> open, bareLoad, switched, key, bareKey;
    const auto add = [](std::vector<double>& to, const std::vector<double>& round) {
        to.insert(to.end(), round.begin(), round.end());
    };
    for (auto _ : state) {
        add(bareLoad, bareLoadTimes(large.body));
        add(open, openTimes(*large.model));
        add(switched, switchTimes(*large.model));
        add(bareKey, bareKeyTimes(large.body));
        add(key, editorKeyTimes(*large.model));
    }
    state.counters["open_median_ms"] = median(open);
    state.counters["bare_load_median_ms"] = median(bareLoad);
    state.counters["switch_median_ms"] = median(switched);
    state.counters["key_median_ms"] = median(key);
    state.counters["bare_key_median_ms"] = median(bareKey);
    state.counters["key_added_ms"] = median(key) - median(bareKey);
}
BENCHMARK(BM_ThoughtEditorOpen)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vevu::bench
