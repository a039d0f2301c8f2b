#include "richtext/DocToAttributed.hpp"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/TreeWalk.hpp"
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

// Flattens the tree into paragraphs. Blocks nest (quotes, lists, items): each
// node the walk enters opens a scope that says where its children sit.
class BlockWalk {
public:
    std::vector<Paragraph> run(std::span<const TipTapNode> content) {
        scopes_.push_back(Scope{});
        walkTree(
            content, childNodes, [this](const TipTapNode& node, std::size_t) { return enter(node); },
            [this](const TipTapNode&) { leave(); });
        return std::move(out_);
    }

private:
    struct Scope {
        std::size_t depth = 0;  // length of the list path around these nodes
        bool inQuote = false;
        // The pending-item flag of the innermost enclosing list item (true
        // until that item has produced its first paragraph).
        std::optional<std::size_t> pending;
        bool ownsPending = false;
        // Set when the nodes are the items of a list of this kind.
        std::optional<RichListKind> listKind;
    };

    // Handles one node; true when its children are to be walked, in the
    // scope pushed for them.
    bool enter(const TipTapNode& node) {
        const Scope scope = scopes_.back();  // pushing below may move the back
        path_.erase(path_.begin() + static_cast<std::ptrdiff_t>(scope.depth), path_.end());
        if (scope.listKind) {
            enterItem(scope, *scope.listKind, node);
            return true;
        }
        return visit(scope, node);
    }

    void leave() {
        if (scopes_.back().ownsPending) pending_.pop_back();
        scopes_.pop_back();
    }

    // A list item: its paragraphs sit one list level deeper, and the first of
    // them opens the item. An item that does not start with text gets an
    // empty opening paragraph so the item is still visible and editable.
    void enterItem(const Scope& list, RichListKind kind, const TipTapNode& item) {
        path_.push_back(kind);
        pending_.push_back(true);
        const std::size_t flag = pending_.size() - 1;
        const std::span<const TipTapNode> content = childNodes(item);
        if (content.empty() || (content.front().type != "paragraph" && content.front().type != "heading")) {
            add(RichBlock::item(path_), AttributedText());
            pending_[flag] = false;
        }
        scopes_.push_back(Scope{
            .depth = list.depth + 1, .inQuote = list.inQuote, .pending = flag, .ownsPending = true, .listKind = {}});
    }

    bool visit(const Scope& scope, const TipTapNode& node) {
        const std::string_view type = node.type;
        if (type == "paragraph") {
            add(chosen(scope, RichBlock::paragraph()), inlineText(node.content));
        } else if (type == "heading") {
            add(chosen(scope, RichBlock::heading(numberAttribute(node, "level", 2))), inlineText(node.content));
        } else if (type == "blockquote") {
            scopes_.push_back(Scope{
                .depth = scope.depth, .inQuote = true, .pending = scope.pending, .ownsPending = false, .listKind = {}});
            return true;
        } else if (type == "bulletList" || type == "orderedList") {
            const RichListKind kind = type == "bulletList" ? RichListKind::bullet()
                                                           : RichListKind::ordered(numberAttribute(node, "start", 1));
            scopes_.push_back(Scope{.depth = scope.depth,
                                    .inQuote = scope.inQuote,
                                    .pending = scope.pending,
                                    .ownsPending = false,
                                    .listKind = kind});
            return true;
        } else if (type == "codeBlock") {
            addCode(scope, node);
        } else if (type == "horizontalRule") {
            add(RichBlock::rule(), AttributedText(std::u16string(ruleCharacter)));
        } else if (type == "table") {
            add(chosen(scope, RichBlock::paragraph()),
                AttributedText(std::u16string(ruleCharacter), Attributes{{AttributeKey::vevuTable, true}}),
                opaqueJSON(node));
        } else {
            std::u16string shown = blockPlaceholder(node);
            if (shown.empty()) shown = ruleCharacter;
            add(chosen(scope, RichBlock::paragraph()), AttributedText(std::move(shown)), opaqueJSON(node));
        }
        return false;
    }

    // Code lines keep the code block's look where the editor has a block for
    // it; inside a list or quote they become code-marked text of that block.
    void addCode(const Scope& scope, const TipTapNode& node) {
        std::string source;
        for (const TipTapNode& child : childNodes(node)) {
            if (child.text) source += *child.text;
        }
        const bool marked = scope.depth > 0 || scope.inQuote;
        const Attributes attributes = marked ? Attributes{{AttributeKey::vevuCode, true}} : Attributes();
        std::size_t start = 0;
        while (true) {
            const std::size_t end = std::min(source.find('\n', start), source.size());
            const std::u16string line = text::toUtf16(std::string_view(source).substr(start, end - start));
            const RichBlock block = marked ? chosen(scope, RichBlock::code()) : RichBlock::code();
            add(block, AttributedText(line, attributes));
            if (end == source.size()) break;
            start = end + 1;
        }
    }

    // Inside a list a paragraph opens its item or continues it; inside a
    // quote it is a quote line; elsewhere it keeps its own block.
    RichBlock chosen(const Scope& scope, RichBlock own) {
        if (scope.depth > 0) {
            if (scope.pending && pending_[*scope.pending]) {
                pending_[*scope.pending] = false;
                return RichBlock::item(path_);
            }
            return RichBlock::more(path_);
        }
        if (scope.inQuote) return RichBlock::quote();
        return own;
    }

    void add(RichBlock block, AttributedText text, std::optional<std::string> opaque = std::nullopt) {
        out_.push_back(Paragraph{std::move(block), std::move(text), std::move(opaque)});
    }

    std::vector<Scope> scopes_;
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

AttributedText attributed(const TipTapDoc& doc) { return loaded(doc).text; }

LoadedText loaded(const TipTapDoc& doc) {
    std::vector<Paragraph> paragraphs = BlockWalk().run(doc.content);
    if (paragraphs.empty()) paragraphs.push_back(Paragraph{});
    LoadedText out{assemble(paragraphs), RichBlock::paragraph()};
    if (paragraphs.back().text.length() == 0) out.emptyEndBlock = paragraphs.back().block;
    RichEditor editor(out.text, TextRange{0, 0}, Attributes());
    editor.normalize();
    return out;
}

}  // namespace vevu::RichTextModel
