// The ingest mailbox: the captures mailed or texted to the account. While
// the vault is unlocked the pull files them; while it is locked the model
// only asks how many wait. Both run in the background: they re-read the key,
// the session and the account after each wait, stop quietly when one
// changed, and never show a network error.
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/model/runtime/BlockOnMain.hpp"
#include "Vevu/model/runtime/OffMain.hpp"
#include "Vevu/model/state/AccountChanged.hpp"
#include "identity/PublicLinks.hpp"
#include "inlets/ingest/IngestClientError.hpp"
#include "inlets/ingest/MailboxAttempts.hpp"
#include "inlets/ingest/MailboxPull.hpp"
#include "model/VevuIds.hpp"
#include "sync/MacSyncSchedule.hpp"

namespace vevu {

std::string AppModel::mailboxUnreachableText() {
    return "Mail and texts sent to Vevu are not reaching this " + std::string(mailboxDeviceWord) +
           " right now. Email " + std::string(PublicLinks::supportEmail) + " if this keeps happening.";
}

std::optional<std::string> AppModel::accountId() const {
    const std::optional<VevuAccount>& signedInAccount = account.get();
    return signedInAccount ? std::optional(signedInAccount->id) : std::nullopt;
}

bool AppModel::isReviewDemo() const {
    const std::optional<VevuAccount>& signedInAccount = account.get();
    return signedInAccount && signedInAccount->reviewDemo.value_or(false);
}

async::Task<> AppModel::checkWaitingCaptures() {
    if (!signedIn.get() || isReviewDemo() || accountSwitch->has_value()) co_return;
    std::shared_ptr<IngestClient> client = makeIngestClient();
    if (!client) co_return;
    const Clock& clock = runtime_.clock();
    if (!MacSyncSchedule::waitingDue(waitingCheckStamp_.reading(lastWaitingCheck.get(), clock),
                                     clock.continuousNow())) {
        co_return;
    }
    waitingCheckStamp_.stamp(lastWaitingCheck, runtime_.clock());

    const std::optional<std::string> askedFor = accountId();
    const std::weak_ptr<const bool> alive = alive_;
    auto ask = [client] { return client->waiting(); };
    std::optional<std::int64_t> waiting;
    try {
        waiting = co_await async::offMain(ask);
    } catch (const async::TaskCancelled&) {
        throw;
    } catch (const std::exception&) {  // the next beat asks again
    }
    if (!waiting || alive.expired()) co_return;
    // Once the vault is open the pull files the messages instead.
    if (dek->has_value() || !signedIn.get() || accountId() != askedFor) co_return;
    const std::int64_t gaveUp = MailboxAttempts::load(settings_).stuck();
    waitingCaptures.set(MacSyncSchedule::waitingCount(*waiting, gaveUp));
}

async::Task<> AppModel::pullMailbox(bool allowTokenRepair) {
    if (!dek->has_value() || accountSwitch->has_value()) co_return;
    if (isReviewDemo()) {
        mailboxNotice.set(std::nullopt);
        co_return;
    }
    std::shared_ptr<IngestClient> client = makeIngestClient();
    if (!client) co_return;
    const std::optional<std::string> pulledFor = accountId();
    const std::weak_ptr<const bool> alive = alive_;

    bool tokenRefused = false;
    try {
        const std::vector<std::string> acknowledged = co_await runMailboxPull(client, accountGeneration_);
        const std::int64_t stuck = MailboxAttempts::load(settings_).stuck();
        mailboxNotice.set(stuck >= 1 ? std::optional(MailboxAttempts::notice(stuck, mailboxDeviceWord)) : std::nullopt);
        if (!acknowledged.empty()) loadCatalog();
    } catch (const async::TaskCancelled&) {
        throw;
    } catch (const IngestClientError& error) {
        tokenRefused = error.kind() == IngestClientError::Kind::unauthorized;
    } catch (const std::exception&) {  // dropped: the next pull tries again
    }
    if (alive.expired()) co_return;
    if (tokenRefused && allowTokenRepair) co_await repairIngestTokenAndPull();
    if (alive.expired()) co_return;
    clearMailboxAttemptsIfAccountChanged(pulledFor);
}

std::string AppModel::mailboxBrainId() const {
    const SnapshotSettings& vaultSettings = remoteSnapshot->settings;
    if (vaultSettings.defaultBrainId) return *vaultSettings.defaultBrainId;
    if (vaultSettings.inboxBrainId) return *vaultSettings.inboxBrainId;
    return std::string(VevuIds::inboxBrain);
}

async::Task<std::vector<std::string>> AppModel::runMailboxPull(std::shared_ptr<IngestClient> client,
                                                               std::uint64_t generation) {
    // The pull blocks on the service, so it runs on the pool; each look-up
    // and each filing comes back here, to the model's thread, one at a time.
    // A look-up or filing that finds the model gone, the session ended or
    // the account changed ends the pull: nothing is filed, counted or
    // acknowledged then. (A vault locked meanwhile fails the filing, which
    // counts.)
    auto sameAccount = [this, alive = std::weak_ptr<const bool>(alive_), generation, pulledFor = accountId()] {
        if (alive.expired() || accountGeneration_ != generation || !signedIn.get() || accountId() != pulledFor) {
            throw AccountChangedError();
        }
    };
    auto isFiled = [this, sameAccount](std::string key) -> async::Task<bool> {
        sameAccount();
        co_return hasFiledCapture(key);
    };
    auto file = [this, sameAccount](CaptureRequest request) -> async::Task<bool> {
        sameAccount();
        co_return co_await fileMailboxCapture(std::move(request));
    };
    auto gaveUpNotice = std::make_shared<std::optional<std::string>>();
    auto pull = [client, brain = mailboxBrainId(), &settings = settings_, &runtime = runtime_,
                 post = runtime_.mainExecutor(), isFiled, file, gaveUpNotice](std::stop_token stop) {
        MailboxPull::Handlers handlers;
        handlers.isSealed = [&](const std::string& key) {
            return async::blockOnMain(post, runtime, stop, [isFiled, key] { return isFiled(key); });
        };
        handlers.seal = [&](const CaptureRequest& request) {
            return async::blockOnMain(post, runtime, stop, [file, request] { return file(request); });
        };
        handlers.gaveUp = [gaveUpNotice](const std::string& text) { *gaveUpNotice = text; };
        return MailboxPull::run(*client, brain, settings, mailboxDeviceWord, handlers);
    };
    std::exception_ptr failure;
    std::vector<std::string> acknowledged;
    try {
        acknowledged = co_await async::offMain(pull);
    } catch (...) {
        failure = std::current_exception();
    }
    // The notice of messages given up stands also when the acknowledgement
    // failed afterwards.
    if (*gaveUpNotice) mailboxNotice.set(*gaveUpNotice);
    if (failure) std::rethrow_exception(failure);
    sameAccount();
    co_return acknowledged;
}

bool AppModel::hasFiledCapture(const std::string& ingestId) const {
    const VaultSnapshot& snapshot = remoteSnapshot.get();
    for (const StoredNote& note : snapshot.notes) {
        if (note.externalId == ingestId) return true;
    }
    return false;
}

async::Task<bool> AppModel::fileMailboxCapture(CaptureRequest request) {
    std::function<async::Task<bool>()> step = [this, request = std::move(request)] {
        return fileMailboxCaptureStep(request);
    };
    const bool filed = co_await serialVaultWrite<bool>(std::move(step));
    if (!filed) co_return false;
    // Acknowledged only once the capture is on disk here.
    auto onDisk = [saves = local.get()] { return saves->written(); };
    co_return co_await async::offMain(onDisk);
}

void AppModel::clearMailboxAttemptsIfAccountChanged(const std::optional<std::string>& previous) {
    if (accountId() != previous) MailboxAttempts{}.save(settings_);
}

async::Task<> AppModel::repairIngestTokenAndPull() {
    const std::optional<VevuAccount>& before = account.get();
    const std::optional<std::string> oldToken = before ? before->ingestToken : std::nullopt;
    auto usable = [&oldToken](const std::optional<VevuAccount>& answer) {
        return answer && answer->ingestToken && !answer->ingestToken->empty() && answer->ingestToken != oldToken;
    };
    const std::weak_ptr<const bool> alive = alive_;
    const std::uint64_t generation = accountGeneration_;
    auto overtaken = [&] { return alive.expired() || accountGeneration_ != generation; };

    std::function<VevuAccount(std::stop_token)> me = [client = identity.get()](std::stop_token stop) {
        return client->me(std::move(stop));
    };
    std::optional<VevuAccount> answer = co_await askAccount(std::move(me));
    if (overtaken()) co_return;
    if (!usable(answer)) {
        std::function<VevuAccount(std::stop_token)> repair = [client = identity.get()](std::stop_token stop) {
            return client->repairIngestToken(std::move(stop));
        };
        answer = co_await askAccount(std::move(repair));
        if (overtaken()) co_return;
    }
    const std::optional<VevuAccount>& current = account.get();
    if (!usable(answer) || !current || current->id != answer->id) {
        mailboxNotice.set(mailboxUnreachableText());
        co_return;
    }
    account.modify([&](std::optional<VevuAccount>& held) { held->ingestToken = answer->ingestToken; });
    persistVault();
    co_await pullMailbox(false);
}

async::Task<std::optional<VevuAccount>> AppModel::askAccount(std::function<VevuAccount(std::stop_token)> ask) {
    try {
        co_return co_await async::offMain(ask);
    } catch (const async::TaskCancelled&) {
        throw;
    } catch (const std::exception&) {  // counts as no answer
    }
    co_return std::nullopt;
}

}  // namespace vevu
