// The title text of a Markdown heading line, and strike markers removed from
// a text the way the inline rules read them.
#pragma once

#include <string>
#include <string_view>

namespace vevu::RichMarkdown {

// For a text that is one Markdown heading line once trimmed ("# **Trip**
// [plan](https://x)"), its words without the Markdown: link labels in place
// of links, no strike markers, no "*" or backtick, white space runs as one
// space. Any other text, or a heading with nothing left, comes back exactly
// as given, untrimmed.
[[nodiscard]] std::string title(std::string_view text);

// The same reading, under the name the note rules use when they ask whether a
// thought's text is only its heading title.
inline std::string headingText(std::string_view text) { return title(text); }

// The text with every "~~" pair that the inline rules would read as strike
// removed, the struck text kept; "\~" becomes "~". A "~~" without a closer
// stays, and so does every later "~" at the same level.
[[nodiscard]] std::string stripStrikeMarkers(std::string_view text);

}  // namespace vevu::RichMarkdown
