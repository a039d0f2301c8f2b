/*
 * Shows the screen of a signed-in account while its vault is being loaded; signing in is all the
 * preparation it takes.
 */
#include "Vevu/gallery/shell/PanelScreenSample.hpp"
#include "Vevu/shell/account/VaultLoadingScreen.hpp"
#include "gallery/Gallery.hpp"

namespace {

using vevu::fixtures::SampleAppModel;

vevu::gallery::Samples vaultLoadingScreenSamples() {
    return {
        {"signedIn",
         [] {
             return vevu::gallery::panelScreenSample<vevu::VaultLoadingScreen>([](SampleAppModel& s) { s.signIn(); });
         }},
    };
}

const vevu::gallery::Family family("VaultLoadingScreen", vaultLoadingScreenSamples);

}  // namespace
