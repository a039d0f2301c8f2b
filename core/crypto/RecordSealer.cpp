/*
 * Seals records under one key, either through Vault::encrypt or, when a list of fixed nonces is
 * set, with those nonces in order.
 */
#include "crypto/RecordSealer.hpp"

#include <stdexcept>

namespace vevu::Seal {

CipherEnvelope RecordSealer::seal(std::span<const std::uint8_t> bytes) {
    if (!nonces_) return Vault::encrypt(bytes, key_);
    if (nextNonce_ >= nonces_->size()) throw std::logic_error("record sealer ran out of fixed nonces");
    // The index advances before the encryption runs, so a failed call still uses up its nonce.
    return Vault::detail::encryptWithNonce(bytes, key_, (*nonces_)[nextNonce_++]);
}

CipherEnvelope RecordSealer::seal(std::string_view text) {
    return seal(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

}  // namespace vevu::Seal
