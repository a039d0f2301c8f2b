/*
 * Tests single code points by Unicode category: slugs take marks but only decimal digits, mentions
 * any number but no marks.
 */
#include "people/CharacterClasses.hpp"

#include "platform/text/CharacterProperties.hpp"

namespace vevu {

bool isSlugCharacter(char32_t c) noexcept { return text::isLetter(c) || text::isMark(c) || text::isDecimalDigit(c); }

bool isMentionQueryCharacter(char32_t c) noexcept {
    return c == U'_' || c == U'-' || text::isLetter(c) || text::isNumber(c);
}

}  // namespace vevu
