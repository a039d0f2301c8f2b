/*
 * Shows the vault creation screen for an account that is signed in and has no open vault. Each
 * sample signs in first and then writes the model fields the screen reads, so no passphrase is
 * checked, no key is made and no service is asked.
 */
#include <memory>
#include <string>

#include "Vevu/gallery/shell/PanelScreenSample.hpp"
#include "Vevu/model/AppModel.hpp"
#include "Vevu/shell/account/CreateVaultScreen.hpp"
#include "gallery/Gallery.hpp"

namespace {

using vevu::fixtures::SampleAppModel;
using vevu::gallery::panelScreenSample;

vevu::gallery::Samples createVaultScreenSamples() {
    return {
        {"signedIn", [] { return panelScreenSample<vevu::CreateVaultScreen>([](SampleAppModel& s) { s.signIn(); }); }},
        {"mismatch",
         [] {
             return panelScreenSample<vevu::CreateVaultScreen>([](SampleAppModel& s) {
                 s.signIn();
                 s->setErrorMessage("Those passphrases do not match.");
             });
         }},
        {"creating",
         [] {
             return panelScreenSample<vevu::CreateVaultScreen>([](SampleAppModel& s) {
                 s.signIn();
                 // A real creation runs with both flags set, so the sample sets both.
                 s->isBusy.set(true);
                 s->isProvisioning.set(true);
             });
         }},
        {"deleteFailed",
         [] {
             return panelScreenSample<vevu::CreateVaultScreen>([](SampleAppModel& s) {
                 s.signIn();
                 // This failure has a field of its own, apart from errorMessage. The constant is a
                 // string_view, hence the explicit string.
                 s->deleteAccountError.set(std::string(vevu::AppModel::couldNotDeleteText));
             });
         }},
    };
}

const vevu::gallery::Family family("CreateVaultScreen", createVaultScreenSamples);

}  // namespace
