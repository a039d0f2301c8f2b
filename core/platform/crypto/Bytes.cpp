/*
 * Wipes and compares secret memory with OpenSSL's routines, settling null, empty or unequal-length
 * arguments before the library is called.
 */
#include "platform/crypto/Bytes.hpp"

#include <openssl/crypto.h>

namespace vevu::crypto {

void secureWipe(void* data, std::size_t size) noexcept {
    if (data != nullptr && size > 0) OPENSSL_cleanse(data, size);
}

bool equalInConstantTime(std::string_view a, std::string_view b) noexcept {
    if (a.size() != b.size()) return false;
    if (a.empty()) return true;
    return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace vevu::crypto
