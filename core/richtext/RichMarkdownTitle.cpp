#include "richtext/RichMarkdownTitle.hpp"

#include <optional>
#include <vector>

#include "platform/text/StaticRegex.hpp"
#include "platform/text/Trim.hpp"
#include "platform/text/Utf.hpp"
#include "richtext/MarkdownInlineText.hpp"
#include "richtext/MarkdownLinkScan.hpp"
#include "richtext/RichMarkdownInline.hpp"

namespace vevu::RichMarkdown {

namespace {

// Strike markers of [begin, end) removed, appended to `out`. Nesting is
// bounded as in the inline rules: deeper down the text is kept as written.
void stripStrike(const InlineText& s, std::size_t begin, std::size_t end, std::size_t depth, std::string& out) {
    bool strikeDisabled = depth >= kMaxInlineNesting;
    std::size_t kept = begin;  // start of the scalars copied through unchanged
    std::size_t i = begin;
    const auto flush = [&](std::size_t upTo) {
        out += s.utf8(kept, upTo);
        kept = upTo;
    };
    while (i < end) {
        const char32_t c = s[i];
        if (c == U'\\' && i + 1 < end) {
            if (s[i + 1] == U'~') {
                flush(i);
                out += '~';
                kept = i + 2;
            }
            i += 2;
        } else if (c == U'~' && !strikeDisabled && i + 2 < end && s[i + 1] == U'~' && !isSpaceOrTab(s[i + 2])) {
            if (const std::optional<std::size_t> closer = strikeEnd(s, i, end)) {
                flush(i);
                stripStrike(s, i + 2, *closer, depth + 1, out);
                i = kept = *closer + 2;
            } else {
                strikeDisabled = true;
                ++i;
            }
        } else {
            ++i;
        }
    }
    flush(end);
}

// A heading line; its one group is the heading's text.
const text::StaticRegex titleHeading(R"(^#{1,6}\s+(\S.*)$)");
const text::StaticRegex starsAndBackticks("[*`]");
const text::StaticRegex whiteSpace(R"(\s+)");

}  // namespace

std::string stripStrikeMarkers(std::string_view text) {
    const InlineText scalars(text::toUtf16(text));
    std::string out;
    out.reserve(text.size());
    stripStrike(scalars, 0, scalars.size(), 0, out);
    return out;
}

std::string title(std::string_view text) {
    const std::optional<std::vector<std::string>> groups = titleHeading.captures(text::trimSpacesAndLineEnds(text));
    if (!groups || groups->empty()) return std::string(text);
    // Links become their labels.
    std::string words = text::toUtf8(replacingLinksByLabels(text::toUtf16((*groups)[0])));
    words = stripStrikeMarkers(words);
    words = starsAndBackticks.replaceAll(words, "");
    words = whiteSpace.replaceAll(words, " ");
    words = text::trimSpaces(words);
    return words.empty() ? std::string(text) : words;
}

}  // namespace vevu::RichMarkdown
