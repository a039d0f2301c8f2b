#include "richtext/ListRebuild.hpp"

#include <cstddef>
#include <iterator>
#include <utility>

#include "richtext/RichListKind.hpp"

namespace vevu::RichTextModel {
namespace {

// One open list depth: the list being built there, the item being built in
// it, and the lists already finished at this depth (they go into the parent
// item, or out of the run at depth 0).
struct Level {
    explicit Level(RichListKind listKind) : kind(listKind) {}

    RichListKind kind;
    std::vector<TipTapNode> items;
    std::vector<TipTapNode> item;
    std::vector<TipTapNode> finished;
};

// Bullet matches bullet and ordered matches ordered, whatever the starts.
bool sameKind(RichListKind a, RichListKind b) { return a.isOrdered() == b.isOrdered(); }

TipTapNode listNode(RichListKind kind, std::vector<TipTapNode> items) {
    if (!kind.isOrdered()) return TipTapNode("bulletList", std::nullopt, std::move(items));
    std::optional<JSONValue> attrs;
    if (kind.start() != 1) attrs = JSONValue(JSONObject{{"start", kind.start()}});
    return TipTapNode("orderedList", std::nullopt, std::move(items), std::move(attrs));
}

// Every list item written starts with a paragraph.
void finishItem(Level& level) {
    if (level.item.empty() || level.item.front().type != "paragraph") {
        level.item.insert(level.item.begin(), TipTapNode("paragraph"));
    }
    level.items.push_back(TipTapNode("listItem", std::nullopt, std::move(level.item)));
    level.item.clear();
}

void finishList(Level& level) {
    finishItem(level);
    level.finished.push_back(listNode(level.kind, std::move(level.items)));
    level.items.clear();
}

class Rebuild {
public:
    void add(const ParsedParagraph& paragraph) {
        const std::vector<RichListKind>& path = *paragraph.block.lists();
        for (std::size_t depth = 0; depth < path.size(); ++depth) {
            if (depth == levels_.size()) levels_.emplace_back(path[depth]);
            if (!sameKind(path[depth], levels_[depth].kind)) {
                closeAbove(depth);
                finishList(levels_[depth]);
                levels_[depth].kind = path[depth];
            }
            if (depth + 1 == path.size()) {
                placeAt(depth, paragraph);
                return;
            }
        }
    }

    std::vector<TipTapNode> finish() {
        if (levels_.empty()) return {};
        closeAbove(0);
        finishList(levels_[0]);
        return std::move(levels_[0].finished);
    }

private:
    // A paragraph whose path ends at `depth` ends any deeper lists, then
    // opens the item (an `item` paragraph after content starts a new item)
    // or continues it.
    void placeAt(std::size_t depth, const ParsedParagraph& paragraph) {
        closeAbove(depth);
        Level& level = levels_[depth];
        if (paragraph.block.kind() == RichBlock::Kind::item && !level.item.empty()) finishItem(level);
        level.item.push_back(paragraphNode(paragraph));
    }

    // Closes the levels deeper than `depth`, innermost first, moving their
    // lists into the item of the level above.
    void closeAbove(std::size_t depth) {
        while (levels_.size() > depth + 1) {
            Level closing = std::move(levels_.back());
            levels_.pop_back();
            finishList(closing);
            std::vector<TipTapNode>& parent = levels_.back().item;
            parent.insert(parent.end(), std::make_move_iterator(closing.finished.begin()),
                          std::make_move_iterator(closing.finished.end()));
        }
    }

    std::vector<Level> levels_;
};

}  // namespace

std::vector<TipTapNode> rebuildLists(std::span<const ParsedParagraph> run) {
    Rebuild rebuild;
    for (const ParsedParagraph& paragraph : run) {
        if (paragraph.block.lists() && !paragraph.block.lists()->empty()) rebuild.add(paragraph);
    }
    return rebuild.finish();
}

}  // namespace vevu::RichTextModel
