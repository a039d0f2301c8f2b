// The whole capture panel in each state of its account gate: launching,
// signed out, looking for the vault, the failed lookup, no vault yet, the
// recovery kit, locked, and open on the recent list.
#include <QCoreApplication>
#include <QEvent>

#include <memory>
#include <string>

#include "Vevu/composer/RecentHomeScreen.hpp"
#include "Vevu/gallery/AppSample.hpp"
#include "Vevu/model/AppModel.hpp"
#include "Vevu/shell/panel/PanelRoot.hpp"
#include "gallery/Gallery.hpp"
#include "support/TimeFixtures.hpp"

namespace {

using vevu::AppModel;
using vevu::fixtures::SampleAppModel;

std::unique_ptr<QWidget> panelSample(const vevu::gallery::PrepareSample& prepare) {
    return vevu::gallery::appSample(prepare, [](AppModel& model) {
        auto root = std::make_unique<vevu::PanelRoot>(model, [&model] {
            auto* home = new vevu::RecentHomeScreen(model, [] {
                return vevu::CardMoment{SampleAppModel::pinnedMs + 3'600'000, vevu::fixtures::newYork()};
            });
            home->evaluate();
            return home;
        });
        // The recent list lays its rows out only on a shown screen; the
        // gallery draws without showing.
        root->show();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        return std::unique_ptr<QWidget>(std::move(root));
    });
}

void locked(SampleAppModel& sample) {
    sample.signIn();
    sample->vaultExists.set(true);
}

vevu::gallery::Samples panelRootSamples() {
    return {
        {"launching", [] { return panelSample([](SampleAppModel&) {}); }},
        {"signedOut", [] { return panelSample([](SampleAppModel& s) { s->bootstrapped.set(true); }); }},
        {"lookingForVault",
         [] {
             return panelSample([](SampleAppModel& s) {
                 s.signIn();
                 s->vaultLookupSettled.set(false);
             });
         }},
        {"lookupFailed",
         [] {
             return panelSample([](SampleAppModel& s) {
                 s.signIn();
                 s->vaultSyncFailed.set(true);
                 s->setErrorMessage(std::string(AppModel::vaultLoadFailedText));
             });
         }},
        {"noVault", [] { return panelSample([](SampleAppModel& s) { s.signIn(); }); }},
        {"recoveryKit",
         [] {
             return panelSample([](SampleAppModel& s) {
                 s.openSampleVault();
                 s->setRecoveryKit("VEVU-7K2M-Q9XD-4HTR-PL3W-8NCE-ZA6F");
             });
         }},
        {"locked", [] { return panelSample(locked); }},
        {"open",
         [] {
             return panelSample([](SampleAppModel& s) {
                 s.openSampleVault();
                 s->setLastSyncedAt(SampleAppModel::pinnedMs - 5 * 60'000);
             });
         }},
    };
}

const vevu::gallery::Family family("PanelRoot", panelRootSamples);

}  // namespace
