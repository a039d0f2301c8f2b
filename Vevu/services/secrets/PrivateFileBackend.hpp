// The secret store's stand-in for a keyring, used only while no Secret
// Service answers on the session bus: one file per item in a private folder
// (0700), each file 0600 and holding the value's bytes.
//
// It refuses what must not sit in a plain file (KeyAccounts.hpp), account
// names that are not plain file names, and any entry that is a symbolic
// link, not a regular file or folder, or owned by another user: those give
// status::notAvailable and are left alone.
#pragma once

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

#include "Vevu/services/secrets/SecretBackend.hpp"

namespace vevu::secrets {

class PrivateFileBackend final : public SecretBackend {
public:
    // An empty folder refuses every item.
    explicit PrivateFileBackend(std::filesystem::path folder);

    // "<data home>/Vevu/keystore/<service>", the data home being
    // $XDG_DATA_HOME or ~/.local/share. Nothing when neither the variables nor
    // the user database name a home folder: the store is then never written
    // to the system's temporary folder instead.
    [[nodiscard]] static std::optional<std::filesystem::path> defaultFolder(std::string_view service);

    [[nodiscard]] const std::filesystem::path& folder() const noexcept { return folder_; }

    [[nodiscard]] int add(std::string_view account, const crypto::SecretString& value) override;
    [[nodiscard]] SecretRead read(std::string_view account) override;
    int remove(std::string_view account) override;

private:
    [[nodiscard]] bool accepts(std::string_view account) const noexcept;
    // The folder and the one holding it are this user's own (or absent).
    [[nodiscard]] bool foldersArePrivate() const;
    [[nodiscard]] std::filesystem::path itemPath(std::string_view account) const;

    std::filesystem::path folder_;
    std::mutex mutex_;  // one file operation at a time
};

}  // namespace vevu::secrets
