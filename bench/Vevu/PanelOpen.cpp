// Opening the capture panel on an unlocked everyday vault: the time from the
// panel controller's show() on a panel already built to the end of its first
// paint, offscreen. The vault is support/VaultDocument.hpp's (50,000 notes,
// 20,000 todos, 2,000 tags) sealed for real, opened into the model's
// catalog, with ten rows in the recent list. The baseline, timed in the same
// run, is showing a bare 420 x 560 window holding one text field.
//
// Counters:
//  - BM_ShowToFirstPaint: medians of the rounds, median_us the panel,
//    bare_median_us the bare window, ratio of the two; the aim is one
//    frame (median_us under 16,000). show_call_us is the part spent in
//    show() itself (placing, showing, focusing, the model's refresh),
//    before the event loop paints.
//    screens_built and homes_built count the gate's screens and the
//    panel's homes built during the shows: nothing is rebuilt on a show
//    whose model did not change (aim: 0).
//  - BM_RootShowToFirstPaint: median_us is the same root shown in a plain
//    window, without the panel's frame, to tell the two apart.
//  - BM_PanelConstruction: construct_us is building the controller with
//    its panel root over the open vault, as at launch; bare_us the bare
//    window with its field; root_construct_us the panel root alone (the
//    rest is the panel window and its tray item).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>
#include <utility>
#include <vector>

#include "Vevu/composer/RecentHomeScreen.hpp"
#include "Vevu/model/AppModel.hpp"
#include "Vevu/model/AppServices.hpp"
#include "Vevu/shell/PanelController.hpp"
#include "Vevu/shell/account/AccountGate.hpp"
#include "Vevu/shell/panel/PanelRoot.hpp"
#include "support/FakeKeyStore.hpp"
#include "support/MemoryVaultRecords.hpp"
#include "support/ModelRuntime.hpp"
#include "support/SealedVault.hpp"
#include "support/TempFolder.hpp"
#include "support/Timing.hpp"

namespace {

using vevu::bench::Clock;
using vevu::bench::secondsSince;

constexpr int panelWidth = 420;
constexpr int panelHeight = 560;

// Counts the paint events a widget receives.
class PaintCounter final : public QObject {
public:
    explicit PaintCounter(QWidget& widget) { widget.installEventFilter(this); }
    [[nodiscard]] int paints() const { return paints_; }

protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints_;
        return false;
    }

private:
    int paints_ = 0;
};

// Runs the event loop until the widget has been painted once more.
void awaitPaint(const PaintCounter& counter, int before) {
    for (int turn = 0; turn < 1000 && counter.paints() == before; ++turn) QCoreApplication::processEvents();
}

// The open vault in a model of its own, the catalog loaded.
struct OpenVault {
    vevu::fixtures::TempFolder data{"vevu-bench-panel"};
    vevu::bench::ModelRuntime rt;
    std::unique_ptr<vevu::AppModel> model = std::make_unique<vevu::AppModel>(vevu::AppServices{
        rt.runtime, rt.settings,
        vevu::makeIdentityClient(vevu::IdentityEndpoints::local(), std::make_shared<vevu::http::HttpTransport>()),
        std::make_unique<vevu::fixtures::FakeKeyStore>(),
        std::make_unique<vevu::fixtures::MemoryVaultRecords>(data.path()), rt.scheduler, rt.reminders});

    OpenVault() {
        const vevu::bench::SealedVault& vault = vevu::bench::sealedVault();
        model->remoteSnapshot.set(*vault.snapshot);
        model->vaultConfig.set(vault.snapshot->vault);
        model->signedIn.set(true);
        model->vaultExists.set(true);
        model->vaultLookupSettled.set(true);
        model->recoveryAcknowledged.set(true);
        model->bootstrapped.set(true);
        model->dek.set(vault.keys.dek);
        model->loadCatalog();
    }
    ~OpenVault() {
        // Tasks the shows started (the activation's refresh) never run here.
        model.reset();
    }
};

OpenVault& openVault() {
    static OpenVault vault;
    return vault;
}

struct Panel {
    int homesBuilt = 0;
    vevu::PanelRoot* root = nullptr;
    std::unique_ptr<vevu::PanelController> controller;

    explicit Panel(vevu::AppModel& model, const vevu::Clock& clock) {
        root = new vevu::PanelRoot(model, [this, &model] {
            ++homesBuilt;
            return new vevu::RecentHomeScreen(model);
        });
        vevu::PanelController::Options options;
        options.content = root;
        controller = std::make_unique<vevu::PanelController>(model, clock, std::move(options));
    }
};

// The bare window: one text field at the panel's size.
std::unique_ptr<QWidget> bareWindow() {
    auto window = std::make_unique<QWidget>(nullptr, Qt::Tool | Qt::FramelessWindowHint);
    window->resize(panelWidth, panelHeight);
    auto* layout = new QVBoxLayout(window.get());
    layout->addWidget(new QLineEdit);
    layout->addStretch(1);
    return window;
}

