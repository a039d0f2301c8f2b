// A piece of the editor text dragged to another place. Its paragraphs keep
// their blocks, except where a piece of it joins text of the paragraph it
// lands in: that part takes the landing paragraph's block, as text typed
// there would, so the paragraph the drop lands in keeps its kind.
#pragma once

#include <string>

#include "richtext/AttributedText.hpp"

namespace vevu {

// Where a dragged piece lands in its paragraph.
struct Landing {
    std::string block;        // the landing paragraph's block, encoded
    bool textBefore = false;  // the paragraph has content before the drop
    bool textAfter = false;   // ... or after it
};

// `fragment` as it goes in: a piece without line ends, the piece before its
// first line end when text precedes the drop, and the piece after its last
// line end when text follows, take the landing block. Marks and links stay.
[[nodiscard]] AttributedText landedFragment(AttributedText fragment, const Landing& landing);

}  // namespace vevu
