/*
 * Picks a person's usable addresses and recognises machine senders. Both functions first pass the
 * text through normalizeEmail, so capitals and surrounding quotes do not affect the outcome, and
 * neither keeps state between calls.
 */
#include "people/MailboxRules.hpp"

#include <array>
#include <unordered_set>

#include "model/TextEquality.hpp"
#include "people/ContactRules.hpp"
#include "people/TextMatch.hpp"

namespace vevu::PeopleRules {

std::vector<std::string> emailValues(const VaultPerson& person) {
    std::vector<std::string> values;
    std::unordered_set<std::string> seen;
    for (const LabeledContact& contact : person.labeledEmails) {
        std::string value = normalizeEmail(contact.value);
        if (value.find('@') == std::string::npos) continue;
        // The canonical form serves only as the key for spotting duplicates; the list receives the
        // normalised spelling.
        if (!seen.insert(canonicalText(value)).second) continue;
        values.push_back(std::move(value));
    }
    return values;
}

bool isAutomatedMailbox(std::string_view address) {
    const std::string normalized = normalizeEmail(address);
    const std::string_view local = std::string_view(normalized).substr(0, normalized.find('@'));
    if (local.empty()) return false;
    std::string key;
    for (const char c : local) {
        if (c != '-' && c != '_' && c != '.') key.push_back(c);
    }
    static constexpr std::array<std::string_view, 4> kContained{"noreply", "donotreply", "autoreply", "automaticreply"};
    static constexpr std::array<std::string_view, 4> kWhole{"mailerdaemon", "bounce", "bounces", "bounced"};
    for (const std::string_view word : kContained) {
        if (containsCharacters(key, word)) return true;
    }
    // These must be the whole key: "bouncer" is not automated, though it contains "bounce".
    for (const std::string_view word : kWhole) {
        if (textEqual(key, word)) return true;
    }
    return false;
}

}  // namespace vevu::PeopleRules
