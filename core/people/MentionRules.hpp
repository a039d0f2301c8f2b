// How people are mentioned with "@": the slug each person goes by (unique
// among all people), which person a typed token names, and which tokens
// name a person in a set of texts, so that a rename or merge can rewrite
// them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "people/VaultPerson.hpp"
#include "platform/time/Calendar.hpp"

namespace vevu::PeopleRules {

// The display name a typed token stands for: runs of "-" and "_" become one
// space, runs of white space one space, then trimmed. A leading "@" stays.
[[nodiscard]] std::string nameFromMention(std::string_view token);

// The slug of the person's name; for a name without one, the slug of the
// first address, or of the id when there is no address.
[[nodiscard]] std::string slug(const VaultPerson& person);

// The base slug, unless another person (another id) in `people` has the
// same base slug: then the slug of the name, "-" and the first address's
// local part, or (without an address, or when that slug is empty) the base
// slug, "-" and the id's last four characters ("sam-lee-sam",
// "sam-lee-c0de").
[[nodiscard]] std::string mentionSlug(const VaultPerson& person, const std::vector<VaultPerson>& people);

// The person an "@" token names, trying in turn over the whole list: mention
// slug, base slug, name (ignoring case), address, address local part; the
// first person matching within the first pass that matches wins. Failing
// those, a unique person whose mention or base slug extends the token's slug
// at a hyphen ("@sam" for the only "sam-lee-…"). A blank token, or one whose
// slug is empty, never names anybody by slug.
[[nodiscard]] std::optional<VaultPerson> resolveMention(std::string_view token, const std::vector<VaultPerson>& people);

// The tokens that mention `person`: "@" and the mention slug first, then
// "@" and the base slug, then every "@name" in the texts (read as captures in
// `calendar`) that resolves to the person, as "@" and its slug (or the name
// itself when that has no slug). Each token once. The app passes the user's
// current calendar.
[[nodiscard]] std::vector<std::string> mentionTokens(const VaultPerson& person, const std::vector<VaultPerson>& people,
                                                     const std::vector<std::string>& texts,
                                                     const time::Calendar& calendar);

}  // namespace vevu::PeopleRules
