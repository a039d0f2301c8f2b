// One field whose values differ between people about to be merged, with the
// choices the merge sheet offers for it.
#pragma once

#include <string>
#include <vector>

#include "people/PersonMergeField.hpp"

namespace vevu {

struct PersonMergeConflict {
    // One person's value: who holds it, and the text shown for the choice.
    struct Choice {
        std::string personId;
        std::string label;

        // Both texts by canonical equivalence.
        friend bool operator==(const Choice& a, const Choice& b);
    };

    PersonMergeField field = PersonMergeField::name;
    std::vector<Choice> values{};  // one per person holding a value, in merge order

    friend bool operator==(const PersonMergeConflict& a, const PersonMergeConflict& b);
};

}  // namespace vevu
