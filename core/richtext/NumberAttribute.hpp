#pragma once

#include <cstdint>
#include <string_view>

#include "model/TipTapNode.hpp"

namespace vevu::RichTextModel {

// A whole-number attribute of a node ("level" of a heading, "start" of an
// ordered list). A JSON number is used as it is, a text when it reads in full
// as a decimal number ("3", "2.5e0", "+4"; no white space, no hexadecimal);
// the number is cut toward zero. Anything else, a missing key, a non-object
// `attrs`, or a number that is not finite or lies outside the 64-bit range
// gives `fallback`.
[[nodiscard]] std::int64_t numberAttribute(const TipTapNode& node, std::string_view key, std::int64_t fallback);

}  // namespace vevu::RichTextModel
