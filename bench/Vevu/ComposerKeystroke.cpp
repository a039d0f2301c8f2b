// Typing into the panel's composer on the everyday vault (the 50,000 notes
// of the stream benchmarks, 1,000 tags and 2,000 people): a sentence with a
// date, a person and a tag is typed key by key into the capture field of a
// shown, focused panel home. One keystroke is timed from the key event to
// the model's draft updated, the events it posted handled (the mention
// menu, the understood row read on the next turn) and the understood row
// painted. The baseline is the same keys into a bare QPlainTextEdit of the
// field's size in the same window, painted the same way; the two take turns
// at going first.
//
// Counters (microseconds per keystroke over all keys of all iterations):
//   BM_Keystroke       median_us, p99_us; bare_median_us, bare_p99_us; ratio
//                      (the medians); cpu_median_us (this thread's processor
//                      time, which other processes on a busy machine do not
//                      lengthen)
//   BM_ShowToFirstKey  median_ms, p99_ms: a new panel home shown, the field
//                      focused on appear, one key typed and the understood
//                      row read; the window and home made before the clock
//                      starts
// Aims: a keystroke under 4 ms at the median and 16 ms at the 99th
// percentile; under 50 ms from show to the first key parsed.
#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Vevu/composer/CaptureComposer.hpp"
#include "Vevu/composer/CaptureField.hpp"
#include "Vevu/composer/PanelHome.hpp"
#include "Vevu/composer/UnderstoodRow.hpp"
#include "support/KeyFixtures.hpp"
#include "support/MemoryVaultRecords.hpp"
#include "support/StandaloneAppModel.hpp"
#include "support/StreamVault.hpp"
#include "support/TempFolder.hpp"
#include "support/Timing.hpp"

namespace {

using namespace vevu;
using bench::Clock;
using bench::median;

constexpr int panelWidth = 420;
constexpr int panelHeight = 620;
const QString sentence = QStringLiteral("Lunch with @mia tomorrow at noon about #garden plans");

double percentile99(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const auto at = static_cast<std::size_t>(static_cast<double>(values.size() - 1) * 0.99);
    return values[at];
}

// The model of the panel: the stream vault's notes and brains, 1,000 tags
// and 2,000 people, the vault open.
class KeystrokeModel {
public:
    KeystrokeModel() {
        const auto& vault = bench::stream_vault::theVault();
        app_->notes.set(vault.notes);
        app_->brains.set(vault.brains);
        const std::vector<std::string>& words = bench::stream_vault::kWords;
        std::vector<Tag> tags;
        for (int i = 0; i < 1000; ++i) {
            Tag tag;
            tag.id = "tag-" + std::to_string(i);
            tag.name = words[static_cast<std::size_t>(i) % words.size()] + std::to_string(i);
            tags.push_back(std::move(tag));
        }
        app_->tags.set(std::move(tags));
        const std::vector<std::string> first = {"Mia", "Noah", "Emma", "Liam", "Olivia", "Ava", "Lucas", "Zoe"};
        std::vector<MentionPerson> people;
        for (int i = 0; i < 2000; ++i) {
            const std::string name = first[static_cast<std::size_t>(i) % first.size()] + " Person" + std::to_string(i);
            people.push_back({"person-" + std::to_string(i), name});
        }
        app_->mentionPeople.set(std::move(people));
        app_->dek.set(fixtures::keyOf(9));
    }

