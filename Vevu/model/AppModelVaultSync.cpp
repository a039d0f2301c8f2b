// The vault sync that brings this computer in line with the account's vault
// on the service: a record round, and for a vault the service still keeps as
// one whole snapshot, the fetch and adoption of that snapshot.
#include <exception>
#include <optional>
#include <stop_token>
#include <string>
#include <unordered_set>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/model/clock/Clock.hpp"
#include "Vevu/model/runtime/OffMain.hpp"
#include "identity/IdentityClientError.hpp"
#include "merge/VaultSetup.hpp"
#include "merge/WholeSnapshotMerge.hpp"
#include "sync/RecordSyncError.hpp"

namespace vevu {

namespace {

// The sentence a failed lookup shows, when its error carries one.
std::optional<std::string> lookupFailureDescription(const std::exception_ptr& error) {
    // Rethrowing is how the stored error's type is recovered. A null pointer is turned away first,
    // since rethrowing it is undefined. An unlisted type or an empty text also gives none, and
    // failVaultLookup then shows its general sentence.
    std::string text;
    try {
        if (!error) return std::nullopt;
        std::rethrow_exception(error);
    } catch (const IdentityClientError& failure) {
        text = failure.errorDescription();
    } catch (const RecordSyncError& failure) {
        text = failure.errorDescription();
    } catch (const VaultMissingFromPull& failure) {
        text = failure.errorDescription();
    } catch (...) {
        return std::nullopt;
    }
    if (text.empty()) return std::nullopt;
    return text;
}

}  // namespace

// Returns true when the vault is in line with the service. save matters only to the legacy branch,
// where it decides whether the adopted snapshot is persisted.
async::Task<bool> AppModel::syncVaultNow(bool save) {
    // A caller that was already busy keeps its flag: only a sync that found isBusy false clears it
    // again.
    const bool busyBefore = isBusy.get();
    const std::uint64_t generation = accountGeneration_;
    isBusy.set(true);
    const RecordSyncOutcome outcome = co_await syncRecords(needsPush.get());
    // Checked after each wait: a result fetched for the earlier account must not touch the fields
    // of the present one.
    if (accountGeneration_ != generation) {  // the account's data was wiped meanwhile
        if (!busyBefore) isBusy.set(false);
        co_return false;
    }
    bool inLine = false;
    switch (outcome.kind) {
        case RecordSyncOutcome::Kind::synced:
            // A message is left alone when there is neither a configuration nor an earlier failed
            // lookup it could stem from.
            if (vaultConfig->has_value() || vaultSyncFailed.get()) errorMessage.set(std::nullopt);
            vaultSyncFailed.set(false);
            inLine = true;
            break;
        case RecordSyncOutcome::Kind::legacy: {
            std::optional<VaultSnapshot> fetched;
            std::exception_ptr failure;
            try {
                fetched = co_await trace.bootMeasureAsync("legacy snapshot fetch", fetchLegacySnapshot());
            } catch (...) {
                // The error is held back so that the account check below comes before
                // failVaultLookup, which may end the session.
                failure = std::current_exception();
            }
            if (accountGeneration_ != generation) {
                if (!busyBefore) isBusy.set(false);
                co_return false;
            }
            if (failure) {
                inLine = failVaultLookup(failure);
            } else {
                adoptLegacySnapshot(std::move(fetched), save);
                inLine = true;
            }
            break;
        }
        case RecordSyncOutcome::Kind::failed: inLine = failVaultLookup(outcome.error); break;
    }
    finishVaultLookup(!busyBefore);
    co_return inLine;
}

void AppModel::finishVaultLookup(bool clearBusy) {
    if (clearBusy && isBusy.get()) isBusy.set(false);
    vaultLookupSettled.set(true);
}

async::Task<std::optional<VaultSnapshot>> AppModel::fetchLegacySnapshot() {
    // The closure carries the client it needs and not this, so the work off the main thread stays
    // clear of the model.
    auto fetch = [client = identity.get()](std::stop_token stop) {
        return client->fetchSnapshot(std::unordered_set<std::string>{}, true, std::move(stop));
    };
    co_return co_await async::offMain(fetch);
}

void AppModel::adoptLegacySnapshot(std::optional<VaultSnapshot> fetched, bool save) {
    // No snapshot on the service does not erase a vault known here: with a local configuration,
    // both it and the local snapshot stay as they are.
    if (!fetched) {
        if (!vaultConfig->has_value()) {
            remoteSnapshot.set(VaultSnapshot::empty());
            vaultExists.set(false);
        }
    } else {
        // Changes that wait to be pushed are merged in; without any, the
        // service's copy is the vault.
        VaultSnapshot adopted =
            needsPush.get() ? VaultMerge::snapshots(remoteSnapshot.get(), *fetched, runtime_.clock().nowMillis())
                            : std::move(*fetched);
        // Read before the next line moves adopted away.
        const std::optional<VaultConfigV2> config = adopted.resolvedVault();
        remoteSnapshot.set(std::move(adopted));
        if (config) {
            vaultConfig.set(config);
            vaultExists.set(true);
            errorMessage.set(std::nullopt);
        } else if (!vaultConfig->has_value()) {
            vaultExists.set(false);
        }
    }
    if (vaultSyncFailed.get()) {
        errorMessage.set(std::nullopt);
        vaultSyncFailed.set(false);
    }
    if (save) persistVault();
}

bool AppModel::failVaultLookup(const std::exception_ptr& error) {
    if (IdentityClientError::endsSession(error)) {
        endSession();
        return false;
    }
    // A failed lookup is shown only while no configuration is held; with one, the failure sets no
    // message and vaultSyncFailed becomes false.
    const bool noConfiguration = !vaultConfig->has_value();
    vaultSyncFailed.set(noConfiguration);
    if (noConfiguration) {
        errorMessage.set(lookupFailureDescription(error).value_or(std::string(vaultLoadFailedText)));
    }
    return false;
}

}  // namespace vevu
