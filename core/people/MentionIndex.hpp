// The mention forms of a list of people, worked out once: each person's base
// slug, mention slug, addresses and lower-cased name. Resolving many "@"
// tokens against one list (a rename rewriting every thought) then costs one
// pass per token instead of one slug collision check per person and token.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "people/VaultPerson.hpp"

namespace vevu::PeopleRules::detail {

class MentionIndex {
public:
    // Keeps a reference to `people`, which must outlive the index.
    explicit MentionIndex(const std::vector<VaultPerson>& people);

    // The slug under which `person` is mentioned among the indexed people;
    // the person need not be one of them.
    [[nodiscard]] std::string mentionSlugOf(const VaultPerson& person) const;

    // The index of the person an "@" token names, or nothing.
    [[nodiscard]] std::optional<std::size_t> resolve(std::string_view token) const;

    [[nodiscard]] const VaultPerson& person(std::size_t index) const { return people_[index]; }

private:
    struct Entry {
        std::string baseSlug;
        std::string mentionSlug;
        std::vector<std::string> emails;
        std::string lowerName;
    };
    // Who holds a base slug: the first holder's id, and whether a holder
    // with another id exists.
    struct SlugHolders {
        std::string firstId;
        bool severalIds = false;
    };

    [[nodiscard]] bool collides(const VaultPerson& person, const std::string& baseSlug) const;
    [[nodiscard]] std::optional<std::size_t> firstMatch(std::string_view slug, std::string_view name,
                                                        std::string_view address) const;
    [[nodiscard]] std::optional<std::size_t> uniquePrefixMatch(std::string_view slug) const;

    const std::vector<VaultPerson>& people_;
    std::vector<Entry> entries_;
    std::unordered_map<std::string, SlugHolders> holders_;
};

// The text of an address before its first "@", skipping empty pieces: the
// first non-empty piece of the address split at "@" ("" when there is none).
[[nodiscard]] std::string localPart(std::string_view address);

}  // namespace vevu::PeopleRules::detail
