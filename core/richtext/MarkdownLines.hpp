// The lines of a Markdown text, in UTF-16 so that the line patterns can run
// on them directly: views into the text they were split from.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vevu::RichMarkdown {

using MarkdownLines = std::vector<std::u16string_view>;

// Splits at every "\n"; a carriage return stays part of its line. A text
// ending in "\n" yields a last empty line, and the empty text one empty line.
[[nodiscard]] MarkdownLines splitLines(std::u16string_view text);

// Every "\r\n" replaced by "\n", in place: a long text is not copied.
void joinCarriageReturns(std::u16string& text);

// The line trimmed of spaces (Zs and tab; line ends are kept).
[[nodiscard]] std::u16string trimmedLine(std::u16string_view line);
// The same as a view into the line.
[[nodiscard]] std::u16string_view trimmedLineView(std::u16string_view line);

}  // namespace vevu::RichMarkdown
