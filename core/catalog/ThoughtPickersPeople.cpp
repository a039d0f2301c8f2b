// The person picker: its rows, creating a person from typed text, and the
// row the Enter key picks.
#include <algorithm>
#include <cmath>

#include "catalog/ReservedMentions.hpp"
#include "catalog/ThoughtPickers.hpp"
#include "model/TextEquality.hpp"
#include "people/MailboxRules.hpp"
#include "people/TextMatch.hpp"
#include "platform/text/Case.hpp"
#include "platform/text/CharacterProperties.hpp"
#include "platform/text/Collation.hpp"
#include "platform/text/Fold.hpp"
#include "platform/text/Graphemes.hpp"
#include "platform/text/Trim.hpp"
#include "platform/text/Utf.hpp"

namespace vevu::ThoughtPickers {
namespace {

// Others shown with an empty query, whatever the limit.
constexpr std::size_t kRecentPeople = 6;

bool personMatches(const VaultPerson& person, std::string_view query) {
    if (text::containsIgnoringCaseAndDiacritics(person.name, query)) return true;
    for (const std::string& email : PeopleRules::emailValues(person)) {
        if (text::containsIgnoringCaseAndDiacritics(email, query)) return true;
    }
    return false;
}

// When the person was last used or changed. A time that is not a number
// counts as the earliest, so sorting stays well defined.
double recency(const VaultPerson& person) {
    // A person never used counts as used at 0, so the time of the last change normally decides.
    const double used = person.lastUsedAt.value_or(0);
    const double changed = person.updatedAt;
    // NaN is tested first because std::max compares with it and its answer would then depend on
    // argument order. If one time is NaN the other is taken; if both are, the result is NaN and
    // becomes negative infinity below.
    const double latest = std::isnan(used) ? changed : std::isnan(changed) ? used : std::max(used, changed);
    return std::isnan(latest) ? -INFINITY : latest;
}

// A letter or a number starts the character.
bool isWordCharacter(std::string_view character) {
    // Taking the front of an empty string is undefined, so empty input leaves early.
    if (character.empty()) return false;
    const char32_t first = text::toUtf32(character).front();
    return text::isAlphabetic(first) || text::isNumeric(first);
}

// The runs of letters and numbers of the text.
std::vector<std::string> words(std::string_view text) {
    std::vector<std::string> found;
    std::string current;
    for (const std::string& character : text::graphemes(text)) {
        if (isWordCharacter(character)) {
            // Whole graphemes are added, so a combining accent stays with its letter and does not
            // split the word.
            current += character;
        } else if (!current.empty()) {
            found.push_back(std::move(current));
            // A moved-from string has an unspecified value, so it is cleared before the next word
            // starts.
            current.clear();
        }
    }
    if (!current.empty()) found.push_back(std::move(current));
    return found;
}

// The query must already be in lowerNfc form, as enterPick passes it, because only the label is
// lowered here.
bool labelStartsWith(std::string_view label, std::string_view query) {
    const std::string lowered = lowerNfc(label);
    // The whole label is tried first so that a query with a space can match: "anna b" starts "Anna
    // Berg" but neither of its words. "be" matches through the word "berg".
    if (hasCharacterPrefix(lowered, query)) return true;
    for (const std::string& word : words(lowered)) {
        if (hasCharacterPrefix(word, query)) return true;
    }
    return false;
}

}  // namespace

std::vector<VaultPerson> peopleRows(std::string_view query, const std::vector<VaultPerson>& people,
                                    const std::vector<std::string>& chosen, std::size_t limit) {
    const std::string q = searchText(query, "@");
    std::vector<VaultPerson> rows;
    if (!q.empty()) {
        for (const VaultPerson& person : people) {
            // Matches keep the order of the people list and the search stops at the limit, so a
            // limit of 0 gives no rows.
            if (rows.size() >= limit) break;
            if (personMatches(person, q)) rows.push_back(person);
        }
        return rows;
    }

    std::unordered_set<std::string> chosenIds;
    for (const std::string& id : chosen) {
        chosenIds.insert(canonicalText(id));
        const auto found = std::find_if(people.begin(), people.end(),
                                        [&id](const VaultPerson& person) { return textEqual(person.id, id); });
        if (found != people.end()) rows.push_back(*found);
    }
    // Pointers into the people list avoid copying everyone just to sort; only the rows shown are
    // copied.
    std::vector<const VaultPerson*> others;
    for (const VaultPerson& person : people) {
        if (!chosenIds.contains(canonicalText(person.id))) others.push_back(&person);
    }
    std::stable_sort(others.begin(), others.end(), [](const VaultPerson* a, const VaultPerson* b) {
        const double ra = recency(*a);
        const double rb = recency(*b);
        // Later times come first, and names decide only between equal times. People equal in both
        // keep their list order, as the sort is stable.
        if (ra != rb) return ra > rb;
        return text::localizedCaseInsensitiveCompare(a->name, b->name) < 0;
    });
    // Chosen rows do not use up this allowance: 2 chosen and 9 others give 8 rows.
    for (std::size_t i = 0; i < others.size() && i < kRecentPeople; ++i) rows.push_back(*others[i]);
    return rows;
}

bool canCreatePerson(std::string_view text, const std::vector<VaultPerson>& people) {
    const std::string typed = searchText(text, "@");
    if (typed.empty() || ReservedMentions::contains(typed)) return false;
    for (const VaultPerson& person : people) {
        // The typed text is already trimmed by searchText, so only the stored name needs it:
        // "@anna" is refused when " Anna " exists.
        if (text::equalsIgnoringCase(text::trimSpaces(person.name), typed)) return false;
    }
    return true;
}

std::optional<std::size_t> enterPick(std::string_view text, const std::vector<EnterRow>& rows) {
    std::string typed = text::trimSpacesAndLineEnds(text);
    const std::string first = text::firstGrapheme(typed);
    // Both signs are a single byte, so dropping one byte removes exactly that character.
    if (first == "@" || first == "#") typed = text::trimSpacesAndLineEnds(std::string_view(typed).substr(1));
    const std::string query = lowerNfc(typed);
    // With only "@" typed nothing is left to match, so Enter picks no row instead of the first
    // one.
    if (query.empty()) return std::nullopt;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // The index counts every row, chosen ones included: with "Anna" on and "Anton" off, "an"
        // gives 1.
        if (!rows[i].on && labelStartsWith(rows[i].label, query)) return i;
    }
    return std::nullopt;
}

}  // namespace vevu::ThoughtPickers
