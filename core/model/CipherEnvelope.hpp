// One sealed value as it is stored and sent: the AES-GCM nonce and the
// ciphertext with its tag, both base64, and a format version. Every piece of
// user text in a stored row is one of these; sealing and opening live with
// the vault cryptography, this is only the value and its JSON.
#pragma once

#include <cstdint>
#include <string>

#include "model/JSONValue.hpp"

namespace vevu {

struct CipherEnvelope {
    std::int64_t v = 1;  // format version; only 1 is valid
    std::string iv;      // base64 of the nonce
    // base64 of ciphertext followed by the 16-byte tag. Shared, because the
    // row as received holds the same text: a decoded envelope and the JSON it
    // came from, or the JSON it writes, keep those bytes once.
    SharedText data;

    // Version 1 with a non-empty nonce and ciphertext. Does not check that
    // the texts are base64. A default envelope (version 1, both texts empty)
    // is the "empty envelope" that stands for contents kept elsewhere.
    [[nodiscard]] bool isValid() const noexcept { return v == 1 && !iv.empty() && !data.empty(); }

    // "v" (an integral number), "iv" and "data" (strings) are all required;
    // other keys are ignored. "data" shares the text of the value where it is
    // held as SharedText. Throws JSONDecodeError.
    [[nodiscard]] static CipherEnvelope fromJSON(const JSONValue& json);
    // The same, moving the texts out of `json` instead of copying them (an
    // envelope's base64 can be megabytes).
    [[nodiscard]] static CipherEnvelope fromJSON(JSONValue&& json);
    // Exactly "v", "iv", "data"; "data" shares this envelope's text.
    [[nodiscard]] JSONValue toJSON() const;

    friend bool operator==(const CipherEnvelope& a, const CipherEnvelope& b);
};

}  // namespace vevu
