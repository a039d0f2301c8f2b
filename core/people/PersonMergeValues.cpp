/*
 * Decides whose value a merged person takes for one field. mergeValue turns the field into text,
 * hasMergeValue asks whether that text is more than blanks, and mergeSource relies on the answer
 * only when the user made no choice. The lists of references and the returned person point at the
 * caller's people, which must stay in place while either is used.
 */
#include "people/PersonMergeValues.hpp"

#include "model/TextEquality.hpp"
#include "platform/text/Trim.hpp"

namespace vevu::PeopleRules::detail {

std::string mergeValue(const VaultPerson& person, PersonMergeField field) {
    switch (field) {
        case PersonMergeField::name: return person.name;
        case PersonMergeField::company: return person.company.value_or("");
        case PersonMergeField::title: return person.title.value_or("");
        case PersonMergeField::birthday: return person.birthday.value_or("");
        case PersonMergeField::notes: return person.notes.value_or("");
        case PersonMergeField::avatar: return person.avatar ? person.avatar->id : std::string();
    }
    return {};
}

bool hasMergeValue(const VaultPerson& person, PersonMergeField field) {
    return !text::isBlank(mergeValue(person, field), text::TrimSet::spacesAndLineEnds);
}

PersonRefs allPeople(const VaultPerson& keeper, const std::vector<VaultPerson>& sources) {
    PersonRefs all;
    all.reserve(sources.size() + 1);
    all.push_back(&keeper);
    for (const VaultPerson& source : sources) all.push_back(&source);
    return all;
}

PersonRefs refsTo(const std::vector<VaultPerson>& people) {
    PersonRefs refs;
    refs.reserve(people.size());
    for (const VaultPerson& person : people) refs.push_back(&person);
    return refs;
}

const VaultPerson& mergeSource(PersonMergeField field, const PersonMergeResolution& resolution, const PersonRefs& all,
                               const VaultPerson& keeper) {
    // A choice wins without a look at the value, so picking a person whose field is blank leaves
    // it blank.
    if (const auto chosen = resolution.find(field); chosen != resolution.end()) {
        for (const VaultPerson* person : all) {
            if (textEqual(person->id, chosen->second)) return *person;
        }
        // The chosen id is nobody's in the list; the search for a sole holder below is not tried.
        return keeper;
    }
    const VaultPerson* holder = nullptr;
    for (const VaultPerson* person : all) {
        if (!hasMergeValue(*person, field)) continue;
        // Values are not compared: two sources with the same text also count as several, and the
        // keeper is returned even if its own value is blank.
        if (holder != nullptr) return keeper;  // several hold a value
        holder = person;
    }
    return holder != nullptr ? *holder : keeper;
}

}  // namespace vevu::PeopleRules::detail
