// What a chip links to: a tag, a brain or a person. The kind gives the chip
// its colour (when a brain's own colour does not) and the word assistive
// technology reads before the name.
#pragma once

#include <QString>

#include "kit/ColorRole.hpp"

namespace vevu {

enum class TokenKind { tag, brain, person };

// accentText for a tag, forest for a brain, indigo for a person.
[[nodiscard]] ColorRole colorRole(TokenKind kind);

// "Tag", "Brain" or "Person".
[[nodiscard]] QString accessibilityPrefix(TokenKind kind);

}  // namespace vevu
