// The slug of a name: the one form through which every typed tag, brain and
// person name is compared with a stored one, so that "Garden Club",
// "garden-club" and "GARDEN_CLUB" all name the same thing.
#pragma once

#include <string>
#include <string_view>

namespace vevu {

// Trimmed, lower-cased without locale, then letters, marks and decimal
// digits kept and every run of other characters turned into one "-" between
// them; apostrophes (' and ’) vanish, so "don't" gives "dont". Non-Latin
// letters stay as they are and there is no length limit. The result is in
// NFC, so slugs of canonically equivalent names are byte-equal.
//
// "  Hello, World! " -> "hello-world", "Rock 'n' Roll" -> "rock-n-roll",
// "R&D" -> "r-d", "***" -> "".
[[nodiscard]] std::string slugify(std::string_view text);

}  // namespace vevu
