// What the people column works out once per change of the vault's people,
// so that a keystroke in its search only compares: the people's order by
// name (the locale's order, letter case ignored, people of equal names in
// the model's order) and, per person, the texts its search looks in (the
// name, the company, each e-mail address) folded for a caseless match.
//
// A search text is found in a person's text when its caseless form occurs
// there on whole characters ("e" is not found in "é"). It is taken as
// typed: blanks count and nothing is trimmed.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "people/VaultPerson.hpp"

namespace vevu {

class PeopleIndex {
public:
    PeopleIndex() = default;
    explicit PeopleIndex(const std::vector<VaultPerson>& people);

    // Positions in the people given, sorted by name.
    [[nodiscard]] const std::vector<std::size_t>& byName() const { return byName_; }
    [[nodiscard]] std::size_t size() const { return texts_.size(); }

    // The caseless form of a search text (computed once per keystroke).
    [[nodiscard]] static std::string searchForm(std::string_view typed);
    // Whether the person at `position` has a searched text holding the
    // search form; an empty form is found nowhere.
    [[nodiscard]] bool matches(std::size_t position, std::string_view form) const;

private:
    std::vector<std::size_t> byName_;
    std::vector<std::vector<std::string>> texts_;
};

}  // namespace vevu
