/*
 * Turns typed addresses into comparable text and ids through one chain: stripEdgeQuotes feeds
 * normalizeEmail, which feeds identifierValue, on which personIdForEmail and labeledContact build.
 * A change early in the chain therefore alters the ids derived at its end for the same input. No
 * state is kept between calls.
 */
#include "people/ContactRules.hpp"

#include <array>

#include "platform/text/Case.hpp"
#include "platform/text/Graphemes.hpp"
#include "platform/text/Trim.hpp"

namespace vevu::PeopleRules {

namespace {

constexpr std::string_view kLeftDouble = "\u201C";
constexpr std::string_view kRightDouble = "\u201D";
constexpr std::string_view kLeftSingle = "\u2018";
constexpr std::string_view kRightSingle = "\u2019";
constexpr std::array<std::string_view, 6> kEdgeQuotes{"\"", "'", kLeftDouble, kRightDouble, kLeftSingle, kRightSingle};

// One whole character that is an edge quote; a quote carrying a combining
// mark is another character and does not count.
bool isEdgeQuote(std::string_view character) {
    for (const std::string_view quote : kEdgeQuotes) {
        if (character == quote) return true;
    }
    return false;
}

// A reversed pair such as ”Ann“ is no match, but stripEdgeQuotes still drops both ends in its
// unbalanced passes.
bool endsMatch(std::string_view first, std::string_view last) {
    if (first == last && isEdgeQuote(first)) return true;
    return (first == kLeftDouble && last == kRightDouble) || (first == kLeftSingle && last == kRightSingle);
}

// The identifier alphabet: a-z, 0-9 and "@._+-". Every byte of a non-ASCII
// character lies outside it, so filtering bytes removes whole characters.
bool inIdentifierAlphabet(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '@' || c == '.' || c == '_' || c == '+' || c == '-';
}

}  // namespace

std::string stripEdgeQuotes(std::string_view text) {
    std::string s = text::trimSpacesAndLineEnds(text);
    for (int round = 0; round < 4; ++round) {
        // A lone quote would be its own first and last character, and the length below would wrap
        // below zero; the loops after this one erase it.
        if (text::graphemeCount(s) < 2) break;
        const std::string first = text::firstGrapheme(s);
        const std::string last = text::lastGrapheme(s);
        if (!endsMatch(first, last)) break;
        s = text::trimSpacesAndLineEnds(
            std::string_view(s).substr(first.size(), s.size() - first.size() - last.size()));
    }
    while (!s.empty()) {
        const std::string first = text::firstGrapheme(s);
        if (!isEdgeQuote(first)) break;
        s.erase(0, first.size());
    }
    while (!s.empty()) {
        const std::string last = text::lastGrapheme(s);
        if (!isEdgeQuote(last)) break;
        s.erase(s.size() - last.size());
    }
    return text::trimSpacesAndLineEnds(s);
}

std::string normalizeEmail(std::string_view text) { return text::lowercased(stripEdgeQuotes(text)); }

std::string identifierValue(std::string_view text) {
    std::string cleaned;
    for (const char c : normalizeEmail(text)) {
        if (inIdentifierAlphabet(c)) cleaned.push_back(c);
    }
    return cleaned;
}

std::string personIdForEmail(std::string_view address) { return "person-" + identifierValue(address); }

LabeledContact labeledContact(std::string_view value, std::string label, std::optional<std::string> id) {
    std::string contactId;
    if (id) {
        contactId = std::move(*id);
    } else {
        const std::string cleaned = identifierValue(value);
        // Hyphens stay, so "555-0100" and "5550100" get different ids. The label is copied here
        // and moved only in the return below.
        contactId = "contact-" + (cleaned.empty() ? label : cleaned);
    }
    return LabeledContact{
        .id = std::move(contactId),
        .value = text::trimSpacesAndLineEnds(value),
        .label = std::move(label),
    };
}

}  // namespace vevu::PeopleRules
