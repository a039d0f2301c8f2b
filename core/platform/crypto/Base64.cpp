#include "platform/crypto/Base64.hpp"

#include <array>

namespace vevu::crypto::base64 {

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
// Whole groups of four are decoded by index into a buffer sized once: sealed
// attachments run to megabytes of base64.
template <typename Out>
bool decodeInto(std::string_view text, Out& out) {
    if (text.size() % 4 != 0) return false;
    const std::size_t padding = paddingOf(text);
    out.resize(text.size() / 4 * 3 - padding);
    const auto* in = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t written = 0;
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        const std::size_t symbols = last ? 4 - padding : 4;
        std::uint32_t group = 0;
        for (std::size_t j = 0; j < 4; ++j) {
            std::uint8_t value = 0;
            if (j < symbols) {
                value = decodeTable[in[i + j]];
                if (value == notInAlphabet) return false;  // also any "=" before the padding
            }
            group = (group << 6) | value;
        }
        // A final group of 4 characters carries 3, 2 (one "=") or 1 (two "=") bytes.
        const std::size_t bytes = last ? 3 - padding : 3;
        for (std::size_t k = 0; k < bytes; ++k) {
            out[written++] = static_cast<std::uint8_t>(group >> (16 - 8 * k));
        }
    }
    return true;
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
        if (rest == 2) text[at] = alphabet[(group >> 6) & 0x3f];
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

}  // namespace vevu::crypto::base64
