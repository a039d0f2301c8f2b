#include "people/MentionRules.hpp"

#include "model/TextEquality.hpp"
#include "parsing/CaptureParser.hpp"
#include "people/MailboxRules.hpp"
#include "people/MentionIndex.hpp"
#include "people/Slug.hpp"
#include "platform/text/StaticRegex.hpp"
#include "platform/text/Trim.hpp"

namespace vevu::PeopleRules {

namespace {

bool listed(const std::vector<std::string>& tokens, std::string_view token) {
    for (const std::string& existing : tokens) {
        if (textEqual(existing, token)) return true;
    }
    return false;
}

}  // namespace

const text::StaticRegex joiners("[-_]+");

const text::StaticRegex spaces("\\s+");

std::string nameFromMention(std::string_view token) {
    return text::trimSpacesAndLineEnds(spaces.replaceAll(joiners.replaceAll(token, " "), " "));
}

std::string slug(const VaultPerson& person) {
    std::string fromName = slugify(person.name);
    if (!fromName.empty()) return fromName;
    const std::vector<std::string> emails = emailValues(person);
    return slugify(emails.empty() ? person.id : emails.front());
}

std::string mentionSlug(const VaultPerson& person, const std::vector<VaultPerson>& people) {
    return detail::MentionIndex(people).mentionSlugOf(person);
}

std::optional<VaultPerson> resolveMention(std::string_view token, const std::vector<VaultPerson>& people) {
    const detail::MentionIndex index(people);
    if (const auto found = index.resolve(token)) return people[*found];
    return std::nullopt;
}

std::vector<std::string> mentionTokens(const VaultPerson& person, const std::vector<VaultPerson>& people,
                                       const std::vector<std::string>& texts, const time::Calendar& calendar) {
    const detail::MentionIndex index(people);
    std::vector<std::string> tokens{"@" + index.mentionSlugOf(person)};
    const std::string base = slug(person);
    if (!base.empty() && !listed(tokens, "@" + base)) tokens.push_back("@" + base);
    for (const std::string& text : texts) {
        if (text::isBlank(text, text::TrimSet::spacesAndLineEnds)) continue;
        const ParsedCapture parsed = CaptureParser::parse(text, calendar, true, true);
        for (const std::string& name : parsed.personNames) {
            const auto found = index.resolve(name);
            if (!found || !textEqual(people[*found].id, person.id)) continue;
            const std::string nameSlug = slugify(name);
            std::string token = "@" + (nameSlug.empty() ? name : nameSlug);
            if (text::trimSpaces(token) == "@" || listed(tokens, token)) continue;
            tokens.push_back(std::move(token));
        }
    }
    return tokens;
}

}  // namespace vevu::PeopleRules
