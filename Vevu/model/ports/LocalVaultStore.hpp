// The local vault on this computer, a port: the app's data folder, with the
// on-disk vault in its "Vault" folder, the sealed attachment files in
// "Files" and the shared brains in "Shared brains". The folder is chosen
// once, with the services (AppDataFolder.hpp), so the data of the local
// development services never mixes with real data.
#pragma once

#include <filesystem>

namespace vevu {

class LocalVaultStore {
public:
    virtual ~LocalVaultStore() = default;

    // The app's data folder; the folders above lie inside it.
    [[nodiscard]] virtual const std::filesystem::path& folder() const = 0;
};

}  // namespace vevu
