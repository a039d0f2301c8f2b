// The main window's sections switched in a shown window at 1280 x 900
// (offscreen), over a large vault: the 50,000 notes of the stream
// benchmarks' vault, 2,000 people named in them and 10,000 todos and
// awaits. Each round goes Today -> Todos -> Awaits -> People -> a person's
// page -> Today; each switch is timed from the model's new section until
// the section's new list (or the Today page) has painted. The baseline in
// the same run is the same round in a window over an empty vault, where
// every section shows its empty state.
//
// Counters: for each switch, its median milliseconds over the rounds
// (to_todos_ms ...) and the baseline's (empty_to_todos_ms ...); waits that
// saw no paint within two seconds (timeouts, 0 is the aim); for the settings
// panes, the reminders the large vault plans (planned_reminders). Aim: every
// switch under 100 ms.
//
// The settings window's panes are switched the same way (BM_SettingsPaneSwitch):
// General -> Brains & Tags -> Todo Templates -> Vault -> Hosted MCP ->
// General, each timed from choosing the pane until its new page has painted,
// both vaults unlocked and signed in, so that the General page builds its
// Reminders and Account sections: over the large vault, where 2,000 of the
// todos are due in the coming days and the Reminders footer works out their
// plan, and, as the baseline, the empty one.
//
//     bench_ScreenSwitch --benchmark_repetitions=3
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QPointer>
#include <QVBoxLayout>

#include <memory>
#include <string>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/screens/settings/SettingsPages.hpp"
#include "Vevu/screens/window/ListColumn.hpp"
#include "Vevu/screens/window/MainColumns.hpp"
#include "Vevu/shell/windows/WindowRoot.hpp"
#include "Vevu/shell/windows/WindowSettings.hpp"
#include "headless/HeadlessApplication.hpp"
#include "platform/crypto/SymmetricKey.hpp"
#include "support/MemoryVaultRecords.hpp"
#include "support/PersonFixtures.hpp"
#include "support/StandaloneAppModel.hpp"
#include "support/StreamVault.hpp"
#include "support/TempFolder.hpp"
#include "support/Timing.hpp"
#include "support/TodoFixtures.hpp"

namespace {

using namespace vevu;
using Kind = WindowSection::Kind;

constexpr int windowWidth = 1280;
constexpr int windowHeight = 900;
constexpr int peopleCount = 2000;
constexpr int todoCount = 10000;
constexpr int datedTodoCount = 2000;
constexpr double paintTimeoutMs = 2000;

QApplication& application() {
    static int argc = 1;
    static char name[] = "bench_ScreenSwitch";
    static char* argv[] = {name, nullptr};
    // Kept to the end of the process: destroyed among the exit handlers it
    // would outlive Qt's own.
    static HeadlessApplication* headless = new HeadlessApplication(argc, argv);
    return headless->app();
}

void fill(AppModel& model) {
    const auto& vault = bench::stream_vault::theVault();
    std::vector<VaultPerson> people;
    for (int i = 0; i < peopleCount; ++i) {
        people.push_back(fixtures::personNamed("person-" + std::to_string(i), "Person " + std::to_string(i),
                                               {"person" + std::to_string(i) + "@example.com"}));
    }
    std::vector<Note> notes = vault.notes;
    for (std::size_t i = 0; i < notes.size(); ++i) notes[i].personIds = {people[i % people.size()].id};
    std::vector<Todo> todos;
    for (int i = 0; i < todoCount; ++i) {
        Todo todo = fixtures::openTodoMadeAt(bench::stream_vault::kNow - i * 60'000.0, "todo-" + std::to_string(i),
                                             "Follow up " + std::to_string(i));
        if (i % 2 == 1) {
            todo.kind = std::string(Todo::awaitKind);
            todo.personIds = std::vector<std::string>{people[static_cast<std::size_t>(i) % people.size()].id};
        }
        todos.push_back(std::move(todo));
    }
    model.brains.set(vault.brains);
    model.tags.set(vault.tags);
    model.people.set(std::move(people));
    model.notes.set(std::move(notes));
    model.todos.set(std::move(todos));
}

// Gives the first open todos that wait on nobody a due time in the hours
// after the model's now, one an hour: each is a reminder to plan.
void dateTodos(AppModel& model, int count) {
    const double now = model.runtime().clock().nowMillis();
    std::vector<Todo> todos = model.todos.get();
    int dated = 0;
    for (Todo& todo : todos) {
        if (dated == count) break;
        if (todo.isAwait()) continue;
        ++dated;
        todo.dueAt = now + dated * 3'600'000.0;
    }
    model.todos.set(std::move(todos));
}

// Every widget a paint event reached since the last reset.
class Paints : public QObject {
public:
    Paints() { qApp->installEventFilter(this); }
    ~Paints() override { qApp->removeEventFilter(this); }
    void reset() { painted_.clear(); }
    // Whether the widget or one below it has painted since the reset.
    [[nodiscard]] bool reached(QWidget& target) const {
        for (const QPointer<QWidget>& widget : painted_) {
            if (widget && (widget == &target || target.isAncestorOf(widget))) return true;
        }
        return false;
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::Paint && object->isWidgetType())
            painted_.emplace_back(static_cast<QWidget*>(object));
        return false;
    }

private:
    std::vector<QPointer<QWidget>> painted_;
};

