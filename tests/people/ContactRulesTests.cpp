#include <gtest/gtest.h>

#include <string>

#include "people/ContactRules.hpp"
#include "people/LabeledContact.hpp"
#include "people/VaultPerson.hpp"

namespace vevu {
namespace {

struct TextCase {
    std::string input;
    std::string expected;
};

TEST(ContactRules, StripEdgeQuotes) {
    const TextCase cases[] = {
        {"  \u201C'Ann'\u201D  ", "Ann"},
        {"'O'Brien", "O'Brien"},  // no pair; the leading apostrophe goes on its own
        {"Chris'", "Chris"},
        {"\"", ""},
        {"\"\"\"\"\"\"Ann\"\"\"\"\"\"", "Ann"},  // four rounds, then the loose ends
        {"\u2018 Ann \u2019", "Ann"},
        {"\u201CAnn\u201C", "Ann"},            // the same typographic quote at both ends
        {"\u201DAnn\u201C", "Ann"},            // a reversed pair is no pair, but both ends are quotes
        {"'Ann \"B\" Lee'", "Ann \"B\" Lee"},  // inside quotes stay
        {"\"'x", "x"},
        {"  plain  ", "plain"},
    };
    for (const TextCase& c : cases) EXPECT_EQ(PeopleRules::stripEdgeQuotes(c.input), c.expected) << c.input;
}

TEST(ContactRules, UnbalancedQuotesAreRemovedWithoutTrimmingBetween) {
    // Steps 3 and 4 remove loose quotes one by one but do not trim between
    // them; the final trim takes the space that was left inside.
    EXPECT_EQ(PeopleRules::stripEdgeQuotes("' 'Ann"), "'Ann");
}

TEST(ContactRules, AQuoteCarryingAnAccentIsNotAnEdgeQuote) {
    EXPECT_EQ(PeopleRules::stripEdgeQuotes("\"\u0301Ann\"\u0301"), "\"\u0301Ann\"\u0301");
}

TEST(ContactRules, NormalizeEmailAndPersonId) {
    EXPECT_EQ(PeopleRules::normalizeEmail(" \"Ann@Example.COM\" "), "ann@example.com");
    EXPECT_EQ(PeopleRules::normalizeEmail("<Ann@x.io>"), "<ann@x.io>");
    EXPECT_EQ(PeopleRules::personIdForEmail("<Ann@x.io>"), "person-ann@x.io");
    EXPECT_EQ(PeopleRules::personIdForEmail("Jos\u00E9 Q+tag@x.io"), "person-josq+tag@x.io");
    EXPECT_EQ(PeopleRules::personIdForEmail("\u00E9\u00E9"), "person-");
    // Root lower-casing: "İ" becomes "i" and a combining dot, which is dropped.
    EXPECT_EQ(PeopleRules::personIdForEmail("\u0130@x.io"), "person-i@x.io");
}

TEST(ContactRules, LabeledContactIds) {
    const LabeledContact phone = PeopleRules::labeledContact(" +1 (555) 010-99 ", "mobile", std::nullopt);
    EXPECT_EQ(phone.id, "contact-+1555010-99");
    EXPECT_EQ(phone.value, "+1 (555) 010-99");
    EXPECT_EQ(phone.label, "mobile");

    EXPECT_EQ(PeopleRules::labeledContact("!!!", "work", std::nullopt).id, "contact-work");
    EXPECT_EQ(PeopleRules::labeledContact("a@b.c", "work", std::string()).id, "");
    EXPECT_EQ(PeopleRules::labeledContact("a@b.c", "work", std::string("c-1")).id, "c-1");

    // The value keeps its quotes and case; only the id is cleaned.
    const LabeledContact email = PeopleRules::labeledContact("\"Ann\" <Ann@X.io>", "email", std::nullopt);
    EXPECT_EQ(email.value, "\"Ann\" <Ann@X.io>");
    EXPECT_EQ(email.id, "contact-annann@x.io");
}

TEST(VaultPersonInit, TurnsAddressesIntoEmailContacts) {
    const VaultPerson person = VaultPerson::make({
        .id = "person-1",
        .name = "Ann",
        .emails = {"  Ann@X.io ", "ann@x.io", "!!"},
    });
    ASSERT_EQ(person.labeledEmails.size(), 3u);
    EXPECT_EQ(person.labeledEmails[0], (LabeledContact{"contact-ann@x.io", "Ann@X.io", "email"}));
    EXPECT_EQ(person.labeledEmails[1].id, person.labeledEmails[0].id);  // same address, same id
    EXPECT_EQ(person.labeledEmails[2].id, "contact-email");
    EXPECT_EQ(person.source, "manual");
    EXPECT_EQ(person.emails(), (std::vector<std::string>{"Ann@X.io", "ann@x.io", "!!"}));
}

TEST(LabeledContactCoding, RequiresAllThreeTexts) {
    const LabeledContact contact{"contact-a", "a@b.c", "work"};
    EXPECT_EQ(LabeledContact::fromJSON(contact.toJSON()), contact);
    EXPECT_THROW(LabeledContact::fromJSON(JSONValue(JSONObject{{"id", "x"}, {"value", "y"}})), JSONDecodeError);
    EXPECT_THROW(LabeledContact::fromJSON(JSONValue(JSONObject{{"id", 1}, {"value", "y"}, {"label", "z"}})),
                 JSONDecodeError);
    EXPECT_EQ(std::hash<LabeledContact>{}(LabeledContact{"c", "caf\u00E9", "l"}),
              std::hash<LabeledContact>{}(LabeledContact{"c", "cafe\u0301", "l"}));
}

}  // namespace
}  // namespace vevu
