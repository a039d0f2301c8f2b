#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "richtext/AttributedText.hpp"
#include "richtext/TextRange.hpp"

namespace vevu::editing {

// What normalize() needs to know about one paragraph's attributes, gathered in
// a single walk over its runs so that a paragraph already in order costs a few
// look-ups, not one per question.
struct ParagraphSurvey {
    // The end of the leading marker run (the paragraph start when it has none).
    std::size_t contentStart = 0;
    // A character after the leading marker run carries vevuMarker.
    bool markerInContent = false;
    // The leading marker run carries a mark or a link.
    bool styledMarker = false;
    // Every character, the terminator included, carries the expected block.
    bool blockInPlace = true;
    // Some character, the terminator included, carries one of the five marks.
    bool anyMark = false;

    [[nodiscard]] bool anyMarker(TextRange paragraph) const {
        return contentStart > paragraph.location || markerInContent;
    }
};

// Surveys `paragraph` (without its terminator) and its terminator of
// `terminatorLength` units; `encodedBlock` is the vevuBlock value every
// character should carry.
[[nodiscard]] ParagraphSurvey surveyParagraph(const AttributedText& text, TextRange paragraph,
                                              std::size_t terminatorLength, std::string_view encodedBlock);

// A table character must stand alone in its paragraph. Where `paragraph`
// (without its terminator) must break for the first table character after
// its leading marker run: before that character, or after it when it opens
// the content; nothing when there is none or it is all the content. Reads the
// runs only up to that character, so breaking a long paragraph piece by piece
// stays linear.
[[nodiscard]] std::optional<std::size_t> tableBreak(const AttributedText& text, TextRange paragraph);

}  // namespace vevu::editing
