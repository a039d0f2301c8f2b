// Fixed keys for tests that seal and open values: the same key every run,
// so a failure can be replayed.
#pragma once

#include <cstdint>

#include "platform/crypto/Bytes.hpp"
#include "platform/crypto/SymmetricKey.hpp"

namespace vevu::fixtures {

// A key whose 32 bytes all equal `fill`.
inline crypto::SymmetricKey keyOf(std::uint8_t fill) { return crypto::SymmetricKey(crypto::Bytes(32, fill)); }

}  // namespace vevu::fixtures
