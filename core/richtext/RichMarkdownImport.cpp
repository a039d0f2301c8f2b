/*
 * Guesses whether a text is Markdown, and turns Markdown into a document tree. The conversion
 * works on UTF-16: the text is split into lines, and a builder reads one block after another. Each
 * block reader starts at a line index and the index after its block comes back, which drives the
 * loop. Inline content, tables and lists are left to their own helpers.
 */
#include "richtext/RichMarkdownImport.hpp"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/JSONValue.hpp"
#include "platform/text/StaticRegex.hpp"
#include "platform/text/Utf.hpp"
#include "richtext/MarkdownLines.hpp"
#include "richtext/MarkdownLinkScan.hpp"
#include "richtext/MarkdownPatterns.hpp"
#include "richtext/MarkdownPlainLines.hpp"
#include "richtext/OneMemberObject.hpp"
#include "richtext/OnlyChild.hpp"
#include "richtext/RichMarkdownInline.hpp"
#include "richtext/RichMarkdownLists.hpp"
#include "richtext/RichMarkdownTables.hpp"

namespace vevu::RichMarkdown {

namespace {

constexpr std::u16string_view kFence = u"```";

const text::StaticRegex lineStart(patterns::lineStart);
const text::StaticRegex heading(patterns::heading);
const text::StaticRegex quoteLine(patterns::quoteLine);
const text::StaticRegex quoteMarker(patterns::quoteMarker);
const text::StaticRegex emphasisHint(patterns::emphasisHint);

bool startsLineMarkdown(const MarkdownLines& lines, std::size_t i) {
    const std::u16string_view trimmed = trimmedLineView(lines[i]);
    if (mayMatchLineStart(trimmed) && lineStart.matches(trimmed)) return true;
    // A table is tested on the list of lines and an index, not on the trimmed line alone.
    return startsTable(lines, i);
}

// The nodes of one document, built line by line.
class DocumentBuilder {
public:
    explicit DocumentBuilder(std::u16string text) : text_(std::move(text)), lines_(splitLines(text_)) {
        // Every block takes at least one line that is not blank: room for
        // that many spares the moves and fresh pages of a growing list.
        nodes_.reserve(
            1 + static_cast<std::size_t>(std::count_if(lines_.begin(), lines_.end(), [](std::u16string_view line) {
                return !trimmedLineView(line).empty();
            })));
    }

    // Moves the nodes out, so a builder can be used once.
    TipTapDoc build() {
        std::size_t i = 0;
        while (i < lines_.size()) i = readBlock(i);
        // A text without blocks still gives a document with one empty paragraph.
        if (nodes_.empty()) nodes_.emplace_back("paragraph");
        return TipTapDoc("doc", std::move(nodes_));
    }

private:
    // Reads the block that starts at line i; gives the line after it.
    std::size_t readBlock(std::size_t i) {
        // The order of the tests decides what a line becomes. A fence comes first, so a "# x"
        // inside code is taken by readCode and never seen as a heading; a paragraph comes last,
        // for lines nothing else claims.
        const std::u16string_view t = trimmedLineView(lines_[i]);
        if (t.empty()) return i + 1;
        if (t.starts_with(kFence)) return readCode(i);
        if (std::optional<TableBlock> table = tableBlock(lines_, i)) {
            nodes_.push_back(std::move(table->table));
            return table->next;
        }
        if (readHeading(t)) return i + 1;
        if (std::optional<std::size_t> next = readQuote(i)) return *next;
        if (std::optional<ListBlock> lists = listBlock(lines_, i)) {
            for (TipTapNode& list : lists->lists) nodes_.push_back(std::move(list));
            return lists->next;
        }
        // Each such line is a paragraph of its own; neighbouring lines are not joined.
        nodes_.emplace_back("paragraph", std::nullopt, inlineNodes(t));
        return i + 1;
    }

