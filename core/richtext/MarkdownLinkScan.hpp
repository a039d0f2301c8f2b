// Two whole-text link patterns, answered in one pass. Run as regular
// expressions over a whole text, both retry from every "[" and read on to
// the next "]", so a long text full of "[" takes quadratic time (seconds for
// 40 KB), and the first one runs on every plain note body that is opened.
// These give exactly the pattern's results in linear time.
#pragma once

#include <string>
#include <string_view>

namespace vevu::RichMarkdown {

// Whether "\[[^\]]+\]\(https?://" matches somewhere in the text.
[[nodiscard]] bool containsLinkHint(std::u16string_view text);

// The text with every match of "\[([^\]]+)\]\([^)]+\)" replaced by its
// label ("$1"), matches taken left to right without overlap.
[[nodiscard]] std::u16string replacingLinksByLabels(std::u16string_view text);

}  // namespace vevu::RichMarkdown
