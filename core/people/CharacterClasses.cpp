#include "people/CharacterClasses.hpp"

#include <cstdint>

#include <unicode/uchar.h>

namespace vevu::CharacterClasses {

namespace {

bool inCategories(char32_t c, std::uint32_t mask) noexcept {
    if (c > 0x10FFFF) return false;
    return (U_MASK(u_charType(static_cast<UChar32>(c))) & mask) != 0;
}

}  // namespace

bool isSlugCharacter(char32_t c) noexcept { return inCategories(c, U_GC_L_MASK | U_GC_M_MASK | U_GC_ND_MASK); }

bool isMentionQueryCharacter(char32_t c) noexcept {
    return c == U'_' || c == U'-' || inCategories(c, U_GC_L_MASK | U_GC_N_MASK);
}

}  // namespace vevu::CharacterClasses
