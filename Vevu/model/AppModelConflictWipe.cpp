// The conflict wipe: this computer made or kept a vault that lost to the one
// the account already holds on the service. The local vault gives way to the
// service's, read afresh; before anything is cleared, its folder and its
// attachment files are set aside, still sealed, in a dated folder of their
// own, so that the captures filed into it are never lost.
#include <ctime>
#include <filesystem>
#include <limits>
#include <string>
#include <system_error>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/model/clock/Clock.hpp"
#include "identity/IdentityClientError.hpp"
#include "platform/log/Log.hpp"

namespace vevu {

namespace {

namespace fs = std::filesystem;

constexpr log::Logger kWipeLog("vault-wipe");

// What of the data folder makes up the local vault: the store's parts, the
// older single-file record, and the sealed attachment files.
constexpr std::string_view kLocalVaultParts[] = {"Vault", "vault.json", "Files"};

// "2026-12-16T14-00-00Z" for the time in UTC; "undated" for a time the
// calendar cannot hold.
std::string backupStamp(double millis) {
    const double seconds = millis / 1000;
    if (!(seconds >= 0 && seconds < static_cast<double>(std::numeric_limits<std::int32_t>::max()) * 64)) {
        return "undated";
    }
    const auto whole = static_cast<std::time_t>(seconds);
    std::tm parts{};
    if (!gmtime_r(&whole, &parts)) return "undated";
    char text[32];
    if (std::strftime(text, sizeof text, "%Y-%m-%dT%H-%M-%SZ", &parts) == 0) return "undated";
    return text;
}

// A new folder, 0700, named `stem` or `stem` with " 2", " 3", ... when taken.
fs::path makeFreshFolder(const fs::path& parent, const std::string& stem) {
    fs::create_directories(parent);
    fs::permissions(parent, fs::perms::owner_all, fs::perm_options::replace);
    for (int attempt = 1;; ++attempt) {
        const fs::path folder = parent / (attempt == 1 ? stem : stem + " " + std::to_string(attempt));
        if (fs::create_directory(folder)) {
            fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace);
            return folder;
        }
    }
}

}  // namespace

fs::path AppModel::vaultBackupsFolder() const { return local->folder() / "Replaced vaults"; }

bool AppModel::setVaultAside() {
    const fs::path& data = local->folder();
    std::vector<std::string_view> present;
    for (const std::string_view part : kLocalVaultParts) {
        std::error_code error;
        if (fs::exists(fs::symlink_status(data / part, error))) present.push_back(part);
    }
    if (present.empty()) {
        kWipeLog.notice("replacing the local vault; it had no folder or files on disk to set aside");
        return true;
    }
    try {
        // Every queued save is on disk before its folder moves.
        local->flush();
        const fs::path backup = makeFreshFolder(vaultBackupsFolder(), backupStamp(runtime_.clock().nowMillis()));
        for (const std::string_view part : present) fs::rename(data / part, backup / part);
        // The store forgets what it wrote there, so that its next save
        // writes the whole record afresh.
        local->clear();
        kWipeLog.notice("replacing the local vault; it was set aside in " + backup.string());
        return true;
    } catch (const fs::filesystem_error& error) {
        kWipeLog.error("the local vault could not be set aside, so it is kept and not replaced: " +
                       error.code().message());
        return false;
    }
}

async::Task<> AppModel::wipeVaultAfterConflict() {
    if (!setVaultAside()) {
        errorMessage.set(secondVaultText());
        co_return;
    }
    needsPush.set(false);
    conflictWipesVault.set(false);

    forgetVaultKeys();

    vaultConfig.set(std::nullopt);
    vaultExists.set(false);
    vaultLookupSettled.set(false);
    remoteSnapshot.set(VaultSnapshot::empty());
    recordSync.set(RecordSyncState{});
    clearCatalog();

    const RecordSyncOutcome outcome = co_await syncRecords(false);
    if (outcome.kind == RecordSyncOutcome::Kind::failed) vaultSyncFailed.set(true);
    vaultLookupSettled.set(true);
    if (!vaultConfig->has_value()) vaultSyncFailed.set(true);
    errorMessage.set(std::string(IdentityClientError::vaultExistsMessage));
    persistVault();
}

}  // namespace vevu
