#pragma once

#include <string_view>

namespace vevu::RichTextModel {

// The whole text of a rule or table paragraph, and what stands for an opaque
// node whose own text is empty (U+FFFC, object replacement character).
inline constexpr char16_t ruleUnit = u'\uFFFC';
inline constexpr std::u16string_view ruleCharacter = u"\uFFFC";
inline constexpr std::string_view ruleCharacterUtf8 = "\uFFFC";

// A hard line break inside a paragraph (U+2028, line separator); it does not
// end the paragraph.
inline constexpr char16_t lineBreakUnit = u'\u2028';
inline constexpr std::u16string_view lineBreak = u"\u2028";
inline constexpr std::string_view lineBreakUtf8 = "\u2028";

// What the editor writes between paragraphs (reading also accepts a
// carriage return and U+2029).
inline constexpr char16_t lineFeed = u'\n';

}  // namespace vevu::RichTextModel
