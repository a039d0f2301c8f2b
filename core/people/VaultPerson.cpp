/*
 * Builds a person from plain field values, gives its addresses back as plain texts and compares
 * two people. Addresses go in as texts and are held as labelled contacts, which is also how
 * equality sees them. Reading them back trims and drops blanks, so the texts that come out may
 * differ from those put in.
 */
#include "people/VaultPerson.hpp"

#include "model/RowFields.hpp"
#include "people/ContactRules.hpp"
#include "platform/text/Trim.hpp"

namespace vevu {

// Takes its argument by value, so the moves below empty this function's own copy. Nothing is
// checked: an empty name passes through.
VaultPerson VaultPerson::make(Init init) {
    VaultPerson person;
    person.id = std::move(init.id);
    person.name = std::move(init.name);
    person.company = std::move(init.company);
    person.title = std::move(init.title);
    person.labeledEmails.reserve(init.emails.size());
    for (const std::string& email : init.emails) {
        person.labeledEmails.push_back(
            PeopleRules::labeledContact(email, std::string(LabeledContact::defaultEmailLabel), std::nullopt));
    }
    person.phones = std::move(init.phones);
    person.websites = std::move(init.websites);
    person.birthday = std::move(init.birthday);
    person.notes = std::move(init.notes);
    person.avatar = std::move(init.avatar);
    person.files = std::move(init.files);
    person.source = std::move(init.source);
    person.lastUsedAt = init.lastUsedAt;
    person.createdAt = init.createdAt;
    person.updatedAt = init.updatedAt;
    return person;
}

std::vector<std::string> VaultPerson::emails() const {
    std::vector<std::string> values;
    values.reserve(labeledEmails.size());
    for (const LabeledContact& contact : labeledEmails) {
        // Trims a copy and leaves the contact alone. Since blank values are skipped, positions in
        // the result need not match those in labeledEmails.
        std::string value = text::trimSpacesAndLineEnds(contact.value);
        if (!value.empty()) values.push_back(std::move(value));
    }
    return values;
}

bool operator==(const VaultPerson& a, const VaultPerson& b) {
    using rowfields::same;
    // A field added to the person must be added here too, or a change to it goes unnoticed. The
    // order within lists counts.
    return same(a.id, b.id) && same(a.name, b.name) && same(a.company, b.company) && same(a.title, b.title) &&
           a.labeledEmails == b.labeledEmails && a.phones == b.phones && same(a.websites, b.websites) &&
           same(a.birthday, b.birthday) && same(a.notes, b.notes) && a.avatar == b.avatar && a.files == b.files &&
           same(a.source, b.source) && same(a.lastUsedAt, b.lastUsedAt) && a.createdAt == b.createdAt &&
           a.updatedAt == b.updatedAt;
}

}  // namespace vevu
