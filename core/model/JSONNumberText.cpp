#include "model/JSONNumberText.hpp"

#include <locale.h>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <system_error>

#include "model/JSONErrors.hpp"
#include "model/JSONValue.hpp"
#include "model/NumberConversion.hpp"

namespace vevu {
namespace {

constexpr double kTwoTo53 = 9007199254740992.0;

// Lays out shortest round-trip digits in positional form. `digits` has no
// point; the value is 0.d1d2... x 10^(exponent + 1).
void appendPositional(std::string& out, std::string_view digits, int exponent) {
    if (exponent < 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-exponent - 1), '0');
        out += digits;
        return;
    }
    const std::size_t integerDigits = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() <= integerDigits) {
        // Integral: a whole number outside the JSON writer's integer path, or
        // any whole number of doubleDescription.
        out += digits;
        out.append(integerDigits - digits.size(), '0');
        out += ".0";
        return;
    }
    out += digits.substr(0, integerDigits);
    out += '.';
    out += digits.substr(integerDigits);
}

locale_t cLocale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

bool isCSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Appends the shortest text that reads back to the finite value d: plain
// decimal when its decimal exponent is -4 or more and |d| < exponentialFrom,
// otherwise exponential ("1e-05", "1.5e+300"). A whole number in plain form
// ends in ".0".
void appendShortest(std::string& out, double d, double exponentialFrom) {
    char buffer[40];
    // Shortest round-trip digits, e.g. "-1.2345e+02".
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, d, std::chars_format::scientific);
    const std::string_view scientific(buffer, static_cast<std::size_t>(result.ptr - buffer));
    const std::size_t e = scientific.find('e');
    int exponent = 0;
    std::from_chars(scientific.data() + e + (scientific[e + 1] == '+' ? 2 : 1), scientific.data() + scientific.size(),
                    exponent);
    if (exponent < -4 || std::fabs(d) >= exponentialFrom) {
        out += scientific;
        return;
    }
    std::string_view mantissa = scientific.substr(0, e);
    if (mantissa.front() == '-') {
        out += '-';
        mantissa.remove_prefix(1);
    }
    std::string digits(mantissa.substr(0, 1));
    if (mantissa.size() > 2) digits += mantissa.substr(2);  // skip the point
    appendPositional(out, digits, exponent);
}

}  // namespace

void appendJSONNumber(std::string& out, double d) {
    if (!std::isfinite(d)) throw JSONEncodeError(JSONEncodeError::Kind::nonFiniteNumber);
    if (const auto integer = exactInt64(d)) {
        char buffer[24];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, *integer);
        out.append(buffer, result.ptr);
        return;
    }
    // Not integral, or beyond the integers: the shortest round-trip digits,
    // laid out by to_chars without a copy. Its positional form has the
    // digits of its exponential form, and the decimal exponent is below -4
    // exactly when the value is below the double nearest 0.0001 (rounding is
    // monotonic, so no value below it reads as 0.0001 or more).
    const double magnitude = std::fabs(d);
    const std::chars_format form =
        magnitude < 1e-4 || magnitude >= kTwoTo63 ? std::chars_format::scientific : std::chars_format::fixed;
    char buffer[40];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, d, form);
    if (result.ec != std::errc()) return appendShortest(out, d, kTwoTo63);  // never for a finite double
    out.append(buffer, result.ptr);
}

std::string doubleDescription(double d) {
    if (std::isnan(d)) return "nan";
    if (std::isinf(d)) return d < 0 ? "-inf" : "inf";
    std::string out;
    // Plain up to 2^53, where every whole number is still exact.
    appendShortest(out, d, std::nextafter(kTwoTo53, kTwoTo63));
    return out;
}

std::optional<double> numberFromText(std::string_view text) noexcept {
    // strtod skips leading white space itself, so refuse it first.
    if (text.empty() || isCSpace(text.front())) return std::nullopt;
    const locale_t locale = cLocale();
    if (locale == static_cast<locale_t>(nullptr)) return std::nullopt;
    try {
        const std::string terminated(text);  // strtod needs a terminator
        char* end = nullptr;
        const double value = strtod_l(terminated.c_str(), &end, locale);
        if (end != terminated.c_str() + terminated.size()) return std::nullopt;
        return value;
    } catch (...) {
        return std::nullopt;
    }
}

std::optional<double> finiteDecimalFromText(std::string_view text) noexcept {
    // from_chars is locale-free and takes no white space or hexadecimal in
    // this format; it takes no leading "+", so that is stepped over here.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') return std::nullopt;
    }
    if (text.empty()) return std::nullopt;
    double value = 0;
    const auto [end, error] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<double> finiteNumber(const JSONValue* value) noexcept {
    if (!value) return std::nullopt;
    if (value->isNumber()) {
        const double number = *value->numberValue();
        return std::isfinite(number) ? std::optional(number) : std::nullopt;
    }
    if (const std::string* text = value->stringValue()) return finiteDecimalFromText(*text);
    return std::nullopt;
}

}  // namespace vevu
