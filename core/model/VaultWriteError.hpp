// The error of the vault's write operations. Each case carries the sentence
// the app shows; none carries record content beyond what the app itself put
// into a `noFiles` message.
#pragma once

#include <stdexcept>
#include <string>

namespace vevu {

class VaultWriteError : public std::runtime_error {
public:
    enum class Kind {
        noFiles,      // the files of an attachment write were all refused; carries the message
        missing,      // "That is gone. It may have been deleted on another device."
        sharedBrain,  // "Edit thoughts in a shared brain on the web."
        emptyTitle,   // "Nothing to track."
    };

    [[nodiscard]] static VaultWriteError noFiles(std::string message);
    [[nodiscard]] static VaultWriteError missing();
    [[nodiscard]] static VaultWriteError sharedBrain();
    [[nodiscard]] static VaultWriteError emptyTitle();

    [[nodiscard]] Kind kind() const noexcept { return kind_; }
    // The sentence the app shows (the message itself for `noFiles`).
    [[nodiscard]] std::string errorDescription() const { return what(); }

    // Same case, and for `noFiles` the same message.
    friend bool operator==(const VaultWriteError& a, const VaultWriteError& b);

private:
    VaultWriteError(Kind kind, const std::string& description);
    Kind kind_;
};

}  // namespace vevu
