// Numbers as JSON text: how a double is written, and how a string field that
// holds a number is read; and the plain text form of a double.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vevu {

class JSONValue;

// Appends the JSON text of a number, the way the platform's JSON encoder
// writes it:
//  - a finite integral value in [-2^63, 2^63) as an integer: 1.0 -> "1",
//    -0.0 -> "0", 2^62 -> "4611686018427387904";
//  - any other finite value in the shortest text that reads back to the same
//    double, plain decimal when its decimal exponent is -4 or more and the
//    magnitude below 2^63 ("0.1", "0.0001", "-12.75"), exponential otherwise
//    with a signed exponent of at least two digits ("1e-05", "1.5e+300",
//    "9.223372036854776e+18").
// Throws JSONEncodeError for infinities and not-a-number.
void appendJSONNumber(std::string& out, double d);

// A double as the platform describes it in text (not as its JSON encoder
// writes it): the shortest text that reads back to the same double, plain
// decimal with ".0" after a whole number when the decimal exponent is -4 or
// more and the magnitude at most 2^53 ("1700000000.0", "0.0001", "-0.0",
// "1765900800.123"), exponential otherwise ("1e-05", "1e+16",
// "9.007199254740994e+15"); "inf", "-inf" and "nan" for the others.
[[nodiscard]] std::string doubleDescription(double d);

// The whole text read as one C-locale number, whatever the process locale:
// optional sign, digits with optional fraction and exponent, and the
// hexadecimal ("0x1p3"), infinity and not-a-number forms. Absent for an empty
// text, white space before or after the number, or any other character.
[[nodiscard]] std::optional<double> numberFromText(std::string_view text) noexcept;

// The whole text read as one finite decimal number: an optional sign ("+"
// or "-"), digits with an optional fraction and exponent. Absent for an
// empty text, white space anywhere, hexadecimal, "inf", "nan", a value
// beyond the range of a double, or any other character. For times and
// counts stored as text, where only a real number may decide anything.
[[nodiscard]] std::optional<double> finiteDecimalFromText(std::string_view text) noexcept;

// A time or count stored by other clients either as a JSON number or as
// text: a finite number, or a text that finiteDecimalFromText reads. Absent
// for anything else (a missing value, a bool, an infinity), so that no
// unreadable stamp can decide an order or a comparison.
[[nodiscard]] std::optional<double> finiteNumber(const JSONValue* value) noexcept;

}  // namespace vevu
