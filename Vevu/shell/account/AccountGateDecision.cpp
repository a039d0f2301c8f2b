/*
 * Turns the model's state into the choice of screen that covers the vault's content. GateFacts::of
 * takes a snapshot, and the functions after it read nothing else, so equal facts give equal
 * answers. gateIsOpen and gateShowsUnlock restate conditions that gateScreen tests in order, so a
 * rule changed in one has to be changed in the others.
 */
#include "Vevu/shell/account/AccountGateDecision.hpp"

#include "Vevu/model/AppModel.hpp"

namespace vevu {

GateFacts GateFacts::of(const AppModel& model) {
    return {.bootstrapped = model.bootstrapped.get(),
            .recoveryKit = model.recoveryKit.get().has_value(),
            .signedIn = model.signedIn.get(),
            .vaultSyncFailed = model.vaultSyncFailed.get(),
            .vaultExists = model.vaultExists.get(),
            .vaultLookupSettled = model.vaultLookupSettled.get(),
            .needsVaultSetup = model.needsVaultSetup(),
            .dek = model.dek.get().has_value()};
}

bool gateIsOpen(const GateFacts& facts) {
    return facts.bootstrapped && !facts.recoveryKit && facts.signedIn && facts.dek;
}

bool gateShowsUnlock(const GateFacts& facts) {
    return facts.bootstrapped && !facts.recoveryKit && facts.signedIn &&
           (!facts.vaultSyncFailed || facts.vaultExists) && (facts.vaultExists || facts.vaultLookupSettled) &&
           !facts.needsVaultSetup;
}

GateScreen gateScreen(const GateFacts& facts) {
    // Tested first because the later rules ignore the data key: open facts with vaultSyncFailed
    // set and vaultExists unset would otherwise end on vaultSync.
    if (gateIsOpen(facts)) return GateScreen::unlockWhileOpening;
    if (!facts.bootstrapped) return GateScreen::spinner;
    if (facts.recoveryKit) return GateScreen::recoveryKit;
    if (!facts.signedIn) return GateScreen::signIn;
    // Comes before the loading rule, so a failed lookup that has not settled shows vaultSync, not
    // vaultLoading.
    if (facts.vaultSyncFailed && !facts.vaultExists) return GateScreen::vaultSync;
    if (!facts.vaultExists && !facts.vaultLookupSettled) return GateScreen::vaultLoading;
    if (facts.needsVaultSetup) return GateScreen::createVault;
    return GateScreen::unlock;
}

}  // namespace vevu
