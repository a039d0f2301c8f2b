#include "people/MentionIndex.hpp"

#include "model/TextEquality.hpp"
#include "people/ContactRules.hpp"
#include "people/MailboxRules.hpp"
#include "people/MentionRules.hpp"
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
    entries_.reserve(people.size());
    for (const VaultPerson& person : people) {
        Entry entry;
        entry.emails = emailValues(person);
        entry.baseSlug = slug(person);
        entry.lowerName = lowerNfc(person.name);
        const std::string id = canonicalText(person.id);
        const auto [holder, inserted] = holders_.try_emplace(entry.baseSlug, SlugHolders{id, false});
        if (!inserted && holder->second.firstId != id) holder->second.severalIds = true;
        entries_.push_back(std::move(entry));
    }
    // Once every base slug is known; the slugs and addresses worked out above
    // serve again here rather than being derived a second time.
    for (std::size_t i = 0; i < people.size(); ++i) {
        Entry& entry = entries_[i];
        entry.mentionSlug = collides(people[i], entry.baseSlug) ? qualifiedSlug(people[i], entry.baseSlug, entry.emails)
                                                                : entry.baseSlug;
    }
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
    const std::size_t count = entries_.size();
    // An empty slug or name would match only by accident (a person whose
    // name has no letters), so those passes are skipped for it.
    if (!slug.empty()) {
        for (std::size_t i = 0; i < count; ++i) {
            if (textEqual(entries_[i].mentionSlug, slug)) return i;
        }
        for (std::size_t i = 0; i < count; ++i) {
            if (textEqual(entries_[i].baseSlug, slug)) return i;
        }
    }
    if (!name.empty()) {
        for (std::size_t i = 0; i < count; ++i) {
            if (entries_[i].lowerName == name) return i;
        }
    }
    for (std::size_t i = 0; i < count; ++i) {
        for (const std::string& email : entries_[i].emails) {
            if (textEqual(email, address)) return i;
        }
    }
    if (!slug.empty()) {
        for (std::size_t i = 0; i < count; ++i) {
            for (const std::string& email : entries_[i].emails) {
                if (textEqual(localPart(email), slug)) return i;
            }
        }
    }
    return std::nullopt;
}

std::optional<std::size_t> MentionIndex::uniquePrefixMatch(std::string_view slug) const {
    const std::string stem = std::string(slug) + "-";
    std::optional<std::size_t> found;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const Entry& entry = entries_[i];
        const bool candidate = textEqual(entry.mentionSlug, slug) || hasCharacterPrefix(entry.mentionSlug, stem) ||
                               hasCharacterPrefix(entry.baseSlug, stem);
        if (!candidate) continue;
        if (found) return std::nullopt;
        found = i;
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
