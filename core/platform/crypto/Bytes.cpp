#include "platform/crypto/Bytes.hpp"

#include <openssl/crypto.h>

namespace vevu::crypto {

void secureWipe(void* data, std::size_t size) noexcept {
    if (data != nullptr && size > 0) OPENSSL_cleanse(data, size);
}

}  // namespace vevu::crypto
