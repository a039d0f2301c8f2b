// Saving the local vault record.
#include <utility>

#include "Vevu/model/AppModel.hpp"
#include "storage/AttachmentFiles.hpp"

namespace vevu {

void AppModel::persistVault() {
    trace.bootMeasure("persist vault", [this] { writeVaultFile(); });
}

void AppModel::writeVaultFile() {
    LocalVaultRecord record;
    record.account = account.get();
    VaultFileCopy snapshot = snapshotForVaultFile();
    record.recoveryAcknowledged = recoveryAcknowledged.get();
    record.needsPush = needsPush.get();
    record.conflictWipesVault = conflictWipesVault.get();
    record.recordSync = recordSync.get();
    // The fields above are read at this call, while finish() runs only when make is invoked. Both
    // captures are moved out then, so make yields a full record just once.
    auto make = [record = std::move(record), snapshot = std::move(snapshot)]() mutable {
        record.snapshot = std::move(snapshot).finish();
        return std::move(record);
    };
    vaultSaves().saveLater(std::move(make));
}

VaultFileCopy AppModel::snapshotForVaultFile() {
    VaultFileCopy copy{remoteSnapshot.get(), vaultConfig.get(), {}};
    copy.inFiles = StringSet(filesOnDevice->begin(), filesOnDevice->end());
    // The lambda works on the local copy by reference and the size check below reads its result,
    // so inTurn has to run it before returning.
    fileTurns.inTurn([&] { AttachmentFiles::store(copy.snapshot, files, copy.inFiles); });
    // Storing only adds ids, so a new size is a new set.
    if (copy.inFiles.size() != filesOnDevice->size()) {
        filesOnDevice.set(Strings(copy.inFiles.begin(), copy.inFiles.end()));
    }
    return copy;
}

// The cast is unchecked: local must really point to a VaultSaveQueue.
VaultSaveQueue& AppModel::vaultSaves() const noexcept { return static_cast<VaultSaveQueue&>(*local); }

}  // namespace vevu
