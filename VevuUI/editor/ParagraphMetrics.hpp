// The spacing, indents, tab stop and alignment of one paragraph, in pixels.
// Qt-free: the mirror turns them into a block format (editor/RichFormats.hpp).
#pragma once

#include <optional>

namespace vevu {

enum class ParagraphAlignment : unsigned char { natural, center };

struct ParagraphMetrics {
    // Extra space between the lines of the paragraph.
    double lineSpacing = 3;
    // Space after the paragraph.
    double paragraphSpacing = 4;
    double spacingBefore = 0;
    // Where the first line starts and where the lines after it start.
    double firstLineIndent = 0;
    double headIndent = 0;
    // The single tab stop of a list item's first line: the text after its
    // marker starts there.
    std::optional<double> tabStop;
    ParagraphAlignment alignment = ParagraphAlignment::natural;

    friend bool operator==(const ParagraphMetrics&, const ParagraphMetrics&) = default;
};

}  // namespace vevu
