// The texts of a thought card that are not widgets: its date line and the
// label assistive technology reads for the whole card. ThoughtCardContent
// offers them as its own (ThoughtCardContent::when), and code without
// widgets can use them here.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "kit/CardClock.hpp"
#include "kit/CardPerson.hpp"
#include "kit/ThoughtTodoCount.hpp"
#include "model/Brain.hpp"
#include "model/Note.hpp"
#include "model/Tag.hpp"
#include "model/TipTapDoc.hpp"
#include "planning/StreamFeed.hpp"

namespace vevu {

struct ThoughtCardText {
    // When the note was captured, relative to the moment with abbreviated
    // units ("3 hr. ago", "yesterday"); for a note that came neither from
    // the web nor from the phone, " · " and where it came from ("email").
    [[nodiscard]] static std::string when(const Note& note, const CardMoment& moment);

    // The card read aloud, its parts joined by ", ": the title as stored
    // (empty too), "Pinned", the preview, "Has <file label in lower case>"
    // for each file kind, "Brain <name>", "Tag <name>" for each tag,
    // "Person <name>" for each person, the todo label, and the date line.
    // Parts that do not apply are left out, except the title.
    [[nodiscard]] static std::string accessibilityText(const Note& note, bool pinned, const std::optional<Brain>& brain,
                                                       const std::vector<Tag>& tags,
                                                       const std::vector<CardPerson>& people,
                                                       const std::vector<FileSummary>& files,
                                                       const std::optional<ThoughtTodoCount>& todos,
                                                       const CardMoment& moment);
};

}  // namespace vevu
