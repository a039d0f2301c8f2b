// Internal to the capture parsers: reading numbers the user typed. Only ASCII
// digits count; other decimal digits ("٣") do not read as a number.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace vevu::parsing::detail {

// One or more ASCII digits and nothing else; nullopt when the text holds
// anything else or the value does not fit a signed 64-bit integer.
[[nodiscard]] std::optional<std::int64_t> readDigits(std::u16string_view text);
[[nodiscard]] std::optional<std::int64_t> readDigits(std::string_view text);

// As readDigits, with an optional leading "+" or "-".
[[nodiscard]] std::optional<std::int64_t> readSignedInteger(std::string_view text);

// The value when it fits an int.
[[nodiscard]] std::optional<int> toInt(std::optional<std::int64_t> value);

}  // namespace vevu::parsing::detail