    AppModel& operator*() const { return *app_; }
    AppModel* operator->() const { return &*app_; }

private:
    fixtures::TempFolder scratch_{"vevu-bench-composer"};
    fixtures::StandaloneAppModel app_{std::make_unique<fixtures::MemoryVaultRecords>(scratch_.path())};
};

KeystrokeModel& theModel() {
    static KeystrokeModel model;
    return model;
}

void clearDraft(AppModel& model) {
    model.setCaptureRich(std::nullopt);
    model.updateCaptureDraft("", 0);
    model.captureMode.set(CaptureMode::thought);
    QCoreApplication::processEvents();
}

// Types the sentence into `target`, timing each key through `settle`.
template <class Settle>
void typeTimed(QWidget& target, const Settle& settle, std::vector<double>& wall, std::vector<double>& cpu) {
    for (const QChar key : sentence) {
        const double cpuStart = bench::threadSeconds();
        const auto start = Clock::now();
        QTest::keyClick(&target, key.toLatin1());
        settle();
        wall.push_back(bench::seconds(Clock::now() - start));
        cpu.push_back(bench::threadSeconds() - cpuStart);
    }
}

void BM_Keystroke(benchmark::State& state) {
    KeystrokeModel& model = theModel();
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* home = new PanelHome(*model, &window);
    auto* bare = new QPlainTextEdit(&window);
    layout->addWidget(home, 1);
    layout->addWidget(bare);
    bare->setFixedHeight(CaptureComposer::fieldHeight);
    window.resize(panelWidth, panelHeight + CaptureComposer::fieldHeight);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) state.SkipWithError("the window never showed");
    window.activateWindow();
    QCoreApplication::processEvents();
    CaptureField* field = home->composer().field();
    UnderstoodRow& row = home->composer().understoodRow();

    std::vector<double> ours;
    std::vector<double> oursCpu;
    std::vector<double> plain;
    std::vector<double> plainCpu;
    const auto runOurs = [&] {
        clearDraft(*model);
        field->setFocus();
        typeTimed(
            *field,
            [&] {
                QCoreApplication::processEvents();
                row.repaint();
            },
            ours, oursCpu);
    };
    const auto runBare = [&] {
        bare->clear();
        bare->setFocus();
        typeTimed(
            *bare,
            [&] {
                QCoreApplication::processEvents();
                bare->viewport()->repaint();
            },
            plain, plainCpu);
    };
    bench::takeTurns(state, runBare, runOurs);
    if (model->captureDraft.get() != sentence.toStdString()) state.SkipWithError("the draft missed keys");

    if (std::getenv("VEVU_BENCH_KEYS") != nullptr) {
        for (std::size_t i = 0; i < ours.size(); ++i) {
            std::fprintf(stderr, "%zu %.0f\n", i % static_cast<std::size_t>(sentence.size()), ours[i] * 1e6);
        }
    }
    state.counters["median_us"] = median(ours) * 1e6;
    state.counters["p99_us"] = percentile99(ours) * 1e6;
    state.counters["cpu_median_us"] = median(oursCpu) * 1e6;
    state.counters["bare_median_us"] = median(plain) * 1e6;
    state.counters["bare_p99_us"] = percentile99(plain) * 1e6;
    state.counters["bare_cpu_median_us"] = median(plainCpu) * 1e6;
    state.counters["ratio"] = median(plain) > 0 ? median(ours) / median(plain) : 0;
    state.counters["chips"] = static_cast<double>(row.facts().chips.size());
}
BENCHMARK(BM_Keystroke)->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ShowToFirstKey(benchmark::State& state) {
    KeystrokeModel& model = theModel();
    std::vector<double> times;
    for (auto _ : state) {
        clearDraft(*model);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* home = new PanelHome(*model, &window);
        layout->addWidget(home);
        window.resize(panelWidth, panelHeight);
        const auto start = Clock::now();
        window.show();
        window.activateWindow();
        CaptureField* field = home->composer().field();
        while (!field->hasFocus() && bench::seconds(Clock::now() - start) < 5) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        }
        QTest::keyClick(field, 'a');
        QCoreApplication::processEvents();
        times.push_back(bench::seconds(Clock::now() - start));
        if (!field->hasFocus() || model->captureDraft.get() != "a") state.SkipWithError("the key was not parsed");
    }
    state.counters["median_ms"] = median(times) * 1e3;
    state.counters["p99_ms"] = percentile99(times) * 1e3;
}
BENCHMARK(BM_ShowToFirstKey)->Iterations(40)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
