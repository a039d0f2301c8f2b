// The Unicode character classes that mention names are read by. Each takes
// one code point; a lone surrogate (a half of a character outside the Basic
// Multilingual Plane seen on its own) belongs to none of them.
#pragma once

namespace vevu {

// General category L (letters) or M (marks), or Nd (decimal digits): the
// characters a slug keeps.
[[nodiscard]] bool isSlugCharacter(char32_t c) noexcept;

// General category L (letters) or N (numbers of any kind), "_" or "-": the
// characters a mention being typed may hold.
[[nodiscard]] bool isMentionQueryCharacter(char32_t c) noexcept;

}  // namespace vevu
