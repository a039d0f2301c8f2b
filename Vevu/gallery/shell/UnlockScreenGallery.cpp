/*
 * Shows the unlock screen of a signed-in account whose vault is locked, in its passphrase and
 * recovery code modes. Each sample has up to two steps: one prepares the model before the screen
 * exists, the other types into the finished screen. Waiting captures, errors and the busy flag are
 * added on top of the locked state, and no key is ever derived.
 */
#include <memory>
#include <string>

#include "Vevu/gallery/AppSample.hpp"
#include "Vevu/model/AppModel.hpp"
#include "Vevu/shell/account/SecretField.hpp"
#include "Vevu/shell/account/UnlockScreen.hpp"
#include "gallery/Gallery.hpp"

namespace {

using vevu::AppModel;
using vevu::UnlockScreen;
using vevu::fixtures::SampleAppModel;

constexpr int unlockSampleHeight = 520;

// Signed in with a vault on this computer, locked.
void locked(SampleAppModel& sample) {
    sample.signIn();
    // Without this, a signed-in model with no failed sync answers true from needsVaultSetup(),
    // which is the state for making a vault, not for unlocking one.
    sample->vaultExists.set(true);
}

std::unique_ptr<QWidget> unlockSample(const vevu::gallery::PrepareSample& prepare,
                                      const std::function<void(UnlockScreen&)>& type = {}) {
    // `type` is captured by value, so the builder holds its own copy.
    return vevu::gallery::appSample(prepare, [type](AppModel& model) {
        auto screen = std::make_unique<UnlockScreen>(model);
        screen->setFixedHeight(unlockSampleHeight);
        // The default argument is an empty function, and calling one throws
        // std::bad_function_call.
        if (type) type(*screen);
        return std::unique_ptr<QWidget>(std::move(screen));
    });
}

vevu::gallery::Samples unlockScreenSamples() {
    return {
        {"locked", [] { return unlockSample(locked); }},
        {"waiting",
         [] {
             return unlockSample([](SampleAppModel& sample) {
                 locked(sample);
                 sample->waitingCaptures.set(3);
             });
         }},
        {"wrongPassphrase",
         [] {
             return unlockSample(
                 [](SampleAppModel& sample) {
                     locked(sample);
                     sample->setErrorMessage(std::string(AppModel::wrongPassphraseText));
                 },
                 [](UnlockScreen& screen) { screen.passphraseField().setText(QStringLiteral("not quite")); });
         }},
        {"recoveryCode",
         [] {
             return unlockSample(locked, [](UnlockScreen& screen) {
                 // The mode is switched first, so the code is typed into the field of the mode on
                 // show.
                 screen.toggleMode();
                 screen.recoveryField().setText(QStringLiteral("W1-7K2M-Q9XD-4HTR"));
             });
         }},
        {"busy",
         [] {
             return unlockSample(
                 [](SampleAppModel& sample) {
                     locked(sample);
                     sample->isBusy.set(true);
                 },
                 [](UnlockScreen& screen) { screen.passphraseField().setText(QStringLiteral("correct horse")); });
         }},
    };
}

const vevu::gallery::Family family("UnlockScreen", unlockScreenSamples);

}  // namespace
