/*
 * Fills buffers with bytes from OpenSSL's RAND_bytes; randomBytes allocates the buffer and leaves
 * the filling to fillRandom.
 */
#include "platform/crypto/Random.hpp"

#include <algorithm>
#include <climits>

#include <openssl/rand.h>

#include "platform/crypto/CryptoError.hpp"
#include "platform/crypto/detail/OpenSsl.hpp"

namespace vevu::crypto {

void fillRandom(std::span<std::uint8_t> out) {
    // RAND_bytes takes an int length; larger requests go in pieces.
    constexpr std::size_t maxChunk = INT_MAX;
    // An empty span skips the loop, so a request for zero bytes succeeds without calling the
    // library.
    while (!out.empty()) {
        const std::size_t chunk = std::min(out.size(), maxChunk);
        if (RAND_bytes(out.data(), static_cast<int>(chunk)) != 1) {
            detail::fail(CryptoErrorCode::randomSourceFailed);
        }
        out = out.subspan(chunk);
    }
}

Bytes randomBytes(std::size_t count) {
    Bytes bytes(count);
    fillRandom(bytes);
    return bytes;
}

}  // namespace vevu::crypto
