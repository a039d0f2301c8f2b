// The conflict search of a merge: which single-valued fields the merge sheet
// must ask about.
#include "model/TextEquality.hpp"
#include "people/PersonMerge.hpp"
#include "people/PersonMergeValues.hpp"
#include "platform/text/Trim.hpp"

namespace vevu::PeopleRules {

namespace {

// The order here is the order in which conflicts reports the fields. The photo is not listed
// because photoConflict decides it by another rule.
constexpr std::array<PersonMergeField, 5> kTextFields{PersonMergeField::name, PersonMergeField::company,
                                                      PersonMergeField::title, PersonMergeField::birthday,
                                                      PersonMergeField::notes};

// Every holder's trimmed value, or nothing when they all agree (or fewer
// than two hold one).
std::optional<PersonMergeConflict> textConflict(PersonMergeField field, const detail::PersonRefs& all) {
    PersonMergeConflict conflict{.field = field};
    bool differ = false;
    for (const VaultPerson* person : all) {
        std::string value = text::trimSpacesAndLineEnds(detail::mergeValue(*person, field));
        if (value.empty()) continue;
        // Comparing with the first value is enough: if each later one equals it, they all agree.
        // With "Acme", " Acme " and "ACME" the second agrees, the third sets differ, and all three
        // become choices.
        if (!conflict.values.empty() && !textEqual(conflict.values.front().label, value)) differ = true;
        conflict.values.push_back({.personId = person->id, .label = std::move(value)});
    }
    // Covers a lone holder too, since differ can only be set once a second value is met.
    if (!differ) return std::nullopt;
    return conflict;
}

std::optional<PersonMergeConflict> photoConflict(const detail::PersonRefs& all) {
    PersonMergeConflict conflict{.field = PersonMergeField::avatar};
    for (const VaultPerson* person : all) {
        if (!person->avatar) continue;
        const std::string& filename = person->avatar->filename;
        conflict.values.push_back({.personId = person->id, .label = filename.empty() ? person->name : filename});
    }
    // Counts the holders and compares nothing, so two photos with the same file name still make a
    // conflict.
    if (conflict.values.size() < 2) return std::nullopt;
    return conflict;
}

}  // namespace

std::vector<PersonMergeConflict> conflicts(const VaultPerson& keeper, const std::vector<VaultPerson>& sources) {
    // The list refers to the keeper and the sources without copying them, while the conflicts hold
    // their own ids and labels and so may outlive both.
    const detail::PersonRefs all = detail::allPeople(keeper, sources);
    std::vector<PersonMergeConflict> found;
    for (const PersonMergeField field : kTextFields) {
        if (std::optional<PersonMergeConflict> conflict = textConflict(field, all))
            found.push_back(std::move(*conflict));
    }
    if (std::optional<PersonMergeConflict> conflict = photoConflict(all)) found.push_back(std::move(*conflict));
    return found;
}

}  // namespace vevu::PeopleRules
