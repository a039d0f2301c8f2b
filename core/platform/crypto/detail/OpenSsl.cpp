/*
 * Hands out shared OpenSSL algorithm objects and turns library failures into CryptoError. Each
 * accessor keeps its fetched object in a static owning handle and passes callers a reference,
 * which they must not free.
 */
#include "platform/crypto/detail/OpenSsl.hpp"

#include <openssl/err.h>

namespace vevu::crypto::detail {

namespace {

using Cipher = std::unique_ptr<EVP_CIPHER, Deleter<EVP_CIPHER_free>>;
using Md = std::unique_ptr<EVP_MD, Deleter<EVP_MD_free>>;
using Mac = std::unique_ptr<EVP_MAC, Deleter<EVP_MAC_free>>;
using Kdf = std::unique_ptr<EVP_KDF, Deleter<EVP_KDF_free>>;

}  // namespace

const EVP_CIPHER& aes256Gcm() {
    // A failed fetch leaves a null handle in the static. The fetch is not repeated, so each later
    // call throws from checkNotNull as well.
    static const Cipher cipher(EVP_CIPHER_fetch(nullptr, "AES-256-GCM", nullptr));
    return *checkNotNull(cipher.get());
}

EVP_MAC& hmacAlgorithm() {
    static const Mac mac(EVP_MAC_fetch(nullptr, "HMAC", nullptr));
    return *checkNotNull(mac.get());
}

const EVP_MD& sha256Algorithm() {
    static const Md md(EVP_MD_fetch(nullptr, "SHA256", nullptr));
    return *checkNotNull(md.get());
}

EVP_KDF& pbkdf2Algorithm() {
    static const Kdf kdf(EVP_KDF_fetch(nullptr, "PBKDF2", nullptr));
    return *checkNotNull(kdf.get());
}

EVP_KDF& hkdfAlgorithm() {
    static const Kdf kdf(EVP_KDF_fetch(nullptr, "HKDF", nullptr));
    return *checkNotNull(kdf.get());
}

void fail(CryptoErrorCode code) {
    // Has to come before the throw, which leaves the function.
    ERR_clear_error();
    throw CryptoError(code);
}

}  // namespace vevu::crypto::detail
