#include "people/TombstoneRules.hpp"

#include <algorithm>
#include <unordered_set>

#include "model/TextEquality.hpp"
#include "people/ContactRules.hpp"
#include "people/MailboxRules.hpp"

namespace vevu::PeopleRules {

namespace {

// A list without repeats, compared as texts are (canonical equivalence).
class UniqueIds {
public:
    bool contains(const std::string& id) const { return seen_.contains(canonicalText(id)); }
    void add(const std::string& id) {
        if (seen_.insert(canonicalText(id)).second) ids_.push_back(id);
    }
    std::vector<std::string> take() { return std::move(ids_); }

private:
    std::unordered_set<std::string> seen_;
    std::vector<std::string> ids_;
};

}  // namespace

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