// The main window over the model, its columns the app's, shown.
class Window {
public:
    explicit Window(AppModel& model) {
        window_.setCentralWidget(new WindowRoot(model, window_, [this, &model] {
            columns_ = new MainColumns(model);
            return columns_.data();
        }));
        window_.resize(windowWidth, windowHeight);
        window_.show();
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    }
    [[nodiscard]] MainColumns& columns() const { return *columns_; }

private:
    QMainWindow window_;
    QPointer<MainColumns> columns_;
};

struct Step {
    const char* name;
    WindowSection section;
};

// What shows the model's section once the window has followed: the Today
// page, or the list column's list of that kind; null until then.
QWidget* shown(MainColumns& columns, const AppModel& model) {
    if (model.windowSection->kind == Kind::today) {
        return columns.shows() == MainColumns::Shows::today ? &columns.todayPage() : nullptr;
    }
    if (columns.shows() == MainColumns::Shows::today) return nullptr;
    const ListColumn& list = columns.listColumn();
    return list.shows() == ListColumn::listFor(model) ? &list.current() : nullptr;
}

// Switches the section and turns the event loop until what shows it has
// painted; the milliseconds, or none after the timeout.
std::optional<double> switchTo(AppModel& model, Window& window, Paints& paints, const WindowSection& section) {
    paints.reset();
    QElapsedTimer timer;
    timer.start();
    model.setWindowSection(section);
    while (static_cast<double>(timer.elapsed()) < paintTimeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QWidget* target = shown(window.columns(), model);
        if (target != nullptr && paints.reached(*target)) return static_cast<double>(timer.nsecsElapsed()) / 1e6;
    }
    return std::nullopt;
}

void BM_ScreenSwitch(benchmark::State& state) {
    application();
    fixtures::TempFolder largeData("vevu-bench-switch-large");
    fixtures::TempFolder emptyData("vevu-bench-switch-empty");
    fixtures::StandaloneAppModel large(std::make_unique<fixtures::MemoryVaultRecords>(largeData.path()));
    fixtures::StandaloneAppModel empty(std::make_unique<fixtures::MemoryVaultRecords>(emptyData.path()));
    fill(*large);
    const std::vector<Step> round{{"to_todos", WindowSection::of(Kind::todos)},
                                  {"to_awaits", WindowSection::of(Kind::awaits)},
                                  {"to_people", WindowSection::of(Kind::people)},
                                  {"to_person", WindowSection::of(Kind::person, "person-7")},
                                  {"to_today", WindowSection::of(Kind::today)}};
    Paints paints;
    Window largeWindow(*large);
    Window emptyWindow(*empty);
    for (AppModel* model : {&*large, &*empty}) model->setWindowSection(WindowSection::of(Kind::today));
    std::vector<std::vector<double>> largeMs(round.size());
    std::vector<std::vector<double>> emptyMs(round.size());
    double timeouts = 0;
    const auto runRound = [&](AppModel& model, Window& window, std::vector<std::vector<double>>& into) {
        for (std::size_t i = 0; i < round.size(); ++i) {
            const std::optional<double> ms = switchTo(model, window, paints, round[i].section);
            if (ms) {
                into[i].push_back(*ms);
            } else {
                ++timeouts;
            }
        }
    };
    bench::takeTurns(
        state, [&] { runRound(*empty, emptyWindow, emptyMs); }, [&] { runRound(*large, largeWindow, largeMs); });
    for (std::size_t i = 0; i < round.size(); ++i) {
        state.counters[std::string(round[i].name) + "_ms"] = bench::median(largeMs[i]);
        state.counters[std::string("empty_") + round[i].name + "_ms"] = bench::median(emptyMs[i]);
    }
    state.counters["timeouts"] = timeouts;
}
BENCHMARK(BM_ScreenSwitch)->Iterations(50)->Unit(benchmark::kMillisecond);

