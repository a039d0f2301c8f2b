// The local vault on this computer, a port: the record the model keeps
// across restarts, and the app's data folder that holds it. The folder has
// the on-disk vault in its "Vault" folder, the sealed attachment files in
// "Files" and the shared brains in "Shared brains". It is chosen once, with
// the services (AppDataFolder.hpp), so the data of the local development
// services never mixes with real data.
//
// The production form writes in the background on a writer of its own: a
// save returns at once, and a newer save still waiting replaces an older one.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "identity/VevuAccount.hpp"
#include "model/VaultSnapshot.hpp"
#include "sync/RecordSyncState.hpp"

namespace vevu {

// The whole local record: the signed-in account, the sealed vault, three of
// the model's flags and what this computer last synchronised.
struct LocalVaultRecord {
    std::optional<VevuAccount> account;
    std::optional<VaultSnapshot> snapshot;
    bool recoveryAcknowledged = false;
    bool needsPush = false;
    bool conflictWipesVault = false;
    std::optional<RecordSyncState> recordSync;
    // Row keys whose stored rows were missing or unreadable at load; their
    // rows start empty. Never stored.
    std::vector<std::string> damaged;
};

class LocalVaultRecords {
public:
    virtual ~LocalVaultRecords() = default;

    // Blocks while the record is read. None when this computer holds no
    // readable local vault.
    [[nodiscard]] virtual std::optional<LocalVaultRecord> load() = 0;
    // Queues the record to be written and returns at once.
    virtual void saveLater(LocalVaultRecord record) = 0;
    // Blocks until every queued save has been written.
    virtual void flush() = 0;
    // Blocks until every queued save has been written; true unless the
    // most recent save that wrote failed.
    [[nodiscard]] virtual bool written() = 0;
    // Drops waiting saves and deletes the stored record. Blocks.
    virtual void clear() = 0;
    // The app's data folder; the folders above lie inside it.
    [[nodiscard]] virtual const std::filesystem::path& folder() const = 0;
};

}  // namespace vevu
