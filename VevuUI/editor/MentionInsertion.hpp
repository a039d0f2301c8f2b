// Replacing the mention token being typed with a chosen mention.
#pragma once

#include <string_view>

#include "catalog/ComposerToken.hpp"
#include "richtext/editor/RichEditor.hpp"

namespace vevu {

// The token's range, clamped to the text, becomes the trigger, `slug` and a
// gap (unless a space or line end follows already), in the attributes of
// the trigger character (the typing attributes at the end of the text)
// without a link. The caret goes after the inserted text.
void insertMentionText(RichEditor& editor, const ComposerToken& token, std::string_view slug);

}  // namespace vevu
