/*
 * Reads typed digits into integers, refusing a value that does not fit instead of wrapping. One
 * template serves both text widths, readSignedInteger takes the sign off before calling it, and
 * toInt narrows the result.
 */
#include "parsing/DecimalText.hpp"

#include <limits>

namespace vevu::parsing::detail {

namespace {

template <class Char>
std::optional<std::int64_t> readDigitRun(std::basic_string_view<Char> text, bool negative) {
    if (text.empty()) return std::nullopt;
    // Accumulate toward the sign so that INT64_MIN reads too.
    constexpr std::int64_t lowest = std::numeric_limits<std::int64_t>::min();
    constexpr std::int64_t highest = std::numeric_limits<std::int64_t>::max();
    std::int64_t value = 0;
    for (const Char c : text) {
        if (c < Char('0') || c > Char('9')) return std::nullopt;
        const int digit = static_cast<int>(c - Char('0'));
        if (negative) {
            // Tested before multiplying, as signed overflow is undefined. At -922337203685477580 a
            // digit 8 gives exactly the lowest value and passes; for 9 the bound becomes
            // -922337203685477579 and the text is refused.
            if (value < (lowest + digit) / 10) return std::nullopt;
            value = value * 10 - digit;
        } else {
            if (value > (highest - digit) / 10) return std::nullopt;
            value = value * 10 + digit;
        }
    }
    return value;
}

}  // namespace

std::optional<std::int64_t> readDigits(std::u16string_view text) { return readDigitRun(text, false); }
std::optional<std::int64_t> readDigits(std::string_view text) { return readDigitRun(text, false); }

std::optional<std::int64_t> readSignedInteger(std::string_view text) {
    // Only one sign is taken: "+-5" fails on the second, and "-" alone leaves an empty run, which
    // is nullopt.
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        return readDigitRun(text.substr(1), text.front() == '-');
    }
    return readDigitRun(text, false);
}

// An absent value passes through as absent, so a failed read can be handed straight in.
std::optional<int> toInt(std::optional<std::int64_t> value) {
    if (!value || *value < std::numeric_limits<int>::min() || *value > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    return static_cast<int>(*value);
}

}  // namespace vevu::parsing::detail
