// Seals the values of stored rows with one key: every call draws a fresh
// nonce, or, for known-answer checks, takes the next of a list of nonces the
// caller fixed in advance, so the exact envelope text of a row can be pinned.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "crypto/VaultEnvelope.hpp"
#include "model/CipherEnvelope.hpp"
#include "platform/crypto/Bytes.hpp"

namespace vevu::Seal {

class RecordSealer {
public:
    // Random nonces. The key must outlive the sealer.
    explicit RecordSealer(const SymmetricKey& key) noexcept : key_(key) {}

    // The given nonces, in order, each used once; sealing more values than
    // there are nonces throws std::logic_error. Only for known-answer checks:
    // a nonce must never be used twice with one key.
    RecordSealer(const SymmetricKey& key, std::vector<crypto::Bytes> nonces) : key_(key), nonces_(std::move(nonces)) {}

    RecordSealer(const RecordSealer&) = delete;
    RecordSealer& operator=(const RecordSealer&) = delete;

    // Errors of the cipher layer pass through.
    [[nodiscard]] CipherEnvelope seal(std::span<const std::uint8_t> bytes);
    // The UTF-8 bytes of the text exactly as they are.
    [[nodiscard]] CipherEnvelope seal(std::string_view text);

    [[nodiscard]] const SymmetricKey& key() const noexcept { return key_; }

private:
    const SymmetricKey& key_;
    std::optional<std::vector<crypto::Bytes>> nonces_;
    std::size_t nextNonce_ = 0;
};

}  // namespace vevu::Seal
