/*
 * Carries a person's editable fields to the editor and back. from turns absent texts into empty
 * ones, and applied starts from the stored person, cleans each edited field and writes it over the
 * copy. The two belong together: an empty text from the first becomes absent again in the second.
 */
#include "people/PersonChange.hpp"

#include <optional>

#include "model/RowFields.hpp"
#include "platform/text/Trim.hpp"

namespace vevu {

namespace {

std::vector<LabeledContact> cleanedContacts(const std::vector<LabeledContact>& contacts) {
    std::vector<LabeledContact> cleaned;
    cleaned.reserve(contacts.size());
    for (const LabeledContact& contact : contacts) {
        std::string value = text::trimSpacesAndLineEnds(contact.value);
        // Tested after trimming, so a value of spaces alone drops the whole contact, its id and
        // label included.
        if (value.empty()) continue;
        cleaned.push_back(LabeledContact{.id = contact.id, .value = std::move(value), .label = contact.label});
    }
    return cleaned;
}

std::vector<std::string> cleanedWebsites(const std::vector<std::string>& websites) {
    std::vector<std::string> cleaned;
    cleaned.reserve(websites.size());
    for (const std::string& website : websites) {
        // A blank website yields no value and is skipped; repeats stay, as nothing here compares
        // the entries.
        if (std::optional<std::string> value = text::trimmedOrNil(website)) cleaned.push_back(std::move(*value));
    }
    return cleaned;
}

}  // namespace

PersonChange PersonChange::from(const VaultPerson& person) {
    return PersonChange{
        .name = person.name,
        .company = person.company.value_or(""),
        .title = person.title.value_or(""),
        .birthday = person.birthday.value_or(""),
        .notes = person.notes.value_or(""),
        .emails = person.labeledEmails,
        .phones = person.phones,
        .websites = person.websites,
    };
}

VaultPerson PersonChange::applied(const VaultPerson& person, double now) const {
    VaultPerson updated = person;
    // The name is assigned only when something is left after trimming. The optional fields below
    // are assigned either way, so "  " clears a company but leaves the name as it was.
    if (std::optional<std::string> newName = text::trimmedOrNil(name)) updated.name = std::move(*newName);
    updated.company = text::trimmedOrNil(company);
    updated.title = text::trimmedOrNil(title);
    updated.birthday = text::trimmedOrNil(birthday);
    updated.notes = text::trimmedOrNil(notes);
    // The lists replace the stored ones whole, so a contact missing from the change is removed
    // from the person.
    updated.labeledEmails = cleanedContacts(emails);
    updated.phones = cleanedContacts(phones);
    updated.websites = cleanedWebsites(websites);
    // Stamped even when no field differs; a caller that wants to skip such a write has to compare
    // first.
    updated.updatedAt = now;
    return updated;
}

bool operator==(const PersonChange& a, const PersonChange& b) {
    using rowfields::same;
    return same(a.name, b.name) && same(a.company, b.company) && same(a.title, b.title) &&
           same(a.birthday, b.birthday) && same(a.notes, b.notes) && a.emails == b.emails && a.phones == b.phones &&
           same(a.websites, b.websites);
}

}  // namespace vevu
