// The mention forms of a list of people, worked out once: each person's base
// slug, mention slug, addresses and lower-cased name, each kept in a lookup
// from the form to the first person holding it. Resolving many "@" tokens
// against one list (a rename rewriting every thought) then costs a few hash
// look-ups and one binary search per token, whatever the list's length.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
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
    using FirstHolders = std::unordered_map<std::string, std::size_t>;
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
    std::unordered_map<std::string, SlugHolders> holders_;
    // Keyed by canonicalText, so that a look-up matches as textEqual does;
    // names by their lowerNfc bytes.
    FirstHolders byMentionSlug_;
    FirstHolders byBaseSlug_;
    FirstHolders byName_;
    FirstHolders byAddress_;
    FirstHolders byLocalPart_;
    // Every mention and base slug in prefix-key form (PrefixKey.hpp) with
    // its person, sorted by key.
    std::vector<std::pair<std::string, std::size_t>> prefixKeys_;
};

// The text of an address before its first "@", skipping empty pieces: the
// first non-empty piece of the address split at "@" ("" when there is none).
[[nodiscard]] std::string localPart(std::string_view address);

}  // namespace vevu::PeopleRules::detail
