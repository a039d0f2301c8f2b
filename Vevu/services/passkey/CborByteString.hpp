// The content of one CBOR byte string (RFC 8949, major type 2, definite
// length) that fills the whole input: libfido2 1.12 hands an assertion's
// authenticator data so wrapped, where WebAuthn wants the bare bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace vevu::passkey {

// None when the input is not exactly one such byte string: another major
// type, an indefinite or reserved length, or a length that does not match
// what follows.
[[nodiscard]] std::optional<std::span<const std::uint8_t>> cborByteStringContent(
    std::span<const std::uint8_t> encoded) noexcept;

}  // namespace vevu::passkey
