// A person's value of one merge field, as the conflict search and the
// choice of the merge source compare it.
#pragma once

#include <string>
#include <vector>

#include "people/PersonMergeField.hpp"
#include "people/VaultPerson.hpp"

namespace vevu::PeopleRules::detail {

// The name; the text of company, title, birthday or notes ("" when absent);
// the photo's id ("" without a photo).
[[nodiscard]] std::string mergeValue(const VaultPerson& person, PersonMergeField field);

// True when the value, trimmed, is not empty.
[[nodiscard]] bool hasMergeValue(const VaultPerson& person, PersonMergeField field);

// The keeper followed by the sources, by address: people may carry file
// bytes in memory, which are not worth copying.
using PersonRefs = std::vector<const VaultPerson*>;
[[nodiscard]] PersonRefs allPeople(const VaultPerson& keeper, const std::vector<VaultPerson>& sources);
[[nodiscard]] PersonRefs refsTo(const std::vector<VaultPerson>& people);

// PeopleRules::mergeSource over references.
[[nodiscard]] const VaultPerson& mergeSource(PersonMergeField field, const PersonMergeResolution& resolution,
                                             const PersonRefs& all, const VaultPerson& keeper);

}  // namespace vevu::PeopleRules::detail
