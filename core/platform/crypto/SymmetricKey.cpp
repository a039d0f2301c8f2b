/*
 * Keeps a 32-byte key in a fixed array beside a flag that says whether the array holds a key. The
 * public constructor and random() set the flag only once the bytes are in place. Both moves go
 * through takeFrom, which wipes the source and clears its flag, and from then on view() and
 * bytes() throw for it.
 */
#include "platform/crypto/SymmetricKey.hpp"

#include <algorithm>

#include <openssl/crypto.h>

#include "platform/crypto/CryptoError.hpp"
#include "platform/crypto/Random.hpp"

namespace vevu::crypto {

SymmetricKey::SymmetricKey(std::span<const std::uint8_t> bytes) {
    if (bytes.size() != size) throw CryptoError(CryptoErrorCode::invalidKeySize);
    std::copy(bytes.begin(), bytes.end(), bytes_.begin());
    present_ = true;
}

SymmetricKey SymmetricKey::random() {
    SymmetricKey key;
    fillRandom(key.bytes_);
    key.present_ = true;
    return key;
}

// Copying a moved-from key does not throw; the copy is just as empty.
SymmetricKey::SymmetricKey(const SymmetricKey& other) : bytes_(other.bytes_), present_(other.present_) {}

SymmetricKey::SymmetricKey(SymmetricKey&& other) noexcept { takeFrom(other); }

SymmetricKey& SymmetricKey::operator=(const SymmetricKey& other) {
    bytes_ = other.bytes_;
    present_ = other.present_;
    return *this;
}

SymmetricKey& SymmetricKey::operator=(SymmetricKey&& other) noexcept {
    // Without this check a self-move would copy the bytes onto themselves and then wipe them,
    // losing the key.
    if (this != &other) takeFrom(other);
    return *this;
}

SymmetricKey::~SymmetricKey() { secureWipe(bytes_.data(), bytes_.size()); }

void SymmetricKey::takeFrom(SymmetricKey& other) noexcept {
    bytes_ = other.bytes_;
    present_ = other.present_;
    secureWipe(other.bytes_.data(), other.bytes_.size());
    other.present_ = false;
}

SecureBytes SymmetricKey::bytes() const {
    // Going through view() brings its check along, so the zeroed array of an empty key is not
    // handed out as a key.
    const auto raw = view();
    return SecureBytes(raw.begin(), raw.end());
}

std::span<const std::uint8_t, SymmetricKey::size> SymmetricKey::view() const {
    if (!present_) throw CryptoError(CryptoErrorCode::invalidKeySize);
    return std::span<const std::uint8_t, size>(bytes_);
}

bool operator==(const SymmetricKey& a, const SymmetricKey& b) noexcept {
    if (a.present_ != b.present_) return false;
    if (!a.present_) return true;
    return CRYPTO_memcmp(a.bytes_.data(), b.bytes_.data(), SymmetricKey::size) == 0;
}

}  // namespace vevu::crypto
