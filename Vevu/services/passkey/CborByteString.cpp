#include "Vevu/services/passkey/CborByteString.hpp"

#include <cstddef>

namespace vevu::passkey {

std::optional<std::span<const std::uint8_t>> cborByteStringContent(std::span<const std::uint8_t> encoded) noexcept {
    constexpr std::uint8_t byteStringType = 2;
    if (encoded.empty() || (encoded[0] >> 5) != byteStringType) return std::nullopt;
    const std::uint8_t additional = encoded[0] & 0x1F;

    // Lengths below 24 sit in the first byte; 24 to 27 say that 1, 2, 4 or
    // 8 big-endian bytes of length follow; 28 and up are reserved or
    // indefinite.
    std::size_t lengthBytes = 0;
    std::uint64_t length = additional;
    if (additional >= 24) {
        if (additional > 27) return std::nullopt;
        lengthBytes = std::size_t{1} << (additional - 24);
        if (encoded.size() < 1 + lengthBytes) return std::nullopt;
        length = 0;
        for (std::size_t index = 1; index <= lengthBytes; ++index) length = (length << 8) | encoded[index];
    }
    const std::span<const std::uint8_t> content = encoded.subspan(1 + lengthBytes);
    if (length != content.size()) return std::nullopt;
    return content;
}

}  // namespace vevu::passkey