    // The lines after the opening fence, untrimmed, up to a closing fence or
    // the end of the text. The language after the fence is not kept.
    std::size_t readCode(std::size_t i) {
        std::u16string code;
        std::size_t j = i + 1;
        for (; j < lines_.size(); ++j) {
            // Text after the closing fence does not matter: "```js" ends the block too, and that
            // text is dropped.
            if (trimmedLineView(lines_[j]).starts_with(kFence)) break;
            // Line feeds go between lines only, so "a" and "b" give "a\nb" with none at the end.
            if (j > i + 1) code.push_back(u'\n');
            code += lines_[j];
        }
        TipTapNode block("codeBlock");
        // No text node is made for empty code: one empty line between the fences gives a block
        // without content, two give "\n".
        if (!code.empty()) block.content = onlyChild(TipTapNode("text", text::toUtf8(code)));
        nodes_.push_back(std::move(block));
        // Steps over the closing fence; when there is none, j is already the end.
        return j < lines_.size() ? j + 1 : j;
    }

    // Lines of plain ASCII are read by hand, others by the expression; both paths end in
    // addHeading, so the level rule is in one place.
    bool readHeading(std::u16string_view t) {
        if (!t.starts_with(u'#')) return false;
        if (isPlainAsciiLine(t)) {
            const std::optional<HeadingGroups> groups = plainHeading(t);
            return groups && addHeading(groups->hashes.size(), groups->text);
        }
        const std::optional<std::vector<std::u16string>> groups = captures(heading, t);
        // The whole match is not asked for, so index 0 holds the hashes and index 1 the text.
        if (!groups || groups->size() < 2) return false;
        return addHeading((*groups)[0].size(), (*groups)[1]);
    }

    bool addHeading(std::size_t hashes, std::u16string_view text) {
        // Only two levels come out: "#" and "##" give 2, "###" to "######" give 3.
        const double level = hashes <= 2 ? 2 : 3;
        nodes_.emplace_back("heading", std::nullopt, inlineNodes(text), oneMemberObject("level", JSONValue(level)));
        return true;
    }

    static bool isQuoteLine(std::u16string_view t) {
        if (!t.starts_with(u'>')) return false;
        return isPlainAsciiLine(t) ? plainQuoteLine(t) : quoteLine.matches(t);
    }

    static void appendQuoteText(std::u16string& joined, std::u16string_view t) {
        if (isPlainAsciiLine(t)) {
            joined += plainQuoteText(t);
        } else {
            joined += quoteMarker.replaceFirst(t, u"");
        }
    }

    // Consecutive quote lines become one quoted paragraph, joined with spaces.
    std::optional<std::size_t> readQuote(std::size_t i) {
        std::u16string joined;
        std::size_t j = i;
        for (; j < lines_.size(); ++j) {
            const std::u16string_view t = trimmedLineView(lines_[j]);
            // A bare ">" also ends the quote, since the pattern needs a character after the
            // marker.
            if (!isQuoteLine(t)) break;
            // The lines "> a" and "> b" are joined as "a b".
            if (j > i) joined.push_back(u' ');
            appendQuoteText(joined, t);
        }
        // No line was taken, which tells readBlock to try the next kind.
        if (j == i) return std::nullopt;
        TipTapNode paragraph("paragraph", std::nullopt, inlineNodes(joined));
        nodes_.emplace_back("blockquote", std::nullopt, onlyChild(std::move(paragraph)));
        return j;
    }

    // Must stay declared before lines_: members are initialised in this order, and the views have
    // to point into this string, not into the constructor's parameter. Copying or moving a builder
    // would leave the views on the old text.
    std::u16string text_;
    MarkdownLines lines_;  // views into text_
    std::vector<TipTapNode> nodes_;
};

}  // namespace

bool looksLikeMarkdown(std::string_view text) {
    if (text.empty()) return false;
    // These marks are ASCII, so they can be looked for in the UTF-8 bytes, before paying for the
    // conversion.
    if (text.find("**") != std::string_view::npos || text.find('`') != std::string_view::npos) return true;
    const std::u16string utf16 = text::toUtf16(text);
    if (emphasisHint.matches(utf16) || containsLinkHint(utf16)) return true;
    // The lines are views into utf16, which has to live as long as they do.
    const MarkdownLines lines = splitLines(utf16);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (startsLineMarkdown(lines, i)) return true;
    }
    return false;
}

TipTapDoc toDoc(std::string_view markdown) {
    std::u16string text = text::toUtf16(markdown);
    // Changes the text in place, so it has to run before the builder takes views of the lines.
    joinCarriageReturns(text);
    return DocumentBuilder(std::move(text)).build();
}

}  // namespace vevu::RichMarkdown
