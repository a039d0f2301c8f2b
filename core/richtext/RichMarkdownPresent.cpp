#include "richtext/RichMarkdownPresent.hpp"

#include <vector>

#include "model/TextEquality.hpp"
#include "platform/text/Trim.hpp"
#include "richtext/PlainText.hpp"
#include "richtext/RichMarkdownImport.hpp"
#include "richtext/RichMarkdownTitle.hpp"

namespace vevu::RichMarkdown {

namespace {

bool isUnmarkedText(const TipTapNode& node) { return node.type == "text" && (!node.marks || node.marks->empty()); }

bool isPlainParagraph(const TipTapNode& node) {
    if (node.type != "paragraph") return false;
    // A paragraph without content still yields a line, so "a", an empty paragraph and "b" give
    // "a\n\nb".
    if (!node.content) return true;
    for (const TipTapNode& child : *node.content) {
        if (!isUnmarkedText(child)) return false;
    }
    return true;
}

}  // namespace

std::optional<std::string> plainParagraphText(const TipTapDoc& doc) {
    if (doc.type != "doc" || doc.content.empty()) return std::nullopt;
    std::string text;
    for (std::size_t i = 0; i < doc.content.size(); ++i) {
        const TipTapNode& paragraph = doc.content[i];
        if (!isPlainParagraph(paragraph)) return std::nullopt;
        if (i > 0) text += '\n';
        if (!paragraph.content) continue;
        for (const TipTapNode& child : *paragraph.content) text += child.text.value_or("");
    }
    return text;
}

TipTapDoc droppingTitleHeading(const TipTapDoc& doc, std::string_view title) {
    if (doc.content.empty() || doc.content.front().type != "heading") return doc;
    const std::string heading = text::trimSpacesAndLineEnds(plainText(std::vector<TipTapNode>{doc.content.front()}));
    // An empty heading stays even when the title is empty too. The qualifier is needed because the
    // parameter hides the function title.
    if (heading.empty() || !textEqual(heading, RichMarkdown::title(title))) return doc;
    std::vector<TipTapNode> rest(doc.content.begin() + 1, doc.content.end());
    if (rest.empty()) rest.emplace_back("paragraph");
    return TipTapDoc("doc", std::move(rest));
}

TipTapDoc present(std::string_view title, const TipTapDoc& doc) {
    const std::optional<std::string> text = plainParagraphText(doc);
    // A document already holding a heading node returns here, so its heading stays even if it
    // repeats the title.
    if (!text || !looksLikeMarkdown(*text)) return doc;
    return droppingTitleHeading(toDoc(*text), title);
}

}  // namespace vevu::RichMarkdown
