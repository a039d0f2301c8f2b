// Where the app keeps its data on this computer and its secrets in the key
// store, chosen with the service endpoints: against the local development
// services ("-VevuLocalServices") both take names of their own, so local and
// real data never mix.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "identity/IdentityEndpoints.hpp"

namespace vevu::AppDataFolder {

// "Vevu", or "Vevu Local Services" against the local services.
[[nodiscard]] std::string_view name(const IdentityEndpoints& endpoints);
// files::dataHome() / name(endpoints), a private folder (0700): made when
// missing, restricted to its owner when it exists. Throws files::FileError
// when it cannot be.
[[nodiscard]] std::filesystem::path make(const IdentityEndpoints& endpoints);
// The key store's service name: "app.vevu.macos.vault", with
// ".local-services" after it against the local services.
[[nodiscard]] std::string keyStoreService(const IdentityEndpoints& endpoints);

}  // namespace vevu::AppDataFolder
