// What the widget changed in its document, as one replacement of the editor
// text. Qt reports a window that may be wider than the change: it counts the
// document's last block end and reports format-only changes too, so the
// window is narrowed to the characters that really differ.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "richtext/TextRange.hpp"

namespace vevu {

// A change as QTextDocument::contentsChange reports it.
struct ReportedChange {
    std::size_t position = 0;
    std::size_t removed = 0;
    std::size_t added = 0;
};

struct TypedSplice {
    // The characters of the editor text that were replaced.
    TextRange replaced;
    // What the document now shows in their place (line ends as "\n").
    std::u16string inserted;

    friend bool operator==(const TypedSplice&, const TypedSplice&) = default;
};

// Reads a text's characters in a range: the document's as units of the
// editor text, or the editor text's own.
using ShownCharacters = std::function<std::u16string(TextRange)>;

// The splice that turns the editor text before the change, `textLength`
// units read through `text`, into the document of length `shownLength`.
// With a window, only it is read from both; a window that does not fit both
// lengths, or none, compares everything. Nothing when the characters are
// the same.
[[nodiscard]] std::optional<TypedSplice> typedSplice(std::size_t textLength, const ShownCharacters& text,
                                                     std::size_t shownLength, std::optional<ReportedChange> window,
                                                     const ShownCharacters& shown);
// The same with the editor text at hand.
[[nodiscard]] std::optional<TypedSplice> typedSplice(std::u16string_view text, std::size_t shownLength,
                                                     std::optional<ReportedChange> window,
                                                     const ShownCharacters& shown);

// Pasted or dropped text with every "\r\n" and "\r" made "\n", so that the
// document and the editor text keep the same paragraphs.
[[nodiscard]] std::u16string withLineFeeds(std::u16string_view text);

}  // namespace vevu
