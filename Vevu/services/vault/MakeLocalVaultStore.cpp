#include "Vevu/model/ports/AppDataFolder.hpp"
#include "Vevu/services/vault/LocalVaultStore.hpp"
#include "platform/files/AtomicFile.hpp"
#include "platform/files/Folders.hpp"

namespace vevu {

std::unique_ptr<LocalVaultRecords> makeLocalVaultStore(const IdentityEndpoints& endpoints) {
    std::filesystem::path folder;
    try {
        folder = AppDataFolder::make(endpoints);
    } catch (const files::FileError&) {
        // The writer makes its own folder, with the parents it needs, before
        // it writes; a folder that still cannot be made fails the saves.
        folder = files::dataHome() / AppDataFolder::name(endpoints);
    }
    return std::make_unique<LocalVaultStore>(std::move(folder));
}

}  // namespace vevu
