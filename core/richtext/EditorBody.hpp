// The body of a note as the thought editor holds it. A stored body often
// begins with a block that only repeats the title (a capture's first line is
// both); that block is split off while the note is open, so the title is not
// shown twice, and put back, with the title as it then reads, when the body
// is stored. A body of plain paragraphs that looks like Markdown opens
// converted.
#pragma once

#include <optional>
#include <string_view>

#include "model/Note.hpp"
#include "model/TipTapDoc.hpp"
#include "model/TipTapNode.hpp"

namespace vevu {

struct RichBody {
    TipTapDoc body;                  // what the editor shows
    std::optional<TipTapNode> lead;  // the block split off because it is the title

    // Opens a note with this title and stored body.
    RichBody(std::string_view title, const TipTapDoc& storedBody);

    // Opens a note: its title and stored body.
    explicit RichBody(const Note& note);

    // The body to store for the edited document under the title as it now
    // reads: the lead back in front (rebuilt around the new title when that
    // changed), or the edited document unchanged when there was no lead or
    // the title is blank. An edited part of one empty paragraph adds nothing.
    [[nodiscard]] TipTapDoc stored(const TipTapDoc& edited, std::string_view title) const;

    friend bool operator==(const RichBody& a, const RichBody& b) = default;
};

}  // namespace vevu
