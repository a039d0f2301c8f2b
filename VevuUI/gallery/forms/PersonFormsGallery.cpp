// The person fields form, empty and filled in (with a raw birthday and a
// label of the user's own), and the person merge form with and without
// conflicting fields.
#include <memory>

#include "forms/PersonFieldsForm.hpp"
#include "forms/PersonMergeForm.hpp"
#include "gallery/Gallery.hpp"

namespace {

// Only the width is fixed in these samples; the height follows the form's content.
constexpr int sampleWidth = 400;

using vevu::LabeledContact;
using vevu::PersonChange;
using vevu::VaultPerson;

// The form gets the change by move, so each call needs a value of its own; an empty PersonChange
// gives the blank form.
std::unique_ptr<QWidget> fieldsForm(PersonChange change) {
    auto widget = std::make_unique<vevu::PersonFieldsForm>(std::move(change));
    widget->setFixedWidth(sampleWidth);
    return widget;
}

// The two filled samples differ only in the birthday: "1990-05-17" is a full date, while "17 May"
// has no year. The contact ids run on from the emails to the phones, so none occurs twice in the
// form.
PersonChange filledIn(std::string birthday) {
    return {.name = "Ada Lovelace",
            .company = "Analytical Engines & Co",
            .title = "Engineer",
            .birthday = std::move(birthday),
            .notes = "Met at the spring meetup.\nPrefers e-mail.",
            .emails = {{"contact-1", "ada@example.com", "work"}, {"contact-2", "ada.home@example.com", "personal"}},
            .phones = {{"contact-3", "+1 555 555 0142", "mobile"}, {"contact-4", "+1 555 555 0199", "fax"}},
            .websites = {"https://ada.example"}};
}

// Notes are not a parameter here; samples that need them set the field on the person returned.
VaultPerson person(std::string id, std::string name, std::optional<std::string> company,
                   std::vector<std::string> emails) {
    return VaultPerson::make(
        {.id = std::move(id), .name = std::move(name), .company = std::move(company), .emails = std::move(emails)});
}

// keeperId has to be the id of one of the people; both samples keep "p1". Leaving out the
// resolution means that no field has been chosen beforehand.
std::unique_ptr<QWidget> mergeForm(std::vector<VaultPerson> people, std::string keeperId,
                                   vevu::PersonMergeResolution resolution = {}) {
    auto widget =
        std::make_unique<vevu::PersonMergeForm>(std::move(people), std::move(keeperId), std::move(resolution));
    widget->setFixedWidth(sampleWidth);
    return widget;
}

vevu::gallery::Samples personFieldsFormSamples() {
    return {
        {"empty", [] { return fieldsForm({}); }},
        {"filledIn", [] { return fieldsForm(filledIn("1990-05-17")); }},
        {"rawBirthday", [] { return fieldsForm(filledIn("17 May")); }},
    };
}

vevu::gallery::Samples personMergeFormSamples() {
    return {
        {"conflicts",
         [] {
             // Three people give two companies, "Acme" twice and "Engines Ltd" once. The
             // resolution takes the company from "p2", so the selected option differs from the
             // keeper's own value. Only "p1" and "p3" have notes, one short and one long.
             VaultPerson withNotes = person("p3", "ada", "Acme", {});
             withNotes.notes =
                 "A long note that goes on and on about where we met, what we talked about and "
                 "what to bring next time, far longer than three lines of an option.";
             VaultPerson other = person("p1", "Ada Lovelace", "Acme", {"ada@example.com"});
             other.notes = "Short note";
             return mergeForm({other, person("p2", "Ada L.", "Engines Ltd", {"al@example.com"}), withNotes}, "p1",
                              {{vevu::PersonMergeField::company, "p2"}});
         }},
        {"noConflicts",
         [] {
             // The names differ only in the spaces around them, and the second person has neither
             // company nor email, so no field has two competing values.
             return mergeForm({person("p1", "Ada Lovelace", "Acme", {"ada@example.com"}),
                               person("p2", " Ada Lovelace ", std::nullopt, {})},
                              "p1");
         }},
    };
}

const vevu::gallery::Family fieldsFamily("PersonFieldsForm", personFieldsFormSamples);
const vevu::gallery::Family mergeFamily("PersonMergeForm", personMergeFormSamples);

}  // namespace
