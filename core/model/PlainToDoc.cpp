/*
 * Drops the carriage return of each CR LF pair, then cuts the result at its line feeds, copying
 * each line that has text into a paragraph's text node.
 */
#include "model/RichText.hpp"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vevu::RichText {
namespace {

std::string replaceCrLf(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only a carriage return right before a line feed goes; a lone one stays in its line.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        out.push_back(text[i]);
    }
    return out;
}

}  // namespace

TipTapDoc plainToDoc(std::string_view text) {
    const std::string lineFeeds = replaceCrLf(text);
    std::vector<TipTapNode> paragraphs;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = lineFeeds.find('\n', start);
        const std::string_view line =
            std::string_view(lineFeeds).substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (line.empty()) {
            paragraphs.emplace_back("paragraph");
        } else {
            paragraphs.emplace_back("paragraph", std::nullopt,
                                    std::vector<TipTapNode>{TipTapNode("text", std::string(line))});
        }
        // Checked after the paragraph is added, so "a\n" gives two: start becomes 2, the text's
        // size, where substr still yields an empty line.
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return TipTapDoc("doc", std::move(paragraphs));
}

}  // namespace vevu::RichText
