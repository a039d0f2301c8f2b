// Internal to the capture parser: reading the inline markers (repeat, tag,
// person, brain, day) of the pieces outside code, in text order.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "model/TodoRecurrence.hpp"
#include "platform/time/Calendar.hpp"

namespace vevu::parsing::detail {

// What the markers of all pieces read so far say.
struct InlineFindings {
    std::vector<std::string> tagNames;
    std::vector<std::string> personNames;
    std::optional<std::string> brainName;
    std::optional<double> datedAt;
    bool repeats = false;  // a repeat marker was read: the capture is a todo
    TodoRecurrence recurrence = TodoRecurrence::none;

    // Lower-cased, composed forms of the names already taken.
    std::unordered_set<std::string> seenTags;
    std::unordered_set<std::string> seenPeople;
};

// Reads the markers of one piece outside code into `findings` and returns the
// piece rewritten: repeat, brain and day markers removed (the white space
// before each stays), tags and people kept, runs of spaces and tabs tidied.
[[nodiscard]] std::u16string readInlineMarkers(std::u16string_view piece, const time::Calendar& calendar,
                                               InlineFindings& findings);

}  // namespace vevu::parsing::detail
