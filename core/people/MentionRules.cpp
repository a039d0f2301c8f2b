/*
 * Derives the slug a person is mentioned by, finds the person a token names, and gathers the
 * tokens in a set of texts that name one person. The functions that take the whole people list
 * build a MentionIndex over it for the call, so no result outlives a change to the list.
 * mentionTokens builds one index and uses it both for the person's own slug and for each name
 * parsed from the texts.
 */
#include "people/MentionRules.hpp"

#include <unordered_set>
#include <utility>

#include "model/TextEquality.hpp"
#include "parsing/CaptureParser.hpp"
#include "people/MailboxRules.hpp"
#include "people/MentionIndex.hpp"
#include "people/Slug.hpp"
#include "platform/text/StaticRegex.hpp"
#include "platform/text/Trim.hpp"

namespace vevu::PeopleRules {

namespace {

// Tokens in their order, each once as textEqual tells them apart; the set
// keeps a text with many typed forms of one person from costing a scan of
// the tokens so far per form.
class TokenList {
public:
    bool add(std::string token) {
        // The set holds canonical forms and the list the spelling that came first, so a later
        // equivalent form is dropped.
        if (!seen_.insert(canonicalText(token)).second) return false;
        tokens_.push_back(std::move(token));
        return true;
    }

    [[nodiscard]] std::vector<std::string> take() && { return std::move(tokens_); }

private:
    std::vector<std::string> tokens_;
    std::unordered_set<std::string> seen_;
};

}  // namespace

const text::StaticRegex joiners("[-_]+");

const text::StaticRegex spaces("\\s+");

std::string nameFromMention(std::string_view token) {
    // Joiners go first, since the blanks they leave can stand beside typed ones: "sam- _lee"
    // becomes "sam" and "lee" with three spaces between, and the second pass makes that "sam lee".
    return text::trimSpacesAndLineEnds(spaces.replaceAll(joiners.replaceAll(token, " "), " "));
}

std::string slug(const VaultPerson& person) {
    std::string fromName = slugify(person.name);
    if (!fromName.empty()) return fromName;
    const std::vector<std::string> emails = emailValues(person);
    // The id counts only when there is no address at all. The result can be empty, which
    // mentionTokens checks for.
    return slugify(emails.empty() ? person.id : emails.front());
}

std::string mentionSlug(const VaultPerson& person, const std::vector<VaultPerson>& people) {
    return detail::MentionIndex(people).mentionSlugOf(person);
}

std::optional<VaultPerson> resolveMention(std::string_view token, const std::vector<VaultPerson>& people) {
    const detail::MentionIndex index(people);
    // The index answers with a position in the list it was built from, so it must be applied to
    // that same list.
    if (const auto found = index.resolve(token)) return people[*found];
    return std::nullopt;
}

std::vector<std::string> mentionTokens(const VaultPerson& person, const std::vector<VaultPerson>& people,
                                       const std::vector<std::string>& texts, const time::Calendar& calendar) {
    const detail::MentionIndex index(people);
    TokenList tokens;
    tokens.add("@" + index.mentionSlugOf(person));
    const std::string base = slug(person);
    if (!base.empty()) tokens.add("@" + base);
    for (const std::string& text : texts) {
        if (text::isBlank(text, text::TrimSet::spacesAndLineEnds)) continue;
        const ParsedCapture parsed = CaptureParser::parse(text, calendar, true, true);
        for (const std::string& name : parsed.personNames) {
            const auto found = index.resolve(name);
            // Compares ids rather than addresses in memory, because person may be a copy that is
            // not an element of people.
            if (!found || !textEqual(people[*found].id, person.id)) continue;
            const std::string nameSlug = slugify(name);
            std::string token = "@" + (nameSlug.empty() ? name : nameSlug);
            // A name without a slug keeps its own text, and a blank one would leave a bare "@"
            // that names nobody.
            if (text::trimSpaces(token) == "@") continue;
            tokens.add(std::move(token));
        }
    }
    return std::move(tokens).take();
}

}  // namespace vevu::PeopleRules
