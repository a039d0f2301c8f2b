#include "richtext/AttributedToDoc.hpp"

#include <algorithm>
#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "platform/text/Normalization.hpp"
#include "platform/text/Utf.hpp"
#include "richtext/InlineFromAttributed.hpp"
#include "richtext/ListRebuild.hpp"
#include "richtext/OnlyChild.hpp"
#include "richtext/OpaqueNode.hpp"
#include "richtext/ParsedParagraph.hpp"
#include "richtext/RichTextCharacters.hpp"
#include "richtext/editor/RichEditor.hpp"

namespace vevu::RichTextModel {
namespace {

using Kind = RichBlock::Kind;

RichBlock blockAt(const AttributedText& text, std::size_t location) {
    if (location >= text.length()) return RichBlock::paragraph();
    return RichBlock::fromEncoded(text.stringAttribute(AttributeKey::vevuBlock, location));
}

// The opaque block node the paragraph stands for, when its text is still
// what was shown for it: the node's plain text, or the lone U+FFFC of a
// table or of a node without text. Edited text means the node is gone and
// the paragraph is rebuilt from what the user wrote.
std::optional<TipTapNode> keptBlock(const AttributedText& text, TextRange content) {
    if (content.empty()) return std::nullopt;
    const std::string* json = text.stringAttribute(AttributeKey::vevuOpaqueBlock, content.location);
    if (!json) return std::nullopt;
    std::optional<TipTapNode> node = decodeOpaque(*json);
    if (!node) return std::nullopt;
    const std::u16string_view shown = text.characters(content);
    const std::u16string expected = blockPlaceholder(*node);
    if (text::canonicallyEqual(shown, expected)) return node;
    if (shown == ruleCharacter && (expected.empty() || node->type == "table")) return node;
    return std::nullopt;
}

ParsedParagraph parse(const AttributedText& text, TextRange range) {
    ParsedParagraph parsed;
    parsed.block = blockAt(text, range.location);
    std::size_t start = range.location;
    while (start < range.end() && text.attribute(AttributeKey::vevuMarker, start)) ++start;
    const TextRange content{start, range.end() - start};
    parsed.node = keptBlock(text, content);
    parsed.inlineNodes = inlineNodes(text, content);
    std::u16string plain(text.characters(content));
    std::replace(plain.begin(), plain.end(), lineBreakUnit, u'\n');
    parsed.plain = text::toUtf8(plain);
    return parsed;
}

TipTapNode headingNode(const ParsedParagraph& paragraph) {
    if (paragraph.node) return *paragraph.node;
    TipTapNode node("heading", std::nullopt, std::nullopt, JSONValue(JSONObject{{"level", paragraph.block.level()}}));
    if (!paragraph.inlineNodes.empty()) node.content = paragraph.inlineNodes;
    return node;
}

// Code lines come back as one code block holding their plain text; their
// marks and any kept nodes are the editor's own dressing and are not used.
TipTapNode codeNode(std::span<const ParsedParagraph> lines) {
    std::string joined;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) joined += '\n';
        joined += lines[i].plain;
    }
    TipTapNode node("codeBlock");
    if (!joined.empty()) node.content = onlyChild(TipTapNode("text", std::move(joined)));
    return node;
}

TipTapNode quoteNode(std::span<const ParsedParagraph> lines) {
    std::vector<TipTapNode> content;
    content.reserve(lines.size());
    for (const ParsedParagraph& line : lines) content.push_back(paragraphNode(line));
    return TipTapNode("blockquote", std::nullopt, std::move(content));
}

// A list block with an empty path cannot come from the stored encoding, but
// a caller could build one; it counts as a plain paragraph.
Kind effectiveKind(const ParsedParagraph& paragraph) {
    const Kind kind = paragraph.block.kind();
    if (paragraph.block.isList() && paragraph.block.lists()->empty()) return Kind::paragraph;
    return kind;
}

bool sameGroup(Kind a, Kind b) {
    const auto isList = [](Kind k) { return k == Kind::item || k == Kind::more; };
    return a == b || (isList(a) && isList(b));
}

// Builds the document's blocks; each step takes one paragraph or the longest
// run of paragraphs that make one block together.
std::vector<TipTapNode> assemble(const std::vector<ParsedParagraph>& paragraphs) {
    std::vector<TipTapNode> content;
    std::size_t i = 0;
    while (i < paragraphs.size()) {
        const Kind kind = effectiveKind(paragraphs[i]);
        std::size_t end = i + 1;
        if (kind == Kind::quote || kind == Kind::code || kind == Kind::item || kind == Kind::more) {
            while (end < paragraphs.size() && sameGroup(kind, effectiveKind(paragraphs[end]))) ++end;
        }
        const std::span<const ParsedParagraph> run(paragraphs.data() + i, end - i);
        switch (kind) {
            case Kind::heading: content.push_back(headingNode(run.front())); break;
            case Kind::paragraph: content.push_back(paragraphNode(run.front())); break;
            case Kind::quote: content.push_back(quoteNode(run)); break;
            case Kind::code: content.push_back(codeNode(run)); break;
            case Kind::rule: content.push_back(TipTapNode("horizontalRule")); break;
            case Kind::item:
            case Kind::more: {
                std::vector<TipTapNode> lists = rebuildLists(run);
                content.insert(content.end(), std::make_move_iterator(lists.begin()),
                               std::make_move_iterator(lists.end()));
                break;
            }
        }
        i = end;
    }
    if (content.empty()) content.push_back(TipTapNode("paragraph"));
    return content;
}

}  // namespace

TipTapDoc doc(const AttributedText& text) {
    std::vector<ParsedParagraph> paragraphs;
    for (const TextRange range : RichEditor::paragraphRanges(text.string())) {
        paragraphs.push_back(parse(text, range));
    }
    return TipTapDoc("doc", assemble(paragraphs));
}

}  // namespace vevu::RichTextModel
