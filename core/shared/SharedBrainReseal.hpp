// Moving a shared brain's rows from one brain key to the next. Sealed values
// are found wherever they sit in a row, without knowing the row types, so
// comments and keys this build does not model are re-sealed as well.
#pragma once

#include "crypto/VaultEnvelope.hpp"
#include "model/JSONValue.hpp"
#include "model/VaultSnapshot.hpp"

namespace vevu::SharedBrainInvites {

// A sealed value inside a row: an object with "v" (the number 1, or text
// that reads as it), and non-empty "iv" and "data" texts; other keys may
// sit beside them.
[[nodiscard]] bool isSealedValue(const JSONObject& object);

// The value with every sealed value in it opened with `from` and sealed
// again with `to` under a fresh nonce: "v" becomes the number 1, "iv" and
// "data" the new texts, other keys stay. A sealed value that does not open
// with `from` stays exactly as it was; a sealed value is never walked into.
// Sealing failures are thrown. The walk keeps its own stack.
[[nodiscard]] JSONValue resealValue(JSONValue value, const SymmetricKey& from, const SymmetricKey& to);

// The rows with every sealed value under "notes", "tags", "todos",
// "attachments" and "comments" re-sealed as resealValue does; brains and
// tombstones hold nothing sealed and are not touched. Throws
// VevuCryptoError(invalidEnvelope) when the rows give no JSON object,
// JSONEncodeError when they hold a number JSON cannot carry, and the
// sealing failures.
[[nodiscard]] VaultSnapshot reseal(const VaultSnapshot& rows, const SymmetricKey& from, const SymmetricKey& to);

}  // namespace vevu::SharedBrainInvites
