#include "richtext/DocToAttributed.hpp"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/Utf.hpp"
#include "richtext/InlineToAttributed.hpp"
#include "richtext/NumberAttribute.hpp"
#include "richtext/OpaqueNode.hpp"
#include "richtext/RichBlock.hpp"
#include "richtext/RichTextCharacters.hpp"
#include "richtext/editor/RichEditor.hpp"

namespace vevu::RichTextModel {
namespace {

// One paragraph of the editor text before assembly: its characters carry no
// line feed, and `opaque` holds the JSON of the block node it stands for when
// the editor does not model that node.
struct Paragraph {
    RichBlock block;
    AttributedText text;
    std::optional<std::string> opaque;
};

std::span<const TipTapNode> children(const TipTapNode& node) {
    return node.content ? std::span<const TipTapNode>(*node.content) : std::span<const TipTapNode>();
}

// Flattens the tree into paragraphs. Blocks nest (quotes, lists, items), so
// the walk keeps its own stack of frames instead of recursing: a frame walks
// one list of nodes, or the items of one list.
class BlockWalk {
public:
    std::vector<Paragraph> run(std::span<const TipTapNode> content) {
        frames_.push_back(Frame{content, 0, false, std::nullopt});
        while (!frames_.empty()) step();
        return std::move(out_);
    }

private:
    struct Frame {
        Frame(std::span<const TipTapNode> nodes, std::size_t depth, bool inQuote, std::optional<std::size_t> pending)
            : nodes(nodes), depth(depth), inQuote(inQuote), pending(pending) {}

        std::span<const TipTapNode> nodes;
        std::size_t next = 0;
        std::size_t depth;  // length of the list path around these nodes
        bool inQuote;
        // The pending-item flag of the innermost enclosing list item (true
        // until that item has produced its first paragraph).
        std::optional<std::size_t> pending;
        bool ownsPending = false;
        // Set when the nodes are the items of a list of this kind.
        std::optional<RichListKind> listKind;
    };

    void step() {
        Frame& top = frames_.back();
        if (top.next == top.nodes.size()) {
            if (top.ownsPending) pending_.pop_back();
            frames_.pop_back();
            return;
        }
        const TipTapNode& node = top.nodes[top.next++];
        const Frame frame = top;  // pushing below may move `top`
        path_.erase(path_.begin() + static_cast<std::ptrdiff_t>(frame.depth), path_.end());
        if (frame.listKind) {
            enterItem(frame, *frame.listKind, node);
        } else {
            visit(frame, node);
        }
    }

    // A list item: its paragraphs sit one list level deeper, and the first of
    // them opens the item. An item that does not start with text gets an
    // empty opening paragraph so the item is still visible and editable.
    void enterItem(const Frame& list, RichListKind kind, const TipTapNode& item) {
        path_.push_back(kind);
        pending_.push_back(true);
        const std::size_t flag = pending_.size() - 1;
        const std::span<const TipTapNode> content = children(item);
        if (content.empty() || (content.front().type != "paragraph" && content.front().type != "heading")) {
            add(RichBlock::item(path_), AttributedText());
            pending_[flag] = false;
        }
        Frame frame(content, list.depth + 1, list.inQuote, flag);
        frame.ownsPending = true;
        frames_.push_back(frame);
    }

