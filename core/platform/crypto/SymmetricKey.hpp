#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/crypto/Bytes.hpp"

namespace vevu::crypto {

// A 256-bit key for AES-256-GCM. It holds exactly 32 bytes: any other length
// is refused when the key is made, so a short or long key never reaches the
// cipher. The bytes are wiped when the key is destroyed and when it is moved
// from; a moved-from key is empty and every use of it throws.
class SymmetricKey {
public:
    static constexpr std::size_t size = 32;

    // Throws CryptoError(invalidKeySize) unless bytes holds exactly 32 bytes.
    explicit SymmetricKey(std::span<const std::uint8_t> bytes);

    // A fresh key from the system's cryptographic random source.
    [[nodiscard]] static SymmetricKey random();

    SymmetricKey(const SymmetricKey& other);
    SymmetricKey(SymmetricKey&& other) noexcept;
    SymmetricKey& operator=(const SymmetricKey& other);
    SymmetricKey& operator=(SymmetricKey&& other) noexcept;
    ~SymmetricKey();

    // A copy of the raw key bytes. Throws CryptoError(invalidKeySize) on a
    // moved-from key.
    [[nodiscard]] SecureBytes bytes() const;

    // The raw key bytes in place, for the primitives that feed them to the
    // cipher. Throws CryptoError(invalidKeySize) on a moved-from key.
    [[nodiscard]] std::span<const std::uint8_t, size> view() const;

    // Constant-time comparison of the bytes; moved-from keys equal only each other.
    friend bool operator==(const SymmetricKey& a, const SymmetricKey& b) noexcept;

private:
    SymmetricKey() = default;
    void takeFrom(SymmetricKey& other) noexcept;

    std::array<std::uint8_t, size> bytes_{};
    bool present_ = false;
};

}  // namespace vevu::crypto
