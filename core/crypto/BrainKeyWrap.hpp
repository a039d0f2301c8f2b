// One shared brain's key wrapped for one member's account: an ephemeral
// P-256 public key (as a JSON Web Key) and the brain key sealed under the
// raw ECDH secret of that key and the member's key, as an envelope's nonce
// and data. WrapKeys makes and opens these.
#pragma once

#include <cstdint>
#include <string>

#include "model/JSONValue.hpp"

namespace vevu {

struct BrainKeyWrap {
    std::int64_t v = 1;  // format version; only 1 unwraps
    std::string alg;     // the scheme, WrapKeys::alg
    JSONObject epk;      // the ephemeral public key as a public JWK
    std::string iv;      // standard base64 of the 12-byte nonce
    std::string data;    // standard base64 of the sealed key and its tag (48 bytes)

    // All five keys required with their types ("v" an integral number, "epk"
    // an object); other keys are ignored and not kept. Throws
    // JSONDecodeError.
    [[nodiscard]] static BrainKeyWrap fromJSON(const JSONValue& json);
    // Exactly the five keys, in declaration order.
    [[nodiscard]] JSONValue toJSON() const;

    // Texts by canonical equivalence, `epk` as a map of JSON values.
    friend bool operator==(const BrainKeyWrap& a, const BrainKeyWrap& b);
};

}  // namespace vevu
