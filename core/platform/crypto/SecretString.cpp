#include "platform/crypto/SecretString.hpp"

#include <openssl/crypto.h>

namespace vevu::crypto {

SecretString::SecretString(std::string_view text) : chars_(text.begin(), text.end()) {}

SecretString::SecretString(std::string&& text) : chars_(text.begin(), text.end()) { wipe(text); }

SecretString SecretString::clone() const { return SecretString(view()); }

SecretString& SecretString::append(std::string_view text) {
    chars_.insert(chars_.end(), text.begin(), text.end());
    return *this;
}

void SecretString::clear() noexcept {
    secureWipe(chars_.data(), chars_.size());
    chars_.clear();
}

bool operator==(const SecretString& a, const SecretString& b) noexcept { return a == b.view(); }

bool operator==(const SecretString& a, std::string_view b) noexcept {
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

void SecretString::wipe(std::string& text) noexcept {
    // capacity() counts the characters the buffer holds besides its final
    // zero, so the whole buffer, the part past size() included, is wiped.
    secureWipe(text.data(), text.capacity());
    text.clear();
}

}  // namespace vevu::crypto
