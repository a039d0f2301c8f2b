// What went wrong wrapping or unwrapping a shared brain's key. Like
// VevuCryptoError, the cases carry no text about the keys involved; the app
// turns them into its own sentences.
#pragma once

#include <cstddef>
#include <functional>
#include <stdexcept>

namespace vevu {

class WrapKeyError : public std::runtime_error {
public:
    enum class Kind {
        missingAccountKey,  // the vault configuration holds no wrapped private key
        badKey,             // key material of the wrong form, length or value
        unsupportedWrap,    // a wrap of another version or scheme
    };

    explicit WrapKeyError(Kind kind);

    [[nodiscard]] Kind kind() const noexcept { return kind_; }

    friend bool operator==(const WrapKeyError& a, const WrapKeyError& b) noexcept { return a.kind_ == b.kind_; }

private:
    Kind kind_;
};

// The case's name ("badKey"), for diagnostics and test output.
[[nodiscard]] const char* describe(WrapKeyError::Kind kind) noexcept;

}  // namespace vevu

template <>
struct std::hash<vevu::WrapKeyError> {
    [[nodiscard]] std::size_t operator()(const vevu::WrapKeyError& error) const noexcept {
        return std::hash<int>{}(static_cast<int>(error.kind()));
    }
};
