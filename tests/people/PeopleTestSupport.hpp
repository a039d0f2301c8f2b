// Helpers shared by the people tests: keys, sealed values and people built
// with only the fields a test cares about.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "crypto/VaultEnvelope.hpp"
#include "people/VaultPerson.hpp"
#include "support/KeyFixtures.hpp"
#include "support/PersonFixtures.hpp"

namespace vevu::fixtures::people {

using fixtures::keyOf;
using fixtures::personNamed;

// The text sealed with the key, as the JSON object a row holds.
inline JSONValue sealed(std::string_view text, const SymmetricKey& key) { return Vault::encrypt(text, key).toJSON(); }

// The sealed object opened as text; fails the test when it does not open.
inline std::string opened(const JSONValue* value, const SymmetricKey& key) {
    if (value == nullptr) {
        ADD_FAILURE() << "no value";
        return {};
    }
    return Vault::decryptString(CipherEnvelope::fromJSON(*value), key);
}

}  // namespace vevu::fixtures::people
