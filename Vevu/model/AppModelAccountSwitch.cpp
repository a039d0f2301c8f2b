// The end of every sign-in, and the switch of account it may pause for: a
// sign-in that would replace another account's data here, or that came
// from a link nobody asked for on this computer, waits in accountSwitch
// until the user confirms or cancels it. Until then nothing changes: the
// account held here, its session, its data and linkSentTo stay, and the
// new session is neither stored nor handed to the client.
#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <utility>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/model/runtime/OffMain.hpp"
#include "platform/time/Calendar.hpp"
#include "sync/SignOutCheck.hpp"

namespace vevu {

namespace account_switch {
namespace {

// A copy of the sign-in the switch holds; the session is cloned, never
// copied by accident.
LoginResponse copyOf(const LoginResponse& answer) { return LoginResponse{answer.session.clone(), answer.account}; }

}  // namespace
}  // namespace account_switch

async::Task<> AppModel::completeSignIn(LoginResponse answer, bool fromLink, bool confirmed) {
    const std::optional<VevuAccount>& held = account.get();
    const bool replacesAccount = held && held->id != answer.account.id;
    const std::int64_t unsynced = replacesAccount ? unsyncedItemCount() : 0;
    const bool unrequestedLink = fromLink && SignOutCheck::asksBeforeLink(answer.account.email, linkSentTo.get());
    if (!confirmed) {
        if (unrequestedLink) {
            accountSwitch.set(AccountSwitch{std::move(answer), unsynced, replacesAccount, true});
            co_return;
        }
        if (SignOutCheck::asksBeforeSwitch(replacesAccount, unsynced)) {
            accountSwitch.set(AccountSwitch{std::move(answer), unsynced, true, false});
            co_return;
        }
    }
    // The session of the account replaced here; it ends once the new one
    // is in place.
    std::optional<crypto::SecretString> replacedSession;
    if (replacesAccount) {
        co_await flushListenerQueue(false);
        replacedSession = identity->sessionToken();
        resetLocalState();
    }
    linkSentTo.set(std::nullopt);
    trace.reopenWindow();
    trace.bootMark("sign-in start");

    identity->applySession(answer.session.clone());
    identity->setVaultOwner(answer.account.id);
    auto seed = [client = identity.get(), signedInAccount = answer.account,
                 zone = time::Calendar::current().zoneId()](std::stop_token stop) {
        return client->seedTimeZoneIfEmpty(signedInAccount, zone, std::move(stop));
    };
    account.set(co_await async::offMain(seed));
    signedIn.set(true);
    keyStore->saveSession(answer.session);

    auto signInPull = [this]() -> async::Task<> {
        std::function<async::Task<bool>()> sync = [this] { return syncVaultNow(true); };
        (void)co_await serialVaultWrite(std::move(sync));
    };
    co_await trace.bootMeasureAsync("sign-in pull", signInPull());
    persistVault();
    trace.bootMark("signed in");

    // Nothing here holds the replaced session any more: left alive on the
    // service, it would be a working credential nobody signs out.
    if (replacedSession && replacedSession->view() != answer.session.view()) {
        auto revoke = [client = identity.get(), session = std::move(*replacedSession)](std::stop_token stop) {
            client->revoke(session, std::move(stop));
        };
        co_await async::offMain(revoke);
    }
}

async::Task<> AppModel::confirmAccountSwitch() {
    if (!accountSwitch->has_value()) co_return;
    LoginResponse result = account_switch::copyOf((*accountSwitch.get()).result);
    accountSwitch.set(std::nullopt);
    isBusy.set(true);
    co_await completeSignIn(std::move(result), false, true);
    isBusy.set(false);
}

async::Task<> AppModel::cancelAccountSwitch() {
    if (!accountSwitch->has_value()) co_return;
    const std::int64_t unsynced = (*accountSwitch.get()).unsynced;
    auto revoke = [client = identity.get(), session = (*accountSwitch.get()).result.session.clone()](
                      std::stop_token stop) { client->revoke(session, std::move(stop)); };
    accountSwitch.set(std::nullopt);
    linkSentTo.set(std::nullopt);
    co_await async::offMain(revoke);
    if (unsynced >= 1) {
        notice.set(std::string(SignOutCheck::switchKeptNotice));
    } else {
        notice.set(std::nullopt);
    }
}

}  // namespace vevu