    void visit(const Frame& frame, const TipTapNode& node) {
        const std::string_view type = node.type;
        if (type == "paragraph") {
            add(chosen(frame, RichBlock::paragraph()), inlineText(node.content));
        } else if (type == "heading") {
            add(chosen(frame, RichBlock::heading(numberAttribute(node, "level", 2))), inlineText(node.content));
        } else if (type == "blockquote") {
            frames_.push_back(Frame(children(node), frame.depth, true, frame.pending));
        } else if (type == "bulletList" || type == "orderedList") {
            const RichListKind kind = type == "bulletList" ? RichListKind::bullet()
                                                           : RichListKind::ordered(numberAttribute(node, "start", 1));
            Frame items(children(node), frame.depth, frame.inQuote, frame.pending);
            items.listKind = kind;
            frames_.push_back(items);
        } else if (type == "codeBlock") {
            addCode(frame, node);
        } else if (type == "horizontalRule") {
            add(RichBlock::rule(), AttributedText(std::u16string(ruleCharacter)));
        } else if (type == "table") {
            add(chosen(frame, RichBlock::paragraph()),
                AttributedText(std::u16string(ruleCharacter), Attributes{{AttributeKey::vevuTable, true}}),
                opaqueJSON(node));
        } else {
            std::u16string shown = blockPlaceholder(node);
            if (shown.empty()) shown = ruleCharacter;
            add(chosen(frame, RichBlock::paragraph()), AttributedText(std::move(shown)), opaqueJSON(node));
        }
    }

    // Code lines keep the code block's look where the editor has a block for
    // it; inside a list or quote they become code-marked text of that block.
    void addCode(const Frame& frame, const TipTapNode& node) {
        std::string source;
        for (const TipTapNode& child : children(node)) {
            if (child.text) source += *child.text;
        }
        const bool marked = frame.depth > 0 || frame.inQuote;
        const Attributes attributes = marked ? Attributes{{AttributeKey::vevuCode, true}} : Attributes();
        std::size_t start = 0;
        while (true) {
            const std::size_t end = std::min(source.find('\n', start), source.size());
            const std::u16string line = text::toUtf16(std::string_view(source).substr(start, end - start));
            const RichBlock block = marked ? chosen(frame, RichBlock::code()) : RichBlock::code();
            add(block, AttributedText(line, attributes));
            if (end == source.size()) break;
            start = end + 1;
        }
    }

    // Inside a list a paragraph opens its item or continues it; inside a
    // quote it is a quote line; elsewhere it keeps its own block.
    RichBlock chosen(const Frame& frame, RichBlock own) {
        if (frame.depth > 0) {
            if (frame.pending && pending_[*frame.pending]) {
                pending_[*frame.pending] = false;
                return RichBlock::item(path_);
            }
            return RichBlock::more(path_);
        }
        if (frame.inQuote) return RichBlock::quote();
        return own;
    }

    void add(RichBlock block, AttributedText text, std::optional<std::string> opaque = std::nullopt) {
        out_.push_back(Paragraph{std::move(block), std::move(text), std::move(opaque)});
    }

    std::vector<Frame> frames_;
    std::vector<RichListKind> path_;
    std::vector<bool> pending_;
    std::vector<Paragraph> out_;
};

// Joins the paragraphs with line feeds and stamps each one's block (and
// opaque node) on all of its characters, its line feed included. A paragraph
// with no characters, which only the last one can be, carries nothing.
AttributedText assemble(std::vector<Paragraph>& paragraphs) {
    AttributedText out;
    for (std::size_t i = 0; i < paragraphs.size(); ++i) {
        const std::size_t start = out.length();
        out.append(paragraphs[i].text);
        if (i + 1 < paragraphs.size()) out.append(std::u16string_view(u"\n"), Attributes());
        const TextRange appended{start, out.length() - start};
        if (appended.empty()) continue;
        out.addAttribute(AttributeKey::vevuBlock, paragraphs[i].block.encoded(), appended);
        if (paragraphs[i].opaque) out.addAttribute(AttributeKey::vevuOpaqueBlock, *paragraphs[i].opaque, appended);
    }
    return out;
}

}  // namespace

AttributedText attributed(const TipTapDoc& doc) {
    std::vector<Paragraph> paragraphs = BlockWalk().run(doc.content);
    if (paragraphs.empty()) paragraphs.push_back(Paragraph{});
    AttributedText text = assemble(paragraphs);
    RichEditor editor(text, TextRange{0, 0}, Attributes());
    editor.normalize();
    return text;
}

}  // namespace vevu::RichTextModel
