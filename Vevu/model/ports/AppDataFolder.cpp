/*
 * Each function asks isLocal() afresh and keeps no state, so the folder and the key store service
 * follow the same endpoints only when callers pass the same ones.
 */
#include "Vevu/model/ports/AppDataFolder.hpp"

#include "platform/files/AtomicFile.hpp"
#include "platform/files/Folders.hpp"

namespace vevu::AppDataFolder {

std::string_view name(const IdentityEndpoints& endpoints) {
    // Both texts are literals, so the returned view never dangles.
    return endpoints.isLocal() ? "Vevu Local Services" : "Vevu";
}

std::filesystem::path make(const IdentityEndpoints& endpoints) {
    std::filesystem::path folder = files::dataHome() / name(endpoints);
    files::makePrivateFolder(folder);
    files::restrictFolderToOwner(folder);  // one an older build made keeps no group or other bits
    return folder;
}

std::string keyStoreService(const IdentityEndpoints& endpoints) {
    std::string service = "app.vevu.macos.vault";
    if (endpoints.isLocal()) service += ".local-services";
    return service;
}

}  // namespace vevu::AppDataFolder
