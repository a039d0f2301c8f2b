// The main window opened, to its first paint, in a window of its own at
// 1280 x 900 (offscreen).
//
// BM_SidebarOpen: the sidebar opened on the stream, over the 50,000 notes of
// the stream benchmarks' vault with 300 brains in three levels, 3,000 tags
// and 2,000 people spread over the notes, and, as the baseline in the same
// run, over an empty vault. Each round builds the sidebar anew over a model
// that already holds the catalog; the counters give the median milliseconds
// of both, their difference, the rows listed and the row widgets built, and
// apart the two computations over the model inside it: the sidebar's rows
// (with the note counts) and the tiles' counts.
//
// BM_WindowOnTodos: the whole main window (sidebar, toolbar and columns)
// opened on the Todos section, until the todos column has painted, over the
// same catalog with 10,000 open todos (due over two months around now, a
// third undated) and, as the baseline, over an empty vault. Aim: under
// 150 ms.
//
//     bench_MainWindowOpen --benchmark_repetitions=3
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QHBoxLayout>
#include <QMainWindow>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/screens/window/ListColumn.hpp"
#include "Vevu/screens/window/MainColumns.hpp"
#include "Vevu/shell/sidebar/SectionCounts.hpp"
#include "Vevu/shell/sidebar/SidebarRows.hpp"
#include "Vevu/shell/sidebar/WindowSidebar.hpp"
#include "Vevu/shell/windows/WindowRoot.hpp"
#include "support/MemoryVaultRecords.hpp"
#include "support/PersonFixtures.hpp"
#include "support/StandaloneAppModel.hpp"
#include "support/StreamVault.hpp"
#include "support/TempFolder.hpp"
#include "support/Timing.hpp"
#include "support/TodoFixtures.hpp"

namespace vevu::bench {
namespace {

constexpr int windowWidth = 1280;
constexpr int windowHeight = 900;
constexpr int brainCount = 300;
constexpr int tagCount = 3000;
constexpr int peopleCount = 2000;
constexpr int openTodoCount = 10'000;
constexpr double dayMs = 86'400'000;
constexpr double paintTimeoutMs = 5000;

// Notes one paint event reached inside the watched widget.
class FirstPaint : public QObject {
public:
    explicit FirstPaint(QWidget& watched) : watched_(watched) { qApp->installEventFilter(this); }
    ~FirstPaint() override { qApp->removeEventFilter(this); }
    [[nodiscard]] bool seen() const noexcept { return seen_; }

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::Paint && object->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(object);
            if (widget == &watched_ || watched_.isAncestorOf(widget)) seen_ = true;
        }
        return false;
    }

private:
    QWidget& watched_;
    bool seen_ = false;
};

// The everyday catalog: the stream vault's notes refiled over 300 brains
// (a hundred trees of three levels), 3,000 tags and 2,000 people.
void fillEverydayCatalog(AppModel& model) {
    const stream_vault::Vault& vault = stream_vault::theVault();
    std::vector<Brain> brains{fixtures::brainNamed("brain-inbox", "Inbox")};
    for (int i = 1; i < brainCount; ++i) {
        const int level = i % 3;
        const std::optional<std::string> parent =
            level == 0 ? std::nullopt : std::optional<std::string>("brain-" + std::to_string(i - 1));
        brains.push_back(fixtures::brainNamed("brain-" + std::to_string(i), "Brain " + std::to_string(i), parent));
    }
    std::vector<Tag> tags;
    for (int i = 0; i < tagCount; ++i) {
        tags.push_back(Tag{"tag-" + std::to_string(i), "tag" + std::to_string(i),
                           i % 4 == 3 ? std::optional<std::string>("tag-" + std::to_string(i - 1)) : std::nullopt,
                           std::nullopt, std::nullopt});
    }
    std::vector<VaultPerson> people;
    for (int i = 0; i < peopleCount; ++i) {
        people.push_back(fixtures::personNamed("person-" + std::to_string(i), "Person " + std::to_string(i)));
    }
    std::vector<Note> notes = vault.notes;
    for (std::size_t i = 0; i < notes.size(); ++i) {
        Note& note = notes[i];
        note.brainId = brains[i % brains.size()].id;
        note.tagIds = {tags[i % tags.size()].id, tags[(i * 7) % tags.size()].id};
        note.personIds = {people[i % people.size()].id};
    }
    model.brains.set(std::move(brains));
    model.tags.set(std::move(tags));
    model.people.set(std::move(people));
    model.notes.set(std::move(notes));
}

// Every widget a paint event reached since it was made.
class Paints : public QObject {
public:
    Paints() { qApp->installEventFilter(this); }
    ~Paints() override { qApp->removeEventFilter(this); }
    // Whether the widget or one below it has painted.
    [[nodiscard]] bool reached(QWidget& target) const {
        for (const QPointer<QWidget>& widget : painted_) {
            if (widget && (widget == &target || target.isAncestorOf(widget))) return true;
        }
        return false;
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::Paint && object->isWidgetType()) {
            painted_.emplace_back(static_cast<QWidget*>(object));
        }
        return false;
    }

private:
    std::vector<QPointer<QWidget>> painted_;
};

struct Opened {
    double ms = 0;
    std::size_t rows = 0;
    std::size_t built = 0;
};

