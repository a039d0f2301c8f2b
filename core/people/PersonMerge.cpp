// The merged person: the keeper with the chosen values of the others.
#include "people/PersonMerge.hpp"

#include <cmath>
#include <unordered_set>

#include "model/TextEquality.hpp"
#include "people/ContactRules.hpp"
#include "people/PersonMergeValues.hpp"
#include "platform/text/Trim.hpp"

namespace vevu::PeopleRules {

namespace {

using detail::PersonRefs;

// Every photo and file of everyone, once per id, except the chosen photo: a
// photo that loses the choice, the keeper's own included, stays with the
// person as a file.
std::vector<PersonFile> mergedFiles(const PersonRefs& all, const std::optional<PersonFile>& chosenPhoto) {
    std::vector<PersonFile> files;
    std::unordered_set<std::string> met;
    const auto walk = [&](const PersonFile& file) {
        const bool isNew = met.insert(canonicalText(file.id)).second;
        const bool isChosenPhoto = chosenPhoto && textEqual(file.id, chosenPhoto->id);
        if (isNew && !isChosenPhoto) files.push_back(file);
    };
    for (const VaultPerson* person : all) {
        if (person->avatar) walk(*person->avatar);
        for (const PersonFile& file : person->files) walk(file);
    }
    return files;
}

// The chosen name without edge quotes; a name that is nothing but quotes
// falls back to the keeper's, so the person is never left nameless.
std::string mergedName(const PersonRefs& all, const PersonMergeResolution& resolution, const VaultPerson& keeper) {
    std::string name = stripEdgeQuotes(detail::mergeSource(PersonMergeField::name, resolution, all, keeper).name);
    if (!name.empty()) return name;
    name = stripEdgeQuotes(keeper.name);
    return name.empty() ? keeper.name : name;
}

std::optional<std::string> mergedText(PersonMergeField field, const PersonRefs& all,
                                      const PersonMergeResolution& resolution, const VaultPerson& keeper) {
    const VaultPerson& source = detail::mergeSource(field, resolution, all, keeper);
    std::string value = text::trimSpacesAndLineEnds(detail::mergeValue(source, field));
    if (value.empty()) return std::nullopt;
    return value;
}

// The latest use of anyone. A time that is not finite could never be
// written to a row, so it counts as no use at all.
std::optional<double> latestUse(const PersonRefs& all) {
    double latest = 0;
    for (const VaultPerson* person : all) {
        const double used = person->lastUsedAt.value_or(0);
        if (std::isfinite(used) && used > latest) latest = used;
    }
    if (latest > 0) return latest;
    return std::nullopt;
}

bool anyManual(const PersonRefs& all) {
    for (const VaultPerson* person : all) {
        if (textEqual(person->source, "manual")) return true;
    }
    return false;
}

}  // namespace

VaultPerson mergeSource(PersonMergeField field, const PersonMergeResolution& resolution,
                        const std::vector<VaultPerson>& all, const VaultPerson& keeper) {
    return detail::mergeSource(field, resolution, detail::refsTo(all), keeper);
}

VaultPerson merge(const VaultPerson& keeper, const std::vector<VaultPerson>& sources,
                  const PersonMergeResolution& resolution, double now) {
    const PersonRefs all = detail::allPeople(keeper, sources);
    VaultPerson merged = keeper;
    merged.avatar = detail::mergeSource(PersonMergeField::avatar, resolution, all, keeper).avatar;
    merged.files = mergedFiles(all, merged.avatar);
    merged.name = mergedName(all, resolution, keeper);
    merged.company = mergedText(PersonMergeField::company, all, resolution, keeper);
    merged.title = mergedText(PersonMergeField::title, all, resolution, keeper);
    merged.birthday = mergedText(PersonMergeField::birthday, all, resolution, keeper);
    merged.notes = mergedText(PersonMergeField::notes, all, resolution, keeper);
    std::vector<std::string> websites = keeper.websites;
    for (const VaultPerson& source : sources) {
        merged.labeledEmails = mergedContacts(merged.labeledEmails, source.labeledEmails);
        merged.phones = mergedContacts(merged.phones, source.phones);
        websites.insert(websites.end(), source.websites.begin(), source.websites.end());
    }
    merged.websites = uniqueWebsites(websites);
    if (anyManual(all)) merged.source = "manual";
    merged.lastUsedAt = latestUse(all);
    merged.updatedAt = now;
    return merged;
}

}  // namespace vevu::PeopleRules
