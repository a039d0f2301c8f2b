#pragma once

#include <optional>

#include "richtext/RichBlock.hpp"
#include "richtext/RichListKind.hpp"
#include "richtext/editor/RichBlockChoice.hpp"

// The block changes that the editor's commands and keys make, as pure
// functions of a paragraph's block. A list block whose path is empty has no
// innermost level to read: each of these treats it as outside any list.
namespace vevu::editing {

// The innermost list level of an item or continuation with levels.
[[nodiscard]] std::optional<RichListKind> innermostLevel(const RichBlock& block);
// The number of list levels (0 outside a list).
[[nodiscard]] std::size_t listDepth(const RichBlock& block);
// A list block without levels becomes a plain paragraph (which is also how
// its encoded form reads back); any other block is returned as it is.
[[nodiscard]] RichBlock sanitized(RichBlock block);

// The same list levels with the innermost one replaced by `level` (a single
// level outside a list), always as an item.
[[nodiscard]] RichBlock withInnermostLevel(const RichBlock& block, RichListKind level);

// Whether `block` already is what `choice` asks for.
[[nodiscard]] bool matches(const RichBlock& block, RichBlockChoice choice);
// The block `choice` makes of `block` (when it is not already chosen).
[[nodiscard]] RichBlock chosen(const RichBlock& block, RichBlockChoice choice);

// Tab: one more level, repeating the innermost kind (an ordered level keeps
// its start); other blocks stay.
[[nodiscard]] RichBlock indented(const RichBlock& block);
// Shift-Tab: one level less, a plain paragraph after the last; other blocks
// stay.
[[nodiscard]] RichBlock outdented(const RichBlock& block);
// Return on an empty list paragraph: out one level as an item, or out of the
// list.
[[nodiscard]] RichBlock leftByReturn(const RichBlock& block);
// Backspace at the content start: an item of two or more levels goes out one
// level; anything else becomes a plain paragraph.
[[nodiscard]] RichBlock undoneByBackspace(const RichBlock& block);

}  // namespace vevu::editing