// The settings window's root over the model, its pages the app's, shown.
class SettingsWindow {
public:
    explicit SettingsWindow(AppModel& model) {
        ScreenSeams seams;
        root_ = new WindowSettings(model, settingsPages(model, {.seams = seams, .timers = makePreciseOneShotTimer}),
                                   &window_);
        auto* layout = new QVBoxLayout(&window_);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(root_);
        window_.show();
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    }
    [[nodiscard]] WindowSettings& root() const { return *root_; }

private:
    QWidget window_;
    WindowSettings* root_ = nullptr;
};

// Chooses the pane, as its segment does, and turns the event loop until its
// new page has painted. (A stored pane would reach the window through the
// model's main executor, which nothing turns here.)
std::optional<double> switchPane(SettingsWindow& window, Paints& paints, SettingsPane pane) {
    paints.reset();
    QElapsedTimer timer;
    timer.start();
    window.root().setPane(pane);
    while (static_cast<double>(timer.elapsed()) < paintTimeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QWidget* page = window.root().pane() == pane ? window.root().page() : nullptr;
        if (page != nullptr && paints.reached(*page)) return static_cast<double>(timer.nsecsElapsed()) / 1e6;
    }
    return std::nullopt;
}

void BM_SettingsPaneSwitch(benchmark::State& state) {
    application();
    fixtures::TempFolder largeData("vevu-bench-panes-large");
    fixtures::TempFolder emptyData("vevu-bench-panes-empty");
    fixtures::StandaloneAppModel large(std::make_unique<fixtures::MemoryVaultRecords>(largeData.path()));
    fixtures::StandaloneAppModel empty(std::make_unique<fixtures::MemoryVaultRecords>(emptyData.path()));
    fill(*large);
    dateTodos(*large, datedTodoCount);
    // Unlocked, so that the panes show their forms and lists, not the lock;
    // signed in, so that the General page shows every section.
    for (AppModel* model : {&*large, &*empty}) {
        model->dek.set(crypto::SymmetricKey::random());
        model->signedIn.set(true);
    }
    const std::vector<SettingsPane> round{SettingsPane::brains, SettingsPane::templates, SettingsPane::vault,
                                          SettingsPane::mcp, SettingsPane::general};
    Paints paints;
    SettingsWindow largeWindow(*large);
    SettingsWindow emptyWindow(*empty);
    std::vector<std::vector<double>> largeMs(round.size());
    std::vector<std::vector<double>> emptyMs(round.size());
    double timeouts = 0;
    const auto runRound = [&](SettingsWindow& window, std::vector<std::vector<double>>& into) {
        for (std::size_t i = 0; i < round.size(); ++i) {
            const std::optional<double> ms = switchPane(window, paints, round[i]);
            if (ms) {
                into[i].push_back(*ms);
            } else {
                ++timeouts;
            }
        }
    };
    bench::takeTurns(
        state, [&] { runRound(emptyWindow, emptyMs); }, [&] { runRound(largeWindow, largeMs); });
    for (std::size_t i = 0; i < round.size(); ++i) {
        const std::string name = std::string("to_") + std::string(rawValue(round[i]));
        state.counters[name + "_ms"] = bench::median(largeMs[i]);
        state.counters["empty_" + name + "_ms"] = bench::median(emptyMs[i]);
    }
    state.counters["timeouts"] = timeouts;
    state.counters["planned_reminders"] = static_cast<double>(large->localReminderPlan().size());
}
BENCHMARK(BM_SettingsPaneSwitch)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace
