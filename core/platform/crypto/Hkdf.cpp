#include "platform/crypto/Hkdf.hpp"

#include <openssl/core_names.h>
#include <openssl/params.h>

#include "platform/crypto/detail/OpenSsl.hpp"

namespace vevu::crypto::hkdf {

SecureBytes sha256(std::span<const std::uint8_t> keyMaterial, std::span<const std::uint8_t> salt,
                   std::span<const std::uint8_t> info, std::size_t outputLength) {
    const bool valid = outputLength >= 1 && outputLength <= maxOutputLength && keyMaterial.size() <= maxInputSize &&
                       salt.size() <= maxInputSize && info.size() <= maxInputSize;
    if (!valid) detail::fail(CryptoErrorCode::invalidParameter);
    detail::KdfCtx ctx(detail::checkNotNull(EVP_KDF_CTX_new(&detail::hkdfAlgorithm())));
    // The parameters only read these buffers; OSSL_PARAM wants them
    // non-const. A zero-length key is passed as an empty octet string, which
    // the library accepts where a missing one would be refused.
    static std::uint8_t none = 0;
    auto* keyData = keyMaterial.empty() ? &none : const_cast<std::uint8_t*>(keyMaterial.data());
    auto* saltData = salt.empty() ? &none : const_cast<std::uint8_t*>(salt.data());
    auto* infoData = info.empty() ? &none : const_cast<std::uint8_t*>(info.data());
    char digest[] = "SHA256";
    const OSSL_PARAM params[] = {
        OSSL_PARAM_construct_utf8_string(OSSL_KDF_PARAM_DIGEST, digest, 0),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_KEY, keyData, keyMaterial.size()),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_SALT, saltData, salt.size()),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_INFO, infoData, info.size()),
        OSSL_PARAM_construct_end(),
    };
    SecureBytes out(outputLength);
    detail::check(EVP_KDF_derive(ctx.get(), out.data(), out.size(), params));
    return out;
}

}  // namespace vevu::crypto::hkdf
