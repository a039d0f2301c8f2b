#pragma once

#include <filesystem>
#include <stdexcept>

namespace vevu::files {

// $XDG_DATA_HOME, else ~/.local/share: where the app keeps its vault.
[[nodiscard]] std::filesystem::path dataHome();

// Why the private runtime folder under the temporary folder was refused.
class RuntimeFolderError : public std::runtime_error {
public:
    enum class Kind {
        cannotMake,  // missing and could not be made, or could not be looked at
        notAFolder,  // a link (wherever it points), a file, ...
        notOwned,    // a folder of another user
        wrongMode,   // a folder of ours whose mode is not exactly 0700
    };
    RuntimeFolderError(Kind kind, const std::filesystem::path& folder);
    [[nodiscard]] Kind kind() const noexcept { return kind_; }

private:
    Kind kind_;
};

// $XDG_RUNTIME_DIR when it is set to an absolute path: for sockets and files
// that must not outlive the login session. Without it, "vevu-<uid>" in the
// temporary folder (/tmp unless TMPDIR names another), made with mode 0700
// when missing. That name is predictable and the folder shared, so anyone
// may have made it first: it is used only when it is a real folder (not a
// link) owned by this user with mode 0700, and refused otherwise with
// RuntimeFolderError; a folder of ours with another mode is left as it is
// rather than trusted after the fact.
[[nodiscard]] std::filesystem::path runtimeFolder();

}  // namespace vevu::files
