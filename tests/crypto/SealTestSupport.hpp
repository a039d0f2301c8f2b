// Helpers of the record sealing and brain-key wrapping tests.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "VaultTestSupport.hpp"
#include "crypto/Seal.hpp"
#include "crypto/WrapKeyError.hpp"
#include "model/JSONWriter.hpp"

namespace vevu::fixtures::vault {

inline JSONValue jsonFixture(const std::string& name) { return JSONValue::parse(readFixture(name)); }

inline std::string textOf(const JSONValue& value) { return *value.stringValue(); }

// A fixture's list of hex nonces.
inline std::vector<crypto::Bytes> noncesOf(const JSONValue& row) {
    std::vector<crypto::Bytes> nonces;
    for (const JSONValue& hex : *row.find("nonces")->arrayValue()) nonces.push_back(fromHex(textOf(hex)));
    return nonces;
}

// A row's JSON text, so failures show the fields that differ.
template <class Row>
std::string jsonText(const Row& row) {
    return toJSONText(row.toJSON());
}

// The case of the WrapKeyError the call throws, as errorKindOf.
template <class Call>
std::optional<WrapKeyError::Kind> wrapErrorOf(Call&& call) {
    return errorKindOf<WrapKeyError>(std::forward<Call>(call));
}

}  // namespace vevu::fixtures::vault
