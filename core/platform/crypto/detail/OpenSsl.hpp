#pragma once

// Internal to the crypto layer: owning handles for OpenSSL objects and the
// algorithms it fetches once. Never included from a public header.

#include <memory>

#include <openssl/bn.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/kdf.h>

#include "platform/crypto/CryptoError.hpp"

namespace vevu::crypto::detail {

template <auto Free>
struct Deleter {
    template <typename T>
    void operator()(T* p) const noexcept {
        Free(p);
    }
};

using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, Deleter<EVP_CIPHER_CTX_free>>;
using MdCtx = std::unique_ptr<EVP_MD_CTX, Deleter<EVP_MD_CTX_free>>;
using MacCtx = std::unique_ptr<EVP_MAC_CTX, Deleter<EVP_MAC_CTX_free>>;
using KdfCtx = std::unique_ptr<EVP_KDF_CTX, Deleter<EVP_KDF_CTX_free>>;
using PkeyCtx = std::unique_ptr<EVP_PKEY_CTX, Deleter<EVP_PKEY_CTX_free>>;
using Pkey = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY_free>>;
using BigNum = std::unique_ptr<BIGNUM, Deleter<BN_clear_free>>;
using BnCtx = std::unique_ptr<BN_CTX, Deleter<BN_CTX_free>>;
using EcGroup = std::unique_ptr<EC_GROUP, Deleter<EC_GROUP_free>>;
using EcPoint = std::unique_ptr<EC_POINT, Deleter<EC_POINT_free>>;

// Algorithms fetched once per process. They are immutable after the fetch and
// OpenSSL allows one fetched algorithm to serve many threads at once; the
// function-local statics make the first fetch itself thread-safe.
[[nodiscard]] const EVP_CIPHER& aes256Gcm();
EVP_MAC& hmacAlgorithm();
[[nodiscard]] const EVP_MD& sha256Algorithm();
EVP_KDF& pbkdf2Algorithm();
EVP_KDF& hkdfAlgorithm();

// Clears this thread's OpenSSL error queue, so a refused call leaves nothing
// behind for unrelated code, and throws.
[[noreturn]] void fail(CryptoErrorCode code);

// Throws CryptoError(libraryFailure) when an OpenSSL call did not report 1.
inline void check(int status) {
    if (status != 1) fail(CryptoErrorCode::libraryFailure);
}

// Returns the pointer, for use in place; called for the check alone, its
// result may be dropped.
template <typename T>
T* checkNotNull(T* p) {
    if (p == nullptr) fail(CryptoErrorCode::libraryFailure);
    return p;
}

}  // namespace vevu::crypto::detail
