/*
 * Uses the case's name as the exception message, so what() and describe() agree for each kind.
 */
#include "crypto/WrapKeyError.hpp"

namespace vevu {

WrapKeyError::WrapKeyError(Kind kind) : std::runtime_error(describe(kind)), kind_(kind) {}

const char* describe(WrapKeyError::Kind kind) noexcept {
    switch (kind) {
        case WrapKeyError::Kind::missingAccountKey: return "missingAccountKey";
        case WrapKeyError::Kind::badKey: return "badKey";
        case WrapKeyError::Kind::unsupportedWrap: return "unsupportedWrap";
    }
    // Only a value cast from outside the enumerators gets here.
    return "unknown";
}

}  // namespace vevu
