// What the account gate shows, from the model's state alone: the vault's
// content while the vault is open, otherwise the one account screen the
// state calls for. Pure rules over a few facts, so that they can be checked
// as a table.
#pragma once

namespace vevu {

class AppModel;

// The model's state as the gate reads it.
struct GateFacts {
    bool bootstrapped = false;
    bool recoveryKit = false;  // a recovery kit waits to be confirmed
    bool signedIn = false;
    bool vaultSyncFailed = false;
    bool vaultExists = false;
    bool vaultLookupSettled = false;
    bool needsVaultSetup = false;
    bool dek = false;  // the data key is held: the vault is unlocked

    [[nodiscard]] static GateFacts of(const AppModel& model);

    friend bool operator==(const GateFacts&, const GateFacts&) = default;
};

// The screen of the gate's covering layer; the first rule that applies wins.
enum class GateScreen {
    unlockWhileOpening,  // open, still covering during the lock's exit
    spinner,             // the launch sequence has not finished
    recoveryKit,
    signIn,
    vaultSync,     // the lookup failed before a vault reached this computer
    vaultLoading,  // the lookup has not settled yet
    createVault,
    unlock,
};

// Launched, no recovery kit waiting, signed in and holding the data key.
[[nodiscard]] bool gateIsOpen(const GateFacts& facts);
// The unlock row's condition, the data key aside: while the vault is not
// open, exactly the states in which gateScreen() ends on the unlock screen.
[[nodiscard]] bool gateShowsUnlock(const GateFacts& facts);
[[nodiscard]] GateScreen gateScreen(const GateFacts& facts);

}  // namespace vevu
