// The todo editor's "Organize" section over a catalog of 300 brains and
// 3,000 tags: the "Add a tag" menu opened (built from the catalog, sorted by
// name, popped up and laid out), and the editor first drawn, its brain
// picker filled. The baselines in the same run: a menu of the same 3,000
// texts already sorted, built and popped up the same way, and a combo box
// filled with the 300 names.
//
// Counters: menu_median_ms and menu_baseline_median_ms; open_median_ms
// (editor made, shown and painted) and picker_baseline_median_ms.
//
//     bench_TodoEditorOrganize --benchmark_repetitions=3
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QMenu>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/screens/todos/editor/TodoEditor.hpp"
#include "Vevu/screens/todos/editor/TodoOrganizeSection.hpp"
#include "support/MemoryVaultRecords.hpp"
#include "support/StandaloneAppModel.hpp"
#include "support/TempFolder.hpp"
#include "support/Timing.hpp"
#include "support/TodoFixtures.hpp"

namespace vevu::bench {
namespace {

constexpr int editorWidth = 520;
constexpr int editorHeight = 1100;
constexpr int brainCount = 300;
constexpr int tagCount = 3'000;
// Samples taken per call of each timing function. The benchmark loop calls each of them once per
// iteration, so its 3 iterations give 60 samples behind every median.
constexpr int rounds = 20;
constexpr double benchNow = 1.7e12;

double msSince(const QElapsedTimer& timer) { return static_cast<double>(timer.nsecsElapsed()) / 1e6; }

// Multiplying by 7919, a prime that does not divide tagCount, and taking the remainder visits each
// number below tagCount once, so no two tags share a name. For example, 1 gives topic1919 and 2
// gives Topic838. The largest product, 2999 * 7919 = 23,749,081, fits an int.
std::string tagName(int i) {
    // Mixed case and no order, so the sort has work to do.
    return (i % 2 == 0 ? "Topic" : "topic") + std::to_string((i * 7919) % tagCount);
}

// The folder is declared before the model, so it exists when the records take its path and is
// destroyed only after the model.
struct Catalog {
    fixtures::TempFolder data{"vevu-bench-todo-organize"};
    fixtures::StandaloneAppModel model{std::make_unique<fixtures::MemoryVaultRecords>(data.path())};

    Catalog() {
        std::vector<Brain> brains;
        for (int i = 0; i < brainCount; ++i) {
            // 31 and 300 share no factor, so the 300 names are distinct but out of order: brain-1
            // is "Brain 31" and brain-10 is "Brain 10". More than 300 brains would repeat names.
            brains.push_back(Brain::personal("brain-" + std::to_string(i), "Brain " + std::to_string((i * 31) % 300),
                                             "#2A9D8F", std::nullopt, std::nullopt, benchNow));
        }
        model->brains.set(std::move(brains));
        std::vector<Tag> tags;
        for (int i = 0; i < tagCount; ++i) {
            tags.push_back(Tag{"tag-" + std::to_string(i), tagName(i), std::nullopt, std::nullopt, benchNow});
        }
        model->tags.set(std::move(tags));
        Todo todo = fixtures::openTodoMadeAt(benchNow - 60'000, "todo-organized", "Sort the shelf");
        // This brain and the three tags below must be among the ids made above, so the counts
        // cannot shrink below 8 brains and 4 tags.
        todo.brainId = "brain-7";
        todo.tagIds = std::vector<std::string>{"tag-1", "tag-2", "tag-3"};
        model->todos.set({todo});
    }
};

TodoScreenParts pinnedParts() {
    return TodoScreenParts{
        .clock = [] { return CardMoment{.now = benchNow, .calendar = time::Calendar("America/New_York")}; }};
}

std::vector<double> openMenus(TodoOrganizeSection& section) {
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        QMenu* menu = section.openAddTagMenu();
        QCoreApplication::processEvents();
        // Taken after the events have run, so the popup's own events are counted, and before the
        // close, which is not.
        times.push_back(msSince(timer));
        menu->close();
        QCoreApplication::processEvents();
    }
    return times;
}

std::vector<double> openPlainMenus(QWidget& parent, const QStringList& texts) {
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        auto* menu = new QMenu(&parent);
        for (const QString& text : texts) menu->addAction(text);
        // Unlike exec, popup returns at once, so the loop goes on without waiting for a choice.
        menu->popup(parent.mapToGlobal(QPoint(0, 0)));
        QCoreApplication::processEvents();
        times.push_back(msSince(timer));
        menu->close();
        // The parent would otherwise keep each menu, with its 3,000 actions, until the editor
        // itself is destroyed.
        delete menu;
        QCoreApplication::processEvents();
    }
    return times;
}

std::vector<double> openEditors(AppModel& model) {
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        TodoEditor editor(model, "todo-organized", {}, pinnedParts());
        editor.resize(editorWidth, editorHeight);
        editor.show();
        QCoreApplication::processEvents();
        editor.repaint();
        // The editor is still alive here, so its making and painting are timed but its destruction
        // at the end of the round is not.
        times.push_back(msSince(timer));
    }
    return times;
}

std::vector<double> fillCombos(const QStringList& names) {
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        QComboBox combo;
        combo.addItems(names);
        combo.show();
        QCoreApplication::processEvents();
        combo.repaint();
        times.push_back(msSince(timer));
    }
    return times;
}

void BM_TodoEditorOrganize(benchmark::State& state) {
    Catalog catalog;
    QStringList sortedTags;
    for (const Tag& tag : catalog.model->tags.get()) sortedTags.push_back("#" + QString::fromStdString(tag.name));
    // Sorted once, outside the timed rounds, so the baseline menu carries only the cost of
    // building and popping up.
    sortedTags.sort(Qt::CaseInsensitive);
    QStringList brainNames;
    for (const Brain& brain : catalog.model->brains.get()) brainNames.push_back(QString::fromStdString(brain.name));

    std::vector<double> menus;
    std::vector<double> plainMenus;
    std::vector<double> opens;
    std::vector<double> combos;
    for (auto _ : state) {
        TodoEditor editor(*catalog.model, "todo-organized", {}, pinnedParts());
        editor.resize(editorWidth, editorHeight);
        editor.show();
        QCoreApplication::processEvents();
        const std::vector<double> plain = openPlainMenus(editor, sortedTags);
        plainMenus.insert(plainMenus.end(), plain.begin(), plain.end());
        const std::vector<double> built = openMenus(editor.organizeSection());
        menus.insert(menus.end(), built.begin(), built.end());
        const std::vector<double> filled = fillCombos(brainNames);
        combos.insert(combos.end(), filled.begin(), filled.end());
        const std::vector<double> opened = openEditors(*catalog.model);
        opens.insert(opens.end(), opened.begin(), opened.end());
    }
    // The medians pool the samples of all iterations. The benchmark's own time per iteration also
    // covers the setup and teardown between samples, so these counters are the figures to compare.
    state.counters["menu_median_ms"] = median(menus);
    state.counters["menu_baseline_median_ms"] = median(plainMenus);
    state.counters["open_median_ms"] = median(opens);
    state.counters["picker_baseline_median_ms"] = median(combos);
}
BENCHMARK(BM_TodoEditorOrganize)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vevu::bench
