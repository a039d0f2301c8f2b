// Combining the list-valued fields of merged people: addresses, phones and
// websites are united rather than chosen.
#include <unordered_set>

#include "model/TextEquality.hpp"
#include "people/ContactRules.hpp"
#include "people/MailboxRules.hpp"
#include "people/PersonMerge.hpp"
#include "platform/text/Case.hpp"
#include "platform/text/Trim.hpp"

namespace vevu::PeopleRules {

namespace {

// The value as the merged list keeps it. Only an address that came wrapped
// in quotes is rewritten (unwrapped and lower-cased): an address typed in
// capitals without quotes keeps them, as the user wrote it.
std::string normalForm(std::string_view value) {
    std::string trimmed = text::trimSpacesAndLineEnds(value);
    if (trimmed.find('@') == std::string::npos) return trimmed;
    std::string unquoted = stripEdgeQuotes(trimmed);
    if (textEqual(unquoted, trimmed)) return trimmed;
    return text::lowercased(unquoted);
}

// What two contacts are compared by: the value ignoring case and quotes.
// The set holds it in canonical form, so composed and decomposed spellings
// meet.
std::string keyOf(std::string_view normal) {
    std::string key = normalizeEmail(normal);
    if (key.empty()) key = text::lowercased(text::trimSpacesAndLineEnds(normal));
    return canonicalText(key);
}

}  // namespace

std::vector<LabeledContact> mergedContacts(const std::vector<LabeledContact>& kept,
                                           const std::vector<LabeledContact>& added) {
    std::vector<LabeledContact> result;
    result.reserve(kept.size() + added.size());
    std::unordered_set<std::string> seen;
    for (const LabeledContact& contact : kept) {
        std::string normal = normalForm(contact.value);
        seen.insert(keyOf(normal));
        result.push_back(LabeledContact{.id = contact.id, .value = std::move(normal), .label = contact.label});
    }
    for (const LabeledContact& contact : added) {
        std::string normal = normalForm(contact.value);
        std::string key = keyOf(normal);
        if (key.empty() || isAutomatedMailbox(normal) || seen.contains(key)) continue;
        seen.insert(std::move(key));
        std::string id = contact.id.empty() ? labeledContact(normal, contact.label, std::nullopt).id : contact.id;
        result.push_back(LabeledContact{.id = std::move(id), .value = std::move(normal), .label = contact.label});
    }
    return result;
}

std::vector<std::string> uniqueWebsites(const std::vector<std::string>& websites) {
    std::vector<std::string> unique;
    std::unordered_set<std::string> seen;
    for (const std::string& website : websites) {
        std::string trimmed = text::trimSpacesAndLineEnds(website);
        if (trimmed.empty()) continue;
        if (!seen.insert(canonicalText(text::lowercased(trimmed))).second) continue;
        unique.push_back(std::move(trimmed));
    }
    return unique;
}

}  // namespace vevu::PeopleRules
