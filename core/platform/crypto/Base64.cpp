#include "platform/crypto/Base64.hpp"

#include <array>

namespace vevu::crypto::Base64 {

namespace {

constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::uint8_t notInAlphabet = 0xff;

constexpr std::array<std::uint8_t, 256> makeDecodeTable() {
    std::array<std::uint8_t, 256> table{};
    for (auto& entry : table) entry = notInAlphabet;
    for (std::uint8_t i = 0; i < 64; ++i) table[static_cast<unsigned char>(alphabet[i])] = i;
    return table;
}

constexpr std::array<std::uint8_t, 256> decodeTable = makeDecodeTable();

std::size_t paddingOf(std::string_view text) {
    if (text.ends_with("==")) return 2;
    if (text.ends_with("=")) return 1;
    return 0;
}

// Decodes into any byte container; false when the text is not strict base64.
template <typename Out>
bool decodeInto(std::string_view text, Out& out) {
    if (text.size() % 4 != 0) return false;
    const std::size_t padding = paddingOf(text);
    const std::size_t symbols = text.size() - padding;
    out.clear();
    out.reserve(text.size() / 4 * 3);
    std::uint32_t accumulator = 0;
    int bits = 0;
    for (std::size_t i = 0; i < symbols; ++i) {
        const std::uint8_t value = decodeTable[static_cast<unsigned char>(text[i])];
        if (value == notInAlphabet) return false;  // also any "=" before the padding
        accumulator = ((accumulator << 6) | value) & 0xffffu;
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<std::uint8_t>(accumulator >> bits));
        }
    }
    // A final group of 4 characters carries 3, 2 (one "=") or 1 (two "=") bytes.
    return out.size() == text.size() / 4 * 3 - padding;
}

template <typename Out>
std::optional<Out> decodeAs(std::string_view text) {
    Out out;
    if (!decodeInto(text, out)) return std::nullopt;
    return out;
}

std::string urlToStandard(std::string_view text) {
    std::string standard(text);
    for (char& c : standard) {
        if (c == '-') c = '+';
        else if (c == '_') c = '/';
    }
    while (standard.size() % 4 != 0) standard.push_back('=');
    return standard;
}

}  // namespace

std::string encode(std::span<const std::uint8_t> bytes) {
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t group = (std::uint32_t{bytes[i]} << 16) | (std::uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
        for (int shift = 18; shift >= 0; shift -= 6) text.push_back(alphabet[(group >> shift) & 0x3f]);
    }
    const std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        std::uint32_t group = std::uint32_t{bytes[i]} << 16;
        if (rest == 2) group |= std::uint32_t{bytes[i + 1]} << 8;
        text.push_back(alphabet[(group >> 18) & 0x3f]);
        text.push_back(alphabet[(group >> 12) & 0x3f]);
        text.push_back(rest == 2 ? alphabet[(group >> 6) & 0x3f] : '=');
        text.push_back('=');
    }
    return text;
}

std::optional<Bytes> decode(std::string_view text) { return decodeAs<Bytes>(text); }

std::optional<SecureBytes> decodeSecret(std::string_view text) { return decodeAs<SecureBytes>(text); }

std::string encodeUrlUnpadded(std::span<const std::uint8_t> bytes) {
    std::string text = encode(bytes);
    while (!text.empty() && text.back() == '=') text.pop_back();
    for (char& c : text) {
        if (c == '+') c = '-';
        else if (c == '/') c = '_';
    }
    return text;
}

std::optional<Bytes> decodeUrl(std::string_view text) { return decode(urlToStandard(text)); }

std::optional<SecureBytes> decodeUrlSecret(std::string_view text) {
    std::string standard = urlToStandard(text);
    auto bytes = decodeSecret(standard);
    secureWipe(standard.data(), standard.size());
    return bytes;
}

}  // namespace vevu::crypto::Base64
