/*
 * Gathers the ids through UniqueIds, so that one reached by several ways is listed once. A merge
 * first collects everything the keeper owns, then takes from each source what lies outside that
 * set.
 */
#include "people/TombstoneRules.hpp"

#include <algorithm>

#include "model/IdLookup.hpp"
#include "model/TextEquality.hpp"
#include "people/ContactRules.hpp"
#include "people/MailboxRules.hpp"

namespace vevu::PeopleRules {

std::vector<std::string> tombstoneIds(const VaultPerson& person) {
    UniqueIds ids;
    ids.add(person.id);
    for (const std::string& email : emailValues(person)) ids.add(personIdForEmail(email));
    return ids.take();
}

std::vector<std::string> tombstoneIdsAfterMerge(const std::vector<VaultPerson>& sources, const VaultPerson& keeper) {
    UniqueIds keep;
    for (const std::string& id : tombstoneIds(keeper)) keep.add(id);
    UniqueIds listed;
    for (const VaultPerson& source : sources) {
        // Added without asking `keep`: a source's own id is listed even when it equals one of the
        // keeper's address ids.
        if (!textEqual(source.id, keeper.id)) listed.add(source.id);
        for (const std::string& id : tombstoneIds(source)) {
            if (!keep.contains(id)) listed.add(id);
        }
    }
    std::vector<std::string> ids = listed.take();
    std::erase_if(ids, [&](const std::string& id) { return textEqual(id, keeper.id); });
    return ids;
}

}  // namespace vevu::PeopleRules
