// Marking what the user searched for in a shown text: every occurrence,
// ignoring letter case and accents, in the accent text colour and bold.
#pragma once

#include <QString>

#include <string_view>
#include <vector>

#include "kit/TextHighlight.hpp"

namespace vevu {

// The occurrences of `needle` in `text` (text::rangesIgnoringCaseAndDiacritics)
// as highlights for a TextLabel; none for an empty needle.
[[nodiscard]] std::vector<TextHighlight> searchHighlights(const QString& text, std::string_view needle);

}  // namespace vevu
