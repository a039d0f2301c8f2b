/*
 * Converts between bytes and base64 text, three bytes to four symbols at a time. The public
 * decoders all run through decodeInto, which differs only in the container it fills: plain bytes,
 * wiped bytes or an existing string. The URL forms reuse the standard ones by translating the two
 * differing symbols and the padding, after encoding or before decoding.
 */
#include "platform/crypto/Base64.hpp"

#include <array>

namespace vevu::crypto::base64 {

namespace {

constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::uint8_t notInAlphabet = 0xff;

// Built at compile time, with an entry for each of the 256 byte values, so a lookup needs no range
// check. "A" maps to 0, "/" to 63 and other bytes to 0xff.
constexpr std::array<std::uint8_t, 256> makeDecodeTable() {
    std::array<std::uint8_t, 256> table{};
    for (auto& entry : table) entry = notInAlphabet;
    for (std::uint8_t i = 0; i < 64; ++i) table[static_cast<unsigned char>(alphabet[i])] = i;
    return table;
}

constexpr std::array<std::uint8_t, 256> decodeTable = makeDecodeTable();

// Looks at no more than two characters. For "x===" it answers 2, and groupOf then meets the
// remaining "=" as a symbol and refuses it.
std::size_t paddingOf(std::string_view text) {
    if (text.ends_with("==")) return 2;
    if (text.ends_with("=")) return 1;
    return 0;
}

// The 24 bits of four alphabet symbols; false when one is not in the
// alphabet ("=" included).
bool groupOf(const unsigned char* symbols, std::size_t count, std::uint32_t& group) {
    std::uint32_t bits = 0;
    std::uint8_t seen = 0;
    for (std::size_t j = 0; j < 4; ++j) {
        // Positions from `count` on are padding: they are not looked up and add zero bits.
        const std::uint8_t value = j < count ? decodeTable[symbols[j]] : 0;
        // Collecting the values with OR lets one test at the end cover all four symbols without a
        // branch for each.
        seen |= value;
        bits = (bits << 6) | (value & 0x3f);
    }
    group = bits;
    return (seen & 0xc0) == 0;  // every symbol below 64: notInAlphabet has the high bits
}

// Decodes to the end of any byte container; false when the text is not
// strict base64 (the container is then longer, its tail unspecified). Whole
// groups of four are decoded by index into a buffer sized once, with one
// alphabet check per group: sealed attachments run to megabytes of base64.
template <typename Out>
bool decodeInto(std::string_view text, Out& out) {
    using Byte = typename Out::value_type;
    if (text.size() % 4 != 0) return false;
    // An empty text must leave here, since text.size() - 4 below would wrap around.
    if (text.empty()) return true;
    const std::size_t padding = paddingOf(text);
    const std::size_t start = out.size();
    // "QUI=" has 4 characters and one "=", so the container grows by 4 / 4 * 3 - 1 = 2 bytes.
    out.resize(start + text.size() / 4 * 3 - padding);
    const auto* in = reinterpret_cast<const unsigned char*>(text.data());
    Byte* to = out.data() + start;
    std::uint32_t group = 0;
    // The last group is kept out of the loop because only there may "=" stand; in an earlier group
    // it fails the alphabet check.
    const std::size_t lastGroup = text.size() - 4;
    for (std::size_t i = 0; i < lastGroup; i += 4, to += 3) {
        if (!groupOf(in + i, 4, group)) return false;
        to[0] = static_cast<Byte>(static_cast<std::uint8_t>(group >> 16));
        to[1] = static_cast<Byte>(static_cast<std::uint8_t>(group >> 8));
        to[2] = static_cast<Byte>(static_cast<std::uint8_t>(group));
    }
    // The final group of 4 characters carries 3, 2 (one "=") or 1 (two "=") bytes.
    if (!groupOf(in + lastGroup, 4 - padding, group)) return false;
    // The shifts are 16, 8 and 0, so the high bytes come first. "QUI=" gives the two bytes of
    // "AB".
    for (std::size_t k = 0; k < 3 - padding; ++k)
        to[k] = static_cast<Byte>(static_cast<std::uint8_t>(group >> (16 - 8 * k)));
    return true;
}

template <typename Out>
std::optional<Out> decodeAs(std::string_view text) {
    // On failure the partly filled container is dropped here; a SecureBytes is wiped as it goes.
    Out out;
    if (!decodeInto(text, out)) return std::nullopt;
    return out;
}

// "QUI" becomes "QUI=". A text of length 4k+1 gets three "=", which the strict decoder refuses.
std::string urlToStandard(std::string_view text) {
    std::string standard(text);
    for (char& c : standard) {
        if (c == '-')
            c = '+';
        else if (c == '_')
            c = '/';
    }
    while (standard.size() % 4 != 0) standard.push_back('=');
    return standard;
}

}  // namespace

std::string encode(std::span<const std::uint8_t> bytes) {
    // The length is rounded up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
    // Filling with "=" writes the padding in advance.
    std::string text((bytes.size() + 2) / 3 * 4, '=');
    std::size_t at = 0;
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t group = (std::uint32_t{bytes[i]} << 16) | (std::uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
        text[at++] = alphabet[(group >> 18) & 0x3f];
        text[at++] = alphabet[(group >> 12) & 0x3f];
        text[at++] = alphabet[(group >> 6) & 0x3f];
        text[at++] = alphabet[group & 0x3f];
    }
    const std::size_t rest = bytes.size() - i;
    if (rest > 0) {  // the trailing "=" are already in place
        std::uint32_t group = std::uint32_t{bytes[i]} << 16;
        if (rest == 2) group |= std::uint32_t{bytes[i + 1]} << 8;
        text[at++] = alphabet[(group >> 18) & 0x3f];
        text[at++] = alphabet[(group >> 12) & 0x3f];
        // Two leftover bytes are 16 bits and need three symbols; a single byte needs only two, and
        // this place keeps its "=".
        if (rest == 2) text[at] = alphabet[(group >> 6) & 0x3f];
    }
    return text;
}

std::optional<Bytes> decode(std::string_view text) { return decodeAs<Bytes>(text); }

std::optional<SecureBytes> decodeSecret(std::string_view text) { return decodeAs<SecureBytes>(text); }

bool decodeAppending(std::string_view text, std::string& out) {
    const std::size_t before = out.size();
    if (decodeInto(text, out)) return true;
    // decodeInto may have grown the string before it met a bad symbol, so the old length is
    // restored.
    out.resize(before);
    return false;
}

std::string encodeUrlUnpadded(std::span<const std::uint8_t> bytes) {
    std::string text = encode(bytes);
    while (!text.empty() && text.back() == '=') text.pop_back();
    for (char& c : text) {
        if (c == '+')
            c = '-';
        else if (c == '/')
            c = '_';
    }
    return text;
}

std::optional<Bytes> decodeUrl(std::string_view text) { return decode(urlToStandard(text)); }

std::optional<SecureBytes> decodeUrlSecret(std::string_view text) {
    std::string standard = urlToStandard(text);
    auto bytes = decodeSecret(standard);
    // The translated copy is an ordinary string holding the secret in readable form, so it is
    // wiped once decoding has read it.
    secureWipe(standard.data(), standard.size());
    return bytes;
}

}  // namespace vevu::crypto::base64
