/*
 * Applies the paragraph search template to a UTF-16 string view.
 */
#include "richtext/ParagraphRange.hpp"

namespace vevu {

TextRange paragraphRange(std::u16string_view text, TextRange range) { return paragraphRangeOf(text, range); }

}  // namespace vevu
