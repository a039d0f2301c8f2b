// The data key wrapped for a device key: an elliptic-curve agreement
// between the device key and a throwaway key made for one wrap gives, after
// HKDF-SHA-256 (salt "mote.kx.bind", no info, 32 bytes), the key that seals
// the data key. The box keeps what it takes to repeat the agreement:
//
//     {"epkX": base64 of X, "epkY": base64 of Y,      (the throwaway public key, 32 bytes each)
//      "envelope": {"v": 1, "iv": ..., "data": ...},  (the data key's 32 bytes, sealed)
//      "representation": base64 of the device key's name}
//
// All four keys are required. The throwaway private key is never kept.
#pragma once

#include <string>
#include <string_view>

#include "Vevu/services/secrets/DeviceKeyStore.hpp"
#include "crypto/VaultEnvelope.hpp"
#include "model/CipherEnvelope.hpp"
#include "model/JSONValue.hpp"
#include "platform/crypto/Bytes.hpp"

namespace vevu::secrets::EnclaveWrap {

struct Box {
    std::string epkX;
    std::string epkY;
    CipherEnvelope envelope;
    crypto::Bytes representation;

    // Throws JSONDecodeError when a key is missing or of the wrong type, or
    // "representation" is not base64.
    [[nodiscard]] static Box fromJSON(const JSONValue& json);
    [[nodiscard]] JSONValue toJSON() const;
};

// Wraps the data key for a new device key and returns the box as JSON
// text. The device key store's failures pass through.
[[nodiscard]] std::string wrap(const SymmetricKey& dek, DeviceKeyStore& keys);

// The data key of a box. Throws, unchanged: JSONParseError or
// JSONDecodeError (not a box), the device key store's KeyStoreError,
// VevuCryptoError (coordinates that are not base64; a box that does not
// open), crypto::CryptoError (coordinates that are no point of the curve).
[[nodiscard]] SymmetricKey unwrap(std::string_view box, DeviceKeyStore& keys);

}  // namespace vevu::secrets::EnclaveWrap
