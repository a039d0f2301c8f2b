// What the people column shows, worked out from the model's people, the
// thoughts' counts per person and the column's own state alone: the cards
// in order with their counts and marks, the empty state, the header's
// buttons and what Merge and Delete act on. The column only renders it.
//
// - The search (untrimmed, caseless, on whole characters) looks in the
//   name, the company and the e-mail addresses only; an empty search shows
//   everyone. The order is by name, stable (PeopleIndex).
// - The selection keeps only ids of people the model still has, so a
//   person deleted elsewhere drops out of it and out of its counts.
// - Merge takes the selected people the search shows, in the shown order;
//   Delete takes every selected id, hidden ones too. The buttons' numbers
//   count the whole selection.
#pragma once

#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Vevu/screens/people/PeopleIndex.hpp"
#include "model/IdLookup.hpp"
#include "people/VaultPerson.hpp"

namespace vevu {

struct PeopleListState {
    std::string filter{};
    std::string newName{};
    bool selecting = false;
    std::set<std::string> selection{};
};

enum class PeopleEmpty { none, noPeople, nothingMatches };

struct PersonRow {
    std::size_t position = 0;        // in the model's people
    std::size_t count = 0;           // thoughts naming the person
    std::optional<bool> selected{};  // none outside selection mode

    bool operator==(const PersonRow&) const = default;
};

struct PeopleListView {
    std::vector<PersonRow> rows;
    PeopleEmpty empty = PeopleEmpty::none;
    bool selectEnabled = false;
    bool addEnabled = false;  // the button; Return adds whatever is typed
    std::size_t selectedCount = 0;
    bool mergeEnabled = false;
    bool deleteEnabled = false;
    std::vector<std::string> mergeIds;
    std::vector<std::string> deleteIds;
    std::set<std::string> selection;  // the state's, without people gone
};

// `index` is PeopleIndex(people); `counts` maps person ids to thoughts.
[[nodiscard]] PeopleListView derivePeopleList(const std::vector<VaultPerson>& people, const PeopleIndex& index,
                                              const IdMap<std::size_t>& counts, const PeopleListState& state);

}  // namespace vevu
