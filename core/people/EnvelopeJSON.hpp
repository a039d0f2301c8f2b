// Sealed values as they sit inside person rows: the envelope's JSON object
// ({"v", "iv", "data"}), read leniently because older writers stored "v" in
// more than one form.
#pragma once

#include <optional>

#include "model/CipherEnvelope.hpp"
#include "model/JSONValue.hpp"

namespace vevu {

// How a "v" that is a text is taken.
enum class EnvelopeTextVersion {
    parsed,      // the number the text holds, like a number
    countsAsOne  // any text counts as version 1
};

// The envelope of an object whose "iv" and "data" are texts, nothing
// otherwise. "v": a number cut toward zero; a text as `textVersion` says;
// missing or any other value gives 1. A version outside the 64-bit integer
// range (or not finite) makes the envelope unreadable. Nothing is validated
// here: opening refuses a version other than 1 and empty texts.
[[nodiscard]] std::optional<CipherEnvelope> envelopeFromJSON(
    const JSONValue& json, EnvelopeTextVersion textVersion = EnvelopeTextVersion::parsed);

// Whether envelopeFromJSON gives an envelope whose "data" text is not empty;
// the texts are looked at where they are, not copied.
[[nodiscard]] bool holdsSealedData(const JSONValue& json,
                                   EnvelopeTextVersion textVersion = EnvelopeTextVersion::parsed);

// The envelope as its JSON object: the number "v" and the texts "iv" and
// "data".
[[nodiscard]] JSONValue envelopeJSON(const CipherEnvelope& envelope);

}  // namespace vevu
