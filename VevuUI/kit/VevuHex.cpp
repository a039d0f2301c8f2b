#include "kit/VevuHex.hpp"

#include <algorithm>
#include <cmath>

#include "platform/text/Trim.hpp"

namespace vevu::VevuHex {

namespace {

constexpr std::size_t digitCount = 6;

[[nodiscard]] std::optional<std::uint32_t> hexDigit(char c) {
    if (c >= '0' && c <= '9') return static_cast<std::uint32_t>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<std::uint32_t>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') return static_cast<std::uint32_t>(c - 'A' + 10);
    return std::nullopt;
}

// Unsigned base-16 parsing of a whole text: an optional sign, then at least
// one digit. A negative value fits an unsigned number only when it is zero.
[[nodiscard]] std::optional<std::uint32_t> parseUnsignedHex(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    std::uint32_t value = 0;
    for (const char c : text) {
        const auto digit = hexDigit(c);
        if (!digit) return std::nullopt;
        value = value * 16 + *digit;  // at most five or six digits: no overflow
    }
    if (negative && value != 0) return std::nullopt;
    return value;
}

[[nodiscard]] double linearChannel(std::uint32_t byte) {
    const double c = static_cast<double>(byte) / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

[[nodiscard]] double relativeLuminance(std::uint32_t color) {
    return 0.2126 * linearChannel((color >> 16) & 0xFF) + 0.7152 * linearChannel((color >> 8) & 0xFF) +
           0.0722 * linearChannel(color & 0xFF);
}

}  // namespace

std::optional<std::uint32_t> parse(std::string_view text) {
    const std::string trimmed = text::trimSpaces(text);
    std::string_view digits = trimmed;
    if (!digits.empty() && digits.front() == '#') digits.remove_prefix(1);
    // Six characters that can form a number are six ASCII bytes: any other
    // character (and any ill-formed byte) fails the digit test anyway.
    if (digits.size() != digitCount) return std::nullopt;
    return parseUnsignedHex(digits);
}

Components components(std::uint32_t color) {
    return {static_cast<double>((color >> 16) & 0xFF) / 255.0, static_cast<double>((color >> 8) & 0xFF) / 255.0,
            static_cast<double>(color & 0xFF) / 255.0};
}

double contrast(std::uint32_t first, std::uint32_t second) {
    const double a = relativeLuminance(first);
    const double b = relativeLuminance(second);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

}  // namespace vevu::VevuHex
