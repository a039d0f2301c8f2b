/*
 * Shows the screen for an account whose vault did not reach this computer, once at rest after the
 * failure and once during another try.
 */
#include <string>

#include "Vevu/gallery/shell/PanelScreenSample.hpp"
#include "Vevu/model/AppModel.hpp"
#include "Vevu/shell/account/VaultSyncScreen.hpp"
#include "gallery/Gallery.hpp"

namespace {

using vevu::fixtures::SampleAppModel;
using vevu::gallery::panelScreenSample;

void failedLoad(SampleAppModel& sample) {
    sample.signIn();
    // With this flag set needsVaultSetup() is false, so a failed load is not taken for an account
    // without a vault.
    sample->vaultSyncFailed.set(true);
    sample->setErrorMessage(std::string(vevu::AppModel::vaultLoadFailedText));
}

vevu::gallery::Samples vaultSyncScreenSamples() {
    return {
        {"failed", [] { return panelScreenSample<vevu::VaultSyncScreen>(failedLoad); }},
        {"loading",
         [] {
             return panelScreenSample<vevu::VaultSyncScreen>([](SampleAppModel& s) {
                 // The failure and its sentence stay in place, and only the busy flag is added.
                 failedLoad(s);
                 s->isBusy.set(true);
             });
         }},
    };
}

const vevu::gallery::Family family("VaultSyncScreen", vaultSyncScreenSamples);

}  // namespace
