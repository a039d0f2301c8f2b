#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/crypto/CryptoError.hpp"
#include "support/HexFixtures.hpp"
#include "support/TextFixtures.hpp"

namespace vevu::crypto {

// Failure messages name the error instead of dumping its bytes.
inline void PrintTo(CryptoErrorCode code, std::ostream* os) { *os << describe(code); }

}  // namespace vevu::crypto

namespace vevu::fixtures::primitives {

using fixtures::fromHex;
using fixtures::toHex;

// The code of the CryptoError an action throws; a test failure if none.
template <typename Action>
crypto::CryptoErrorCode errorOf(Action&& action) {
    try {
        action();
    } catch (const crypto::CryptoError& error) {
        return error.code();
    }
    ADD_FAILURE() << "no CryptoError thrown";
    return crypto::CryptoErrorCode::libraryFailure;
}

using fixtures::bytesOf;

}  // namespace vevu::fixtures::primitives
