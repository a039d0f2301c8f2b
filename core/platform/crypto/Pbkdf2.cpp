/*
 * Derives PBKDF2 keys along two separate routes that give the same bytes: OpenSSL's KDF, and a
 * loop that builds each output block from HmacSha256. hmacSha256 asks the library first and turns
 * to the loop only when it gets no value back. Both routes check their arguments before anything
 * else, so a bad argument ends in an exception and not in the fallback.
 */
#include "platform/crypto/Pbkdf2.hpp"

#include <algorithm>
#include <array>
#include <mutex>

#include <openssl/core_names.h>
#include <openssl/err.h>
#include <openssl/params.h>

#include "platform/crypto/Sha256.hpp"
#include "platform/crypto/detail/OpenSsl.hpp"
#include "platform/log/Log.hpp"

namespace vevu::crypto::pbkdf2 {

namespace {

constexpr std::size_t blockSize = 32;

constexpr log::Logger logger("crypto");

void checkArguments(std::span<const std::uint8_t> password, std::span<const std::uint8_t> salt, std::int64_t iterations,
                    std::size_t outputLength) {
    // The upper bound on iterations lets the library route narrow the count to unsigned int
    // without loss. The lower bound matters to the loop, where 0 would give the same block as 1.
    const bool valid = iterations >= 1 && iterations <= maxIterations && password.size() <= maxInputSize &&
                       salt.size() <= maxInputSize && outputLength >= 1 && outputLength <= maxOutputLength;
    if (!valid) detail::fail(CryptoErrorCode::invalidParameter);
}

// One output block: the XOR of the iteration chain for block index `index`.
void deriveBlock(HmacSha256& mac, std::span<const std::uint8_t> salt, std::uint32_t index, std::int64_t iterations,
                 std::span<std::uint8_t, blockSize> block) {
    // PBKDF2 hashes the index as four big-endian bytes after the salt: index 1 becomes 00 00 00
    // 01.
    const std::array<std::uint8_t, 4> indexBytes = {
        static_cast<std::uint8_t>(index >> 24), static_cast<std::uint8_t>(index >> 16),
        static_cast<std::uint8_t>(index >> 8), static_cast<std::uint8_t>(index)};
    std::array<std::uint8_t, blockSize> u{};
    // The same mac serves every block, so the MAC finished for the previous one must be cleared
    // before the salt goes in.
    mac.reset();
    mac.update(salt);
    mac.update(indexBytes);
    mac.finish(u);
    std::copy(u.begin(), u.end(), block.begin());
    // U1 is already in block, so counting starts at 1: with iterations = 3 the body runs twice,
    // adding U2 and U3.
    for (std::int64_t round = 1; round < iterations; ++round) {
        mac.reset();
        mac.update(u);
        mac.finish(u);
        for (std::size_t i = 0; i < blockSize; ++i) block[i] ^= u[i];
    }
    secureWipe(u.data(), u.size());
}

}  // namespace

std::optional<SecureBytes> hmacSha256ByLibrary(std::span<const std::uint8_t> password,
                                               std::span<const std::uint8_t> salt, std::int64_t iterations,
                                               std::size_t outputLength) {
    checkArguments(password, salt, iterations, outputLength);
    detail::KdfCtx ctx(EVP_KDF_CTX_new(&detail::pbkdf2Algorithm()));
    if (!ctx) {
        // Clears OpenSSL's per-thread error queue, so a later call does not find this failure
        // there and take it for its own.
        ERR_clear_error();
        return std::nullopt;
    }
    // The parameters only read these buffers; OSSL_PARAM wants them non-const.
    auto* passwordData = const_cast<std::uint8_t*>(password.data());
    auto* saltData = const_cast<std::uint8_t*>(salt.data());
    // params stores the address of this variable, as it does for pkcs5 and digest, so all three
    // must live until EVP_KDF_derive returns.
    unsigned int iterationCount = static_cast<unsigned int>(iterations);
    // pkcs5 = 1 turns off the SP 800-132 minimums (1000 iterations, 16-byte
    // salt), which would refuse valid PBKDF2 inputs.
    int pkcs5 = 1;
    char digest[] = "SHA256";
    const OSSL_PARAM params[] = {
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_PASSWORD, passwordData, password.size()),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_SALT, saltData, salt.size()),
        OSSL_PARAM_construct_uint(OSSL_KDF_PARAM_ITER, &iterationCount),
        OSSL_PARAM_construct_utf8_string(OSSL_KDF_PARAM_DIGEST, digest, 0),
        OSSL_PARAM_construct_int(OSSL_KDF_PARAM_PKCS5, &pkcs5),
        OSSL_PARAM_construct_end(),
    };
    SecureBytes out(outputLength);
    if (EVP_KDF_derive(ctx.get(), out.data(), out.size(), params) != 1) {
        ERR_clear_error();
        return std::nullopt;
    }
    return out;
}

SecureBytes hmacSha256Direct(std::span<const std::uint8_t> password, std::span<const std::uint8_t> salt,
                             std::int64_t iterations, std::size_t outputLength) {
    checkArguments(password, salt, iterations, outputLength);
    HmacSha256 mac(password);
    SecureBytes out(outputLength);
    std::array<std::uint8_t, blockSize> block{};
    // outputLength is at most maxOutputLength, so the block index fits 32 bits.
    for (std::size_t offset = 0, index = 1; offset < outputLength; offset += blockSize, ++index) {
        deriveBlock(mac, salt, static_cast<std::uint32_t>(index), iterations, block);
        // The last block may be cut short: for outputLength = 40, block 1 fills bytes 0 to 31 and
        // block 2 gives 8 bytes at offset 32.
        const std::size_t take = std::min(blockSize, outputLength - offset);
        std::copy_n(block.begin(), take, out.begin() + static_cast<std::ptrdiff_t>(offset));
    }
    secureWipe(block.data(), block.size());
    return out;
}

SecureBytes hmacSha256(std::span<const std::uint8_t> password, std::span<const std::uint8_t> salt,
                       std::int64_t iterations, std::size_t outputLength) {
    if (auto derived = hmacSha256ByLibrary(password, salt, iterations, outputLength)) return std::move(*derived);
    // The key comes out the same, only slower; a library that cannot derive
    // it is still worth knowing about, once.
    static std::once_flag reported;
    // The flag is shared by all threads, so later failures take the direct route without another
    // log line.
    std::call_once(reported, [] {
        logger.error("the crypto library failed to derive a PBKDF2 key; deriving it with the built-in code");
    });
    return hmacSha256Direct(password, salt, iterations, outputLength);
}

}  // namespace vevu::crypto::pbkdf2
