/*
 * Shows the recovery kit screen with a sample code, before and after its copy button is pressed.
 * The kit is put on the model of an opened vault, and the second sample clicks the real button on
 * the finished screen.
 */
#include <QPushButton>

#include <memory>
#include <string>

#include "Vevu/gallery/shell/PanelScreenSample.hpp"
#include "Vevu/shell/account/RecoveryKitScreen.hpp"
#include "Vevu/shell/account/WideLabel.hpp"
#include "gallery/Gallery.hpp"

namespace {

using vevu::fixtures::SampleAppModel;
using vevu::gallery::panelScreenSample;

void withKit(SampleAppModel& sample) {
    sample.openSampleVault();
    // Set after the vault is opened, so that the kit counts as not yet confirmed whatever the
    // opening stored.
    sample->recoveryAcknowledged.set(false);
    sample->setRecoveryKit(std::string(vevu::fixtures::sample::recoveryCode));
}

vevu::gallery::Samples recoveryKitScreenSamples() {
    return {
        {"shown", [] { return panelScreenSample<vevu::RecoveryKitScreen>(withKit); }},
        {"copied",
         [] {
             auto sample = panelScreenSample<vevu::RecoveryKitScreen>(withKit);
             // Both casts are unchecked: they rely on panelScreenSample returning an AppSampleHost
             // whose screen is the RecoveryKitScreen made for it.
             auto* host = static_cast<vevu::gallery::AppSampleHost*>(sample.get());
             static_cast<vevu::RecoveryKitScreen*>(host->screen())->copyButton().click();
             return sample;
         }},
    };
}

const vevu::gallery::Family family("RecoveryKitScreen", recoveryKitScreenSamples);

}  // namespace
