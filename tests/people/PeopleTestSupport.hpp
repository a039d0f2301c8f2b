// Helpers shared by the people tests: keys, sealed values and people built
// with only the fields a test cares about.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "crypto/VaultEnvelope.hpp"
#include "people/VaultPerson.hpp"

namespace vevu::people_test {

// A key whose 32 bytes all equal `fill`.
inline SymmetricKey keyOf(std::uint8_t fill) { return SymmetricKey(crypto::Bytes(32, fill)); }

// The text sealed with the key, as the JSON object a row holds.
inline JSONValue sealed(std::string_view text, const SymmetricKey& key) {
    return Vault::encrypt(text, key).toJSON();
}

// The sealed object opened as text; fails the test when it does not open.
inline std::string opened(const JSONValue* value, const SymmetricKey& key) {
    if (value == nullptr) {
        ADD_FAILURE() << "no value";
        return {};
    }
    return Vault::decryptString(CipherEnvelope::fromJSON(*value), key);
}

inline VaultPerson personNamed(std::string id, std::string name, std::vector<std::string> emails = {}) {
    return VaultPerson::make({.id = std::move(id), .name = std::move(name), .emails = std::move(emails)});
}

}  // namespace vevu::people_test
