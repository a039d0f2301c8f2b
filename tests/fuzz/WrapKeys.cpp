// Account keys and shared-brain key wraps as other clients write them into
// the vault configuration and brain rows. The first byte picks what the rest
// is read as:
//  - a JSON Web Key, public or private: a key read back from the JWK it
//    writes is the same key, and a brain key wrapped for a private key's
//    public half unwraps with it;
//  - a brain key wrap, unwrapped with a fixed account key;
//  - one key coordinate's text.
// Any defect fails with the key errors or the vault's typed errors only.
#include <cstdint>
#include <optional>
#include <vector>

#include "FuzzSupport.hpp"
#include "crypto/BrainKeyWrap.hpp"
#include "crypto/JsonWebKey.hpp"
#include "crypto/VevuCryptoError.hpp"
#include "crypto/WrapKeyError.hpp"
#include "crypto/WrapKeys.hpp"
#include "model/JSONErrors.hpp"
#include "model/JSONValue.hpp"
#include "platform/crypto/CryptoError.hpp"
#include "platform/crypto/P256.hpp"
#include "platform/crypto/SymmetricKey.hpp"

using namespace vevu;

namespace {

std::vector<std::uint8_t> counting(std::uint8_t from) {
    std::vector<std::uint8_t> bytes;
    for (std::uint8_t i = 0; i < 32; ++i) bytes.push_back(static_cast<std::uint8_t>(from + i));
    return bytes;
}

const SymmetricKey& brainKey() {
    static const SymmetricKey key(counting(1));
    return key;
}

const crypto::P256PrivateKey& accountKey() {
    static const crypto::P256PrivateKey key = crypto::P256PrivateKey::fromRawScalar(counting(7));
    return key;
}

void readKeys(const JSONObject& jwk) {
    try {
        const crypto::P256PublicKey key = WrapKeys::publicKey(jwk);
        fuzz::require(WrapKeys::publicKey(WrapKeys::publicJwk(key)) == key, "a public key survives its own JWK");
    } catch (const WrapKeyError&) {}
    try {
        const crypto::P256PrivateKey key = WrapKeys::privateKey(jwk);
        const BrainKeyWrap wrap = WrapKeys::wrapBrainKey(brainKey(), WrapKeys::publicJwk(key.publicKey()));
        fuzz::require(WrapKeys::unwrapBrainKey(wrap, key) == brainKey(), "a wrapped brain key unwraps");
    } catch (const WrapKeyError&) {}
}

void unwrap(const JSONValue& json) {
    try {
        (void)WrapKeys::unwrapBrainKey(BrainKeyWrap::fromJSON(json), accountKey());
    } catch (const JSONDecodeError&) {
    } catch (const WrapKeyError&) {
    } catch (const VevuCryptoError&) {
    } catch (const crypto::CryptoError&) {}
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view rest = fuzz::asText(data + 1, size - 1);
    if (data[0] % 3 == 2) {
        try {
            (void)WrapKeys::jwkBytes(rest);
        } catch (const WrapKeyError&) {}
        return 0;
    }
    const std::optional<JSONValue> json = JSONValue::tryParse(rest);
    if (!json) return 0;
    if (data[0] % 3 == 1) {
        unwrap(*json);
    } else if (const JSONObject* jwk = json->objectValue()) {
        readKeys(*jwk);
    }
    return 0;
}
