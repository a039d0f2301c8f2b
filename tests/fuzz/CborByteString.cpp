// A security key's authenticator data as libfido2 hands it: one CBOR byte
// string (major type 2, definite length) around the bytes sign-in sends on.
// The reader takes exactly the inputs an encoder could have written (a
// header in one of the five widths, then as many bytes as it says), and
// what it gives is the input's own tail, never bytes beyond it. Whatever
// bytes are wrapped in a header of each width that holds their length read
// back unchanged, and one byte more or less is refused.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "FuzzSupport.hpp"
#include "Vevu/services/passkey/CborByteString.hpp"

using namespace vevu;

namespace {

using Bytes = std::vector<std::uint8_t>;

// How many bytes of length follow the first byte: none while the length
// fits the first byte's low five bits (below 24), else 1, 2, 4 or 8.
constexpr std::array<std::size_t, 5> kLengthWidths = {0, 1, 2, 4, 8};

bool fits(std::uint64_t length, std::size_t width) {
    if (width == 0) return length < 24;
    return width == 8 || length < (std::uint64_t{1} << (8 * width));
}

// The header an encoder writes for a byte string of `length` with `width`
// bytes of length.
Bytes header(std::uint64_t length, std::size_t width) {
    if (width == 0) return {static_cast<std::uint8_t>(0x40 | length)};
    const std::uint8_t widthCode = width == 1 ? 24 : width == 2 ? 25 : width == 4 ? 26 : 27;
    Bytes bytes{static_cast<std::uint8_t>(0x40 | widthCode)};
    for (std::size_t shift = width; shift-- > 0;) bytes.push_back(static_cast<std::uint8_t>(length >> (8 * shift)));
    return bytes;
}

// The header's size when the input is a header of some width followed by
// exactly the bytes it counts.
std::optional<std::size_t> encodedHeaderSize(std::span<const std::uint8_t> input) {
    for (const std::size_t width : kLengthWidths) {
        if (input.size() < 1 + width) continue;
        const std::uint64_t length = input.size() - 1 - width;
        if (!fits(length, width)) continue;
        const Bytes expected = header(length, width);
        if (std::equal(expected.begin(), expected.end(), input.begin())) return expected.size();
    }
    return std::nullopt;
}

void checkWrapped(std::span<const std::uint8_t> content, std::size_t width) {
    Bytes wrapped = header(content.size(), width);
    const std::size_t headerSize = wrapped.size();
    wrapped.insert(wrapped.end(), content.begin(), content.end());

    const auto read = passkey::cborByteStringContent(wrapped);
    fuzz::require(read.has_value(), "wrapped bytes are read");
    fuzz::require(read->data() == wrapped.data() + headerSize && read->size() == content.size(),
                  "the wrapped bytes are the input's tail after the header");
    fuzz::require(std::equal(read->begin(), read->end(), content.begin(), content.end()),
                  "wrapped bytes read back unchanged");

    wrapped.push_back(0);
    fuzz::require(!passkey::cborByteStringContent(wrapped), "a byte more is refused");
    wrapped.pop_back();
    if (!wrapped.empty()) wrapped.pop_back();
    fuzz::require(!passkey::cborByteStringContent(wrapped), "a byte less is refused");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // An exact copy, so that a read past the input's end is one past a heap
    // block of its size, which the address sanitizer sees.
    const Bytes copy(data, data + size);
    const std::span<const std::uint8_t> input(copy);

    const auto read = passkey::cborByteStringContent(input);
    const std::optional<std::size_t> headerSize = encodedHeaderSize(input);
    fuzz::require(read.has_value() == headerSize.has_value(), "read exactly what an encoder could have written");
    if (read) {
        fuzz::require(read->data() == input.data() + *headerSize && read->size() == input.size() - *headerSize,
                      "the content is the input's tail after the header");
    }

    for (const std::size_t width : kLengthWidths) {
        if (fits(input.size(), width)) checkWrapped(input, width);
    }
    return 0;
}
