// What a person's page shows in view mode, as plain values: the contact
// links' addresses and their order, a contact that is no address left out,
// the subtitle and the file count.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Vevu/screens/people/PersonDetails.hpp"

namespace vevu {
namespace {

using person_details::ContactLink;

LabeledContact contact(std::string value, std::string label) {
    // A braced list is evaluated from left to right, so the id is built from value before value is
    // moved away. The order of the fields matters here.
    return LabeledContact{.id = "contact-" + value, .value = std::move(value), .label = std::move(label)};
}

TEST(PersonDetails, PhoneLinksKeepOnlyNumeralsAndPlusSigns) {
    // Text without a numeral is no error to phoneURL: "call me" still gives the bare scheme
    // "tel:". In "ext. 12" the letters, the dot and the space all go and 12 stays.
    const std::vector<std::pair<std::string, std::string>> table{
        {"+1 (555) 123-45.67", "tel:+15551234567"},
        {"0044 20 7946 0958", "tel:00442079460958"},
        {"ext. 12", "tel:12"},
        // Numerals of other scripts are numerals too.
        {"\u0661\u0662\u0663", "tel:\u0661\u0662\u0663"},
        {"call me", "tel:"},
    };
    for (const auto& [number, url] : table) EXPECT_EQ(person_details::phoneURL(number), url) << number;
}

TEST(PersonDetails, WebsitesGetHttpsUnlessTheyNameAScheme) {
    const std::vector<std::pair<std::string, std::string>> table{
        {"example.com", "https://example.com"},       {"www.example.com/about", "https://www.example.com/about"},
        {"http://example.com", "http://example.com"}, {"ftp://files.example.com", "ftp://files.example.com"},
        {"see://anything", "see://anything"},
    };
    for (const auto& [website, url] : table) EXPECT_EQ(person_details::websiteURL(website), url) << website;
}

TEST(PersonDetails, LinksComeInOrderWithTheirLabelsAndThoseThatDoNotParseAreLeftOut) {
    VaultPerson person = VaultPerson::make({.id = "person-ada", .name = "Ada"});
    person.labeledEmails = {contact("ada@example.com", "work"), contact("ada at home", "home"),
                            contact("ada+notes@example.org", "email")};
    person.phones = {contact("+44 20 7946 0958", "mobile")};
    person.websites = {"ada.example", "https://exa mple.com", "ftp://files.example.com"};
    // Each link holds the text as the person has it, its label and the address: the phone keeps
    // its spaces in the text and loses them in the address. Websites are plain strings, so their
    // label is the fixed word "website".
    const std::vector<ContactLink> expected{
        {"ada@example.com", "work", "mailto:ada@example.com"},
        {"ada+notes@example.org", "email", "mailto:ada+notes@example.org"},
        {"+44 20 7946 0958", "mobile", "tel:+442079460958"},
        {"ada.example", "website", "https://ada.example"},
        {"ftp://files.example.com", "website", "ftp://files.example.com"},
    };
    EXPECT_EQ(person_details::contactLinks(person), expected);
}

TEST(PersonDetails, TheSubtitleJoinsTitleAndCompanyThatArePresent) {
    struct Case {
        std::optional<std::string> title;
        std::optional<std::string> company;
        QString subtitle;
    };
    // With neither part present there is no stray comma. QString() also equals an empty string
    // that is not null, so the first row accepts either.
    const std::vector<Case> table{{std::nullopt, std::nullopt, QString()},
                                  {std::nullopt, "Analytical Engines", QStringLiteral("Analytical Engines")},
                                  {"Engineer", std::nullopt, QStringLiteral("Engineer")},
                                  {"Engineer", "Analytical Engines", QStringLiteral("Engineer, Analytical Engines")}};
    for (const Case& c : table) {
        VaultPerson person = VaultPerson::make({.id = "person-ada", .name = "Ada"});
        person.title = c.title;
        person.company = c.company;
        EXPECT_EQ(person_details::subtitle(person), c.subtitle);
    }
}

TEST(PersonDetails, TheFileCountReadsOneFileOrTheNumberOfFiles) {
    // No files means no text at all, not "0 files". The singular is for exactly 1, and 1200 is
    // written without a thousands separator.
    EXPECT_EQ(person_details::fileCount(0), QString());
    EXPECT_EQ(person_details::fileCount(1), QStringLiteral("1 file"));
    EXPECT_EQ(person_details::fileCount(3), QStringLiteral("3 files"));
    EXPECT_EQ(person_details::fileCount(1200), QStringLiteral("1200 files"));
}

}  // namespace
}  // namespace vevu
