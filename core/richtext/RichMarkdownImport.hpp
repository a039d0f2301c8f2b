// Markdown import: whether a text reads as Markdown, and the document tree a
// small line-based Markdown dialect describes (headings, bullet and numbered
// lists with nesting, pipe tables with column alignment, quotes, fenced code,
// and inline bold, italic, strike, code and web links).
#pragma once

#include <string_view>

#include "model/TipTapDoc.hpp"

namespace vevu::RichMarkdown {

// True as soon as the text holds "**" or a backtick, single-asterisk
// emphasis, the start of a web link, or a line (trimmed of spaces) that
// starts a heading, list item, quote or code fence, or the header of a table.
// The empty text is not Markdown.
[[nodiscard]] bool looksLikeMarkdown(std::string_view text);

// The document of type "doc" that the Markdown text describes. Every text
// line is a paragraph of its own; blank lines only separate blocks. "#" and
// "##" give headings of level 2, deeper ones level 3. A text without any
// block gives one empty paragraph. Never fails.
[[nodiscard]] TipTapDoc toDoc(std::string_view markdown);

}  // namespace vevu::RichMarkdown
