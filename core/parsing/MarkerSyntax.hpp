// Pieces of the inline marker syntax, written once: the readers of markers
// and the rewriting of a capture's day both build their patterns from them,
// so the two can never disagree about what a marker is.
#pragma once

#include <string>
#include <string_view>

namespace vevu::parsing::syntax {

// One part of a tag, person or brain name: letters, numbers, "_" and "-" of
// any script.
inline constexpr std::string_view markerName = R"([\p{L}\p{N}_-]+)";

// The words of a repeat marker, after its "~".
inline constexpr std::string_view repeatWords = "daily|weekly|monthly";

// The value of a day marker, after its "!".
inline constexpr std::string_view dayValue = R"(\d{4}-\d{2}-\d{2})";

// A tag or brain path: a name and up to two further parts, each after "/".
[[nodiscard]] inline std::string markerPath() {
    return std::string(markerName) + "(?:/" + std::string(markerName) + "){0,2}";
}

}  // namespace vevu::parsing::syntax
