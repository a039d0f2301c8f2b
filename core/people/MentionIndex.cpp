#include "people/MentionIndex.hpp"

#include <algorithm>

#include "model/TextEquality.hpp"
#include "people/ContactRules.hpp"
#include "people/MailboxRules.hpp"
#include "people/MentionRules.hpp"
#include "people/PrefixKey.hpp"
#include "people/Slug.hpp"
#include "people/TextMatch.hpp"
#include "platform/text/Graphemes.hpp"
#include "platform/text/Trim.hpp"

namespace vevu::PeopleRules::detail {

namespace {

// The mention slug of a person whose base slug another person holds too.
std::string qualifiedSlug(const VaultPerson& person, const std::string& base, const std::vector<std::string>& emails) {
    if (!emails.empty()) {
        // Slugged as a whole, so that the local part's dots and pluses become
        // hyphens and the result is a slug that an "@" token can spell.
        std::string qualified = slugify(person.name + "-" + localPart(emails.front()));
        if (!qualified.empty()) return qualified;
    }
    return base + "-" + text::graphemeSuffix(person.id, 4);
}

}  // namespace

std::string localPart(std::string_view address) {
    std::size_t start = 0;
    while (start < address.size()) {
        const std::size_t at = address.find('@', start);
        const std::size_t end = at == std::string_view::npos ? address.size() : at;
        if (end > start) return std::string(address.substr(start, end - start));
        start = end + 1;
    }
    return {};
}

MentionIndex::MentionIndex(const std::vector<VaultPerson>& people) : people_(people) {
    std::vector<std::string> baseSlugs;
    std::vector<std::vector<std::string>> emails;
    baseSlugs.reserve(people.size());
    emails.reserve(people.size());
    for (std::size_t i = 0; i < people.size(); ++i) {
        const VaultPerson& person = people[i];
        emails.push_back(emailValues(person));
        baseSlugs.push_back(slug(person));
        const std::string id = canonicalText(person.id);
        const auto [holder, inserted] = holders_.try_emplace(baseSlugs.back(), SlugHolders{id, false});
        if (!inserted && holder->second.firstId != id) holder->second.severalIds = true;
        byName_.try_emplace(lowerNfc(person.name), i);
        for (const std::string& email : emails.back()) {
            byAddress_.try_emplace(canonicalText(email), i);
            byLocalPart_.try_emplace(canonicalText(localPart(email)), i);
        }
    }
    // Once every base slug is known; the slugs and addresses worked out above
    // serve again here rather than being derived a second time.
    prefixKeys_.reserve(2 * people.size());
    for (std::size_t i = 0; i < people.size(); ++i) {
        const std::string& base = baseSlugs[i];
        const std::string mention = collides(people[i], base) ? qualifiedSlug(people[i], base, emails[i]) : base;
        byMentionSlug_.try_emplace(canonicalText(mention), i);
        byBaseSlug_.try_emplace(canonicalText(base), i);
        prefixKeys_.emplace_back(prefixKey(mention), i);
        if (mention != base) prefixKeys_.emplace_back(prefixKey(base), i);
    }
    std::sort(prefixKeys_.begin(), prefixKeys_.end());
}

bool MentionIndex::collides(const VaultPerson& person, const std::string& baseSlug) const {
    const auto holder = holders_.find(baseSlug);
    if (holder == holders_.end()) return false;
    return holder->second.severalIds || holder->second.firstId != canonicalText(person.id);
}

std::string MentionIndex::mentionSlugOf(const VaultPerson& person) const {
    std::string base = slug(person);
    if (!collides(person, base)) return base;
    return qualifiedSlug(person, base, emailValues(person));
}

std::optional<std::size_t> MentionIndex::firstMatch(std::string_view slug, std::string_view name,
                                                    std::string_view address) const {
    const auto firstHolder = [](const FirstHolders& holders, const std::string& key) -> std::optional<std::size_t> {
        const auto found = holders.find(key);
        if (found == holders.end()) return std::nullopt;
        return found->second;
    };
    // An empty slug or name would match only by accident (a person whose
    // name has no letters), so those passes are skipped for it.
    const std::string slugKey = canonicalText(slug);
    if (!slug.empty()) {
        if (const auto found = firstHolder(byMentionSlug_, slugKey)) return found;
        if (const auto found = firstHolder(byBaseSlug_, slugKey)) return found;
    }
    if (!name.empty()) {
        if (const auto found = firstHolder(byName_, std::string(name))) return found;
    }
    if (const auto found = firstHolder(byAddress_, canonicalText(address))) return found;
    if (!slug.empty()) return firstHolder(byLocalPart_, slugKey);
    return std::nullopt;
}

std::optional<std::size_t> MentionIndex::uniquePrefixMatch(std::string_view slug) const {
    // Only asked once no mention slug equals the token's, so a candidate is
    // a person with a mention or base slug that extends it at a hyphen. A
    // person may hold two keys in the range, so at most three keys are read
    // before a second person shows.
    const std::string stem = prefixKey(std::string(slug) + "-");
    std::optional<std::size_t> found;
    auto key = std::lower_bound(prefixKeys_.begin(), prefixKeys_.end(), stem,
                                [](const auto& entry, const std::string& value) { return entry.first < value; });
    for (; key != prefixKeys_.end() && key->first.starts_with(stem); ++key) {
        if (found && *found != key->second) return std::nullopt;
        found = key->second;
    }
    return found;
}

std::optional<std::size_t> MentionIndex::resolve(std::string_view token) const {
    if (text::isBlank(token, text::TrimSet::spacesAndLineEnds)) return std::nullopt;
    const std::string slug = slugify(token);
    const std::string name = lowerNfc(nameFromMention(token));
    const std::string address = normalizeEmail(token);
    if (const auto match = firstMatch(slug, name, address)) return match;
    if (slug.empty()) return std::nullopt;
    return uniquePrefixMatch(slug);
}

}  // namespace vevu::PeopleRules::detail
