// The sync standing and the status line the panel and the main window show,
// and the ingest client of the signed-in account.
#include <memory>
#include <string>

#include "Vevu/model/AppModel.hpp"
#include "capture/IngestCredentials.hpp"
#include "catalog/RecentVevus.hpp"
#include "model/VevuTime.hpp"
#include "platform/crypto/SecretString.hpp"
#include "platform/time/Calendar.hpp"
#include "sync/MacSyncSchedule.hpp"

namespace vevu {

// Derives what the app says about syncing from the model's current state, and builds the ingest
// client from the account. The standing is worked out afresh on each call from sign-in, dek,
// connection and failures, and the status line adds the age of the last sync to it.
MacSyncSchedule::Standing AppModel::syncState() const {
    return MacSyncSchedule::standing(signedIn.get(), dek->has_value(), online.get(), syncFailures.get());
}

std::string AppModel::syncStatusLine(Date now) const {
    const std::optional<Date> synced = lastSyncedAt.get();
    // Left empty before the first sync; the cases below use it only when `synced` is set. An age
    // of "5 min ago" while offline gives "Offline. Synced 5 min ago".
    const std::string age =
        synced ? RecentVevus::relativeTime(*synced, now, VevuTime::locale(), time::Calendar::current()) : "";
    switch (syncState()) {
        case MacSyncSchedule::Standing::signedOut: return "Signed out";
        case MacSyncSchedule::Standing::locked: return "Locked";
        case MacSyncSchedule::Standing::offline: return synced ? "Offline. Synced " + age : "Offline";
        case MacSyncSchedule::Standing::failing: return synced ? "Not syncing. Synced " + age : "Not syncing";
        case MacSyncSchedule::Standing::synced: return synced ? "Synced " + age : "Not synced yet";
    }
    return "Not synced yet";
}

// Null when there is no account or its ingest token is absent or empty, so callers must test the
// result before using it.
std::unique_ptr<IngestClient> AppModel::makeIngestClient() const {
    const std::optional<VevuAccount>& signedInAccount = account.get();
    if (!signedInAccount || !signedInAccount->ingestToken || signedInAccount->ingestToken->empty()) return nullptr;
    std::optional<IngestCredentials> credentials = IngestCredentials::make(
        crypto::SecretString(*signedInAccount->ingestToken), identity->endpoints().ingestOrigin.text());
    return std::make_unique<IngestClient>(std::move(credentials), identity->transport(), identity->userAgent(),
                                          mailboxClaimDevice);
}

}  // namespace vevu
