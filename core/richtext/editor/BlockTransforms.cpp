/*
 * Computes the block a paragraph gets from a command or key, without touching any text. The list
 * functions read the path through levelsOf(), which folds "not a list" and "no levels" into one
 * null result, so a non-null path has an innermost level to read or drop. Those that add or remove
 * a level hand the new path to withLevels(), where an emptied path becomes a plain paragraph.
 */
#include "richtext/editor/BlockTransforms.hpp"

#include <vector>

namespace vevu::editing {
namespace {

using Kind = RichBlock::Kind;

// The levels of a list block; nullptr outside a list or without levels.
const std::vector<RichListKind>* levelsOf(const RichBlock& block) {
    const std::vector<RichListKind>* levels = block.lists();
    return levels && !levels->empty() ? levels : nullptr;
}

// An empty path never yields a list block. Only `more` keeps its kind; any other kind given with
// levels comes out as an item.
RichBlock withLevels(Kind kind, std::vector<RichListKind> levels) {
    if (levels.empty()) return RichBlock::paragraph();
    return kind == Kind::more ? RichBlock::more(std::move(levels)) : RichBlock::item(std::move(levels));
}

}  // namespace

std::optional<RichListKind> innermostLevel(const RichBlock& block) {
    const auto* levels = levelsOf(block);
    if (!levels) return std::nullopt;
    return levels->back();
}

std::size_t listDepth(const RichBlock& block) {
    const auto* levels = levelsOf(block);
    return levels ? levels->size() : 0;
}

RichBlock sanitized(RichBlock block) {
    if (block.isList() && !levelsOf(block)) return RichBlock::paragraph();
    return block;
}

RichBlock withInnermostLevel(const RichBlock& block, RichListKind level) {
    const auto* levels = levelsOf(block);
    if (!levels) return RichBlock::item({level});
    // Works on a copy, so the outer levels survive: choosing a bullet list for a path of bullet,
    // ordered gives bullet, bullet.
    std::vector<RichListKind> changed = *levels;
    changed.back() = level;
    return RichBlock::item(std::move(changed));
}

bool matches(const RichBlock& block, RichBlockChoice choice) {
    const auto innermost = innermostLevel(block);
    switch (choice.kind()) {
        case RichBlockChoice::Kind::heading: return block.kind() == Kind::heading && block.level() == choice.level();
        // Only the innermost level decides, so a bullet item nested in an ordered list matches
        // bulletList and not orderedList. A continuation with levels matches in the same way.
        case RichBlockChoice::Kind::bulletList: return innermost && !innermost->isOrdered();
        case RichBlockChoice::Kind::orderedList: return innermost && innermost->isOrdered();
        case RichBlockChoice::Kind::quote: return block.kind() == Kind::quote;
        case RichBlockChoice::Kind::codeBlock: return block.kind() == Kind::code;
    }
    return false;
}

RichBlock chosen(const RichBlock& block, RichBlockChoice choice) {
    switch (choice.kind()) {
        case RichBlockChoice::Kind::heading: return RichBlock::heading(choice.level());
        case RichBlockChoice::Kind::bulletList: return withInnermostLevel(block, RichListKind::bullet());
        case RichBlockChoice::Kind::orderedList: return withInnermostLevel(block, RichListKind::ordered(1));
        case RichBlockChoice::Kind::quote: return RichBlock::quote();
        case RichBlockChoice::Kind::codeBlock: return RichBlock::code();
    }
    return block;
}

RichBlock indented(const RichBlock& block) {
    const auto* levels = levelsOf(block);
    if (!levels) return block;
    std::vector<RichListKind> deeper = *levels;
    deeper.push_back(levels->back());
    return withLevels(block.kind(), std::move(deeper));
}

RichBlock outdented(const RichBlock& block) {
    const auto* levels = levelsOf(block);
    if (!levels) return block;
    // The path has at least one level here, so end() - 1 is valid; a path of one level becomes
    // empty and withLevels() makes it a paragraph.
    return withLevels(block.kind(), std::vector<RichListKind>(levels->begin(), levels->end() - 1));
}

RichBlock leftByReturn(const RichBlock& block) {
    const auto* levels = levelsOf(block);
    if (!levels) return RichBlock::paragraph();
    // Unlike outdented(), this passes Kind::item, so a continuation two levels deep becomes an
    // item one level deep.
    return withLevels(Kind::item, std::vector<RichListKind>(levels->begin(), levels->end() - 1));
}

RichBlock undoneByBackspace(const RichBlock& block) {
    const auto* levels = levelsOf(block);
    // A continuation fails this test at any depth and falls through to a plain paragraph, as does
    // an item with a single level.
    if (block.kind() == Kind::item && levels && levels->size() >= 2) {
        return withLevels(Kind::item, std::vector<RichListKind>(levels->begin(), levels->end() - 1));
    }
    return RichBlock::paragraph();
}

}  // namespace vevu::editing
