// Why the recovery kit cannot be shown on demand: the vault is locked, or
// its configuration keeps no sealed copy of the recovery secret.
#pragma once

#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>

namespace vevu {

class RecoveryKitError : public std::runtime_error {
public:
    enum class Kind {
        locked,   // "Unlock the vault first."
        missing,  // "This vault has no sealed recovery kit yet. Make a new one on <web domain>."
    };

    explicit RecoveryKitError(Kind kind);
    [[nodiscard]] Kind kind() const noexcept { return kind_; }
    // The sentence to show: what() of the error.
    [[nodiscard]] std::string errorDescription() const { return what(); }

    friend bool operator==(const RecoveryKitError& a, const RecoveryKitError& b) noexcept { return a.kind_ == b.kind_; }

private:
    Kind kind_;
};

}  // namespace vevu

template <>
struct std::hash<vevu::RecoveryKitError> {
    [[nodiscard]] std::size_t operator()(const vevu::RecoveryKitError& error) const noexcept {
        return std::hash<int>{}(static_cast<int>(error.kind()));
    }
};