// Builds the sidebar in a window of its own, shows it and turns the event
// loop until the sidebar has painted.
Opened openSidebar(AppModel& model) {
    QElapsedTimer timer;
    timer.start();
    QWidget window;
    window.resize(windowWidth, windowHeight);
    auto* line = new QHBoxLayout(&window);
    line->setContentsMargins(0, 0, 0, 0);
    auto* sidebar = new WindowSidebar(model, {}, &window);
    line->addWidget(sidebar);
    line->addStretch(1);
    FirstPaint painted(*sidebar);
    window.show();
    while (!painted.seen()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    Opened opened{static_cast<double>(timer.nsecsElapsed()) / 1e6, sidebar->list().rows().size(),
                  sidebar->list().widgetsMade()};
    return opened;
}

// The milliseconds of one call.
template <class Work>
double timed(const Work& work) {
    QElapsedTimer timer;
    timer.start();
    work();
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

void BM_SidebarOpen(benchmark::State& state) {
    fixtures::TempFolder emptyData("vevu-bench-sidebar-empty");
    fixtures::TempFolder everydayData("vevu-bench-sidebar-everyday");
    fixtures::StandaloneAppModel empty(std::make_unique<fixtures::MemoryVaultRecords>(emptyData.path()));
    fixtures::StandaloneAppModel everyday(std::make_unique<fixtures::MemoryVaultRecords>(everydayData.path()));
    fillEverydayCatalog(*everyday);
    (void)openSidebar(*empty);  // the first window pays for fonts and styles
    std::vector<double> emptyMs;
    std::vector<double> everydayMs;
    std::vector<double> rowsMs;
    std::vector<double> countsMs;
    Opened last;
    takeTurns(
        state, [&] { emptyMs.push_back(openSidebar(*empty).ms); },
        [&] {
            last = openSidebar(*everyday);
            everydayMs.push_back(last.ms);
            rowsMs.push_back(timed([&] { (void)sidebarRows(*everyday, CollapsedSections(), 0); }));
            countsMs.push_back(
                timed([&] { (void)sectionCounts(*everyday, stream_vault::kNow, time::Calendar::current()); }));
        });
    state.counters["everyday_ms"] = median(everydayMs);
    state.counters["empty_ms"] = median(emptyMs);
    state.counters["sidebar_ms"] = median(everydayMs) - median(emptyMs);
    state.counters["rows_model_ms"] = median(rowsMs);
    state.counters["tile_counts_ms"] = median(countsMs);
    state.counters["rows_listed"] = static_cast<double>(last.rows);
    state.counters["rows_built"] = static_cast<double>(last.built);
}
BENCHMARK(BM_SidebarOpen)->Iterations(20)->Unit(benchmark::kMillisecond);

// Open todos made over the last year, due from a month ago to a month
// ahead, every third one undated.
std::vector<Todo> openTodos() {
    std::vector<Todo> todos;
    todos.reserve(openTodoCount);
    for (int i = 0; i < openTodoCount; ++i) {
        Todo todo = fixtures::openTodoMadeAt(stream_vault::kNow - (i % 365) * dayMs, "todo-" + std::to_string(i),
                                             "Todo number " + std::to_string(i) + " about the venue");
        if (i % 3 != 0) todo.dueAt = stream_vault::kNow + ((i % 60) - 30) * dayMs;
        todos.push_back(std::move(todo));
    }
    return todos;
}

// Builds the main window on the model's section (Todos), shows it and turns
// the event loop until the list column's todos list has painted; the
// milliseconds, or none after the timeout.
std::optional<double> openWindowOnTodos(AppModel& model) {
    QElapsedTimer timer;
    timer.start();
    QMainWindow window;
    QPointer<MainColumns> columns;
    window.setCentralWidget(new WindowRoot(model, window, [&columns, &model] {
        columns = new MainColumns(model);
        return columns.data();
    }));
    window.resize(windowWidth, windowHeight);
    const Paints paints;
    window.show();
    while (static_cast<double>(timer.elapsed()) < paintTimeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (columns && columns->listColumn().shows() == ListColumn::listFor(model) &&
            paints.reached(columns->listColumn().current())) {
            return static_cast<double>(timer.nsecsElapsed()) / 1e6;
        }
    }
    return std::nullopt;
}

void BM_WindowOnTodos(benchmark::State& state) {
    fixtures::TempFolder emptyData("vevu-bench-window-todos-empty");
    fixtures::TempFolder largeData("vevu-bench-window-todos-large");
    fixtures::StandaloneAppModel empty(std::make_unique<fixtures::MemoryVaultRecords>(emptyData.path()));
    fixtures::StandaloneAppModel large(std::make_unique<fixtures::MemoryVaultRecords>(largeData.path()));
    fillEverydayCatalog(*large);
    large->todos.set(openTodos());
    for (AppModel* model : {&*empty, &*large}) model->setWindowSection(WindowSection::of(WindowSection::Kind::todos));
    (void)openWindowOnTodos(*empty);  // the first window pays for fonts and styles
    std::vector<double> emptyMs;
    std::vector<double> largeMs;
    double timeouts = 0;
    const auto openOn = [&timeouts](AppModel& model, std::vector<double>& into) {
        if (const std::optional<double> ms = openWindowOnTodos(model)) {
            into.push_back(*ms);
        } else {
            ++timeouts;
        }
    };
    takeTurns(
        state, [&] { openOn(*empty, emptyMs); }, [&] { openOn(*large, largeMs); });
    state.counters["todos_ms"] = median(largeMs);
    state.counters["empty_ms"] = median(emptyMs);
    state.counters["timeouts"] = timeouts;
}
BENCHMARK(BM_WindowOnTodos)->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vevu::bench