void BM_ShowToFirstPaint(benchmark::State& state) {
    OpenVault& vault = openVault();
    Panel panel(*vault.model, vault.rt.clock);
    const PaintCounter panelPaints(*panel.root);
    std::unique_ptr<QWidget> bare = bareWindow();
    const PaintCounter barePaints(*bare);
    // Once each before timing: the first show lays everything out.
    panel.controller->show();
    awaitPaint(panelPaints, 0);
    panel.controller->hide();
    bare->show();
    awaitPaint(barePaints, 0);
    bare->hide();
    QCoreApplication::processEvents();
    const int screensBefore = panel.root->gate().screensBuilt();
    const int homesBefore = panel.homesBuilt;

    std::vector<double> ours;
    std::vector<double> showCalls;
    std::vector<double> bareSeconds;
    const auto showPanel = [&] {
        const int before = panelPaints.paints();
        const Clock::time_point start = Clock::now();
        panel.controller->show();
        showCalls.push_back(secondsSince(start));
        awaitPaint(panelPaints, before);
        ours.push_back(secondsSince(start));
        panel.controller->hide();
        QCoreApplication::processEvents();
    };
    const auto showBare = [&] {
        const int before = barePaints.paints();
        const Clock::time_point start = Clock::now();
        bare->show();
        awaitPaint(barePaints, before);
        bareSeconds.push_back(secondsSince(start));
        bare->hide();
        QCoreApplication::processEvents();
    };
    vevu::bench::takeTurns(state, showBare, showPanel);
    vevu::bench::setMedianCounters(state, ours, bareSeconds);
    state.counters["show_call_us"] = vevu::bench::median(showCalls) * 1e6;
    state.counters["screens_built"] = panel.root->gate().screensBuilt() - screensBefore;
    state.counters["homes_built"] = panel.homesBuilt - homesBefore;
    state.counters["notes"] = static_cast<double>(vault.model->notes->size());
}
BENCHMARK(BM_ShowToFirstPaint)->Iterations(200)->Unit(benchmark::kMicrosecond);

// The same root shown in a plain window of its size, without the panel's
// frame (its shadow and see-through corners): what the root itself costs.
void BM_RootShowToFirstPaint(benchmark::State& state) {
    OpenVault& vault = openVault();
    auto window = std::make_unique<QWidget>(nullptr, Qt::Tool | Qt::FramelessWindowHint);
    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    auto* root = new vevu::PanelRoot(*vault.model, [&vault] { return new vevu::RecentHomeScreen(*vault.model); });
    layout->addWidget(root);
    const PaintCounter paints(*root);
    window->show();
    awaitPaint(paints, 0);
    window->hide();
    QCoreApplication::processEvents();
    std::vector<double> shows;
    for (auto _ : state) {
        const int before = paints.paints();
        const Clock::time_point start = Clock::now();
        window->show();
        awaitPaint(paints, before);
        shows.push_back(secondsSince(start));
        window->hide();
        QCoreApplication::processEvents();
    }
    state.counters["median_us"] = vevu::bench::median(shows) * 1e6;
}
BENCHMARK(BM_RootShowToFirstPaint)->Iterations(200)->Unit(benchmark::kMicrosecond);

void BM_PanelConstruction(benchmark::State& state) {
    OpenVault& vault = openVault();
    double ours = 0;
    double bareSeconds = 0;
    const auto buildPanel = [&] {
        const Clock::time_point start = Clock::now();
        auto panel = std::make_unique<Panel>(*vault.model, vault.rt.clock);
        ours += secondsSince(start);
        panel.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    double rootSeconds = 0;
    const auto buildRoot = [&] {
        const Clock::time_point start = Clock::now();
        auto root = std::make_unique<vevu::PanelRoot>(*vault.model,
                                                      [&vault] { return new vevu::RecentHomeScreen(*vault.model); });
        rootSeconds += secondsSince(start);
        root.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    const auto buildBare = [&] {
        const Clock::time_point start = Clock::now();
        std::unique_ptr<QWidget> bare = bareWindow();
        bareSeconds += secondsSince(start);
    };
    vevu::bench::takeTurns(state, buildBare, [&] {
        buildPanel();
        buildRoot();
    });
    const double runs = static_cast<double>(state.iterations());
    state.counters["root_construct_us"] = rootSeconds / runs * 1e6;
    state.counters["construct_us"] = ours / runs * 1e6;
    state.counters["bare_us"] = bareSeconds / runs * 1e6;
}
BENCHMARK(BM_PanelConstruction)->Iterations(50)->Unit(benchmark::kMicrosecond);

}  // namespace
