// A text that holds a secret (a key's base64 text, a passphrase, a recovery
// secret) for as long as one operation needs it, overwritten when the
// operation ends, however it ends.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "platform/crypto/Bytes.hpp"

namespace vevu::Vault {

class SecretText {
public:
    explicit SecretText(std::string text) noexcept : text_(std::move(text)) {}
    ~SecretText() { wipe(text_); }
    SecretText(const SecretText&) = delete;
    SecretText& operator=(const SecretText&) = delete;

    const std::string& str() const noexcept { return text_; }
    std::string_view view() const noexcept { return text_; }

    // Overwrites a string's characters; its length stays.
    static void wipe(std::string& text) noexcept { crypto::secureWipe(text.data(), text.size()); }

private:
    std::string text_;
};

}  // namespace vevu::Vault
