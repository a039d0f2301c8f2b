// How a stored note body is shown: a body of plain paragraphs (a capture
// filed as a note) whose text looks like Markdown opens converted, without a
// first heading that only repeats the note's title.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "model/TipTapDoc.hpp"

namespace vevu::RichMarkdown {

// The body to show: the Markdown conversion of a plain-paragraph body whose
// text looks like Markdown, minus a first heading that repeats the title;
// any other body unchanged.
[[nodiscard]] TipTapDoc present(std::string_view title, const TipTapDoc& doc);

// The text of a "doc" made only of paragraphs holding only unmarked text
// nodes, one line per paragraph joined with "\n"; nothing for any other
// document (an empty one included).
[[nodiscard]] std::optional<std::string> plainParagraphText(const TipTapDoc& doc);

// The document without its first node when that node is a heading whose
// plain text is the title's heading text (title(_:)); one empty paragraph
// when nothing else remains. Otherwise the document unchanged.
[[nodiscard]] TipTapDoc droppingTitleHeading(const TipTapDoc& doc, std::string_view title);

}  // namespace vevu::RichMarkdown
