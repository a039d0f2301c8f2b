// The composer's rich text against the plain text that capture parsing
// reads: the lines of a block, the plain text of the blocks, and the blocks
// rebuilt after filing so that the note keeps the formatting of every block
// whose text the parser left alone.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "parsing/CaptureParser.hpp"
#include "platform/text/Normalization.hpp"
#include "platform/text/Trim.hpp"
#include "platform/time/Calendar.hpp"
#include "richtext/PlainText.hpp"

namespace vevu {

namespace rich_capture {

constexpr std::string_view codeFence = "```";

// Every piece between line feeds, empty ones included.
std::vector<std::string> splitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end = text.find('\n'); end != std::string_view::npos; end = text.find('\n', start)) {
        lines.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    lines.emplace_back(text.substr(start));
    return lines;
}

TipTapNode textNode(const std::string& line) { return TipTapNode("text", line); }

// A paragraph holding the line as plain text; none of its own when empty.
TipTapNode plainParagraph(const std::string& line) {
    if (line.empty()) return TipTapNode("paragraph");
    return TipTapNode("paragraph", std::nullopt, std::vector<TipTapNode>{textNode(line)});
}

// How one block's lines met the filed text.
struct BlockMatch {
    std::vector<std::string> collected;  // the text lines taken, in order
    bool changed = false;                // some line was not found as it was
};

// Walks the block's lines against the text lines from `cursor` on, moving
// the cursor past every text line it takes.
BlockMatch matchBlock(const std::vector<std::string>& blockLines, const std::vector<std::string>& textLines,
                      std::size_t& cursor, const time::Calendar& calendar) {
    BlockMatch match;
    for (const std::string& line : blockLines) {
        if (cursor == textLines.size()) {
            match.changed = true;
            continue;
        }
        const std::string& filed = textLines[cursor];
        const std::string trimmed = text::trim(line, text::TrimSet::spaces);
        if (text::canonicallyEqual(filed, line) || text::canonicallyEqual(filed, trimmed)) {
            match.collected.push_back(filed);
            ++cursor;
            continue;
        }
        match.changed = true;
        // A line the parser rewrote (a marker taken out) still gives its
        // text; one it emptied uses up no text line.
        const bool parsedToFiled =
            !trimmed.empty() && text::canonicallyEqual(CaptureParser::parse(line, calendar, true, true).text, filed);
        if (parsedToFiled && !filed.empty()) {
            match.collected.push_back(filed);
            ++cursor;
        }
    }
    return match;
}

// The nodes that stand for a changed block: one node of its kind for a
// one-line heading or paragraph, else a plain paragraph per collected line.
void appendRebuilt(std::vector<TipTapNode>& out, const TipTapNode& block, std::size_t blockLineCount,
                   const std::vector<std::string>& collected) {
    const bool keepsKind = block.type == "heading" || block.type == "paragraph";
    if (keepsKind && blockLineCount == 1 && collected.size() == 1) {
        out.emplace_back(block.type, std::nullopt, std::vector<TipTapNode>{textNode(collected.front())}, block.attrs);
        return;
    }
    for (const std::string& line : collected) out.push_back(plainParagraph(line));
}

}  // namespace rich_capture

std::vector<std::string> AppModel::plainLines(const TipTapNode& block) {
    const std::string text = RichMarkdown::plainText(block);
    std::vector<std::string> lines = text.empty() ? std::vector<std::string>{""} : rich_capture::splitLines(text);
    if (block.type == "codeBlock") {
        lines.insert(lines.begin(), std::string(rich_capture::codeFence));
        lines.emplace_back(rich_capture::codeFence);
    }
    return lines;
}

std::string AppModel::plainText(const std::vector<TipTapNode>& blocks) {
    std::string joined;
    bool first = true;
    for (const TipTapNode& block : blocks) {
        for (const std::string& line : plainLines(block)) {
            if (!first) joined += '\n';
            joined += line;
            first = false;
        }
    }
    return joined;
}

TipTapDoc AppModel::richBody(const std::vector<TipTapNode>& blocks, const std::string& plainText) {
    const std::vector<std::string> textLines = rich_capture::splitLines(plainText);
    const time::Calendar calendar = time::Calendar::current();
    std::size_t cursor = 0;
    std::vector<TipTapNode> content;
    for (const TipTapNode& block : blocks) {
        const std::vector<std::string> blockLines = plainLines(block);
        const rich_capture::BlockMatch match = rich_capture::matchBlock(blockLines, textLines, cursor, calendar);
        if (match.changed) {
            rich_capture::appendRebuilt(content, block, blockLines.size(), match.collected);
        } else {
            content.push_back(block);
        }
    }
    if (content.empty()) content.emplace_back("paragraph");
    return TipTapDoc("doc", std::move(content));
}

}  // namespace vevu
