/*
 * Checks the round trip of an edit: a stored person is copied into a change, the change is altered
 * as an editor would, and applying it to the person gives an updated copy. Cleaning happens only
 * on the way back, so the copy holds texts as stored while the applied person holds trimmed ones.
 * Absent texts travel as empty strings and become absent again. Fields outside the change come
 * from the person passed to applied(), and its last argument becomes the update stamp.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PeopleTestSupport.hpp"
#include "people/PersonChange.hpp"

namespace vevu {
namespace {

// The optional texts, the lists and the picture are filled, so a field lost in a copy shows up in
// a comparison. The three times differ by 250 ms steps, which reveals one stamp taken for another.
VaultPerson storedPerson() {
    VaultPerson person = VaultPerson::make({
        .id = "person-1",
        .name = "Ann Lee",
        .company = "Acme",
        .title = "Chief",
        .emails = {"ann@acme.io"},
        .phones = {{"contact-+1555", "+1 555", "work"}},
        .websites = {"https://ann.io"},
        .birthday = "1990-05-04",
        .notes = "Likes tea",
        .source = "import",
        .lastUsedAt = 1700000000500.0,
        .createdAt = 1700000000000.0,
        .updatedAt = 1700000000250.0,
    });
    person.avatar = PersonFile{.id = "pfile-photo", .kind = AttachmentKind::image, .filename = "me.jpg"};
    person.files = {PersonFile{.id = "pfile-cv", .filename = "cv.pdf"}};
    return person;
}

TEST(PersonChange, FromAPersonWithoutOptionalTextsHoldsEmptyTexts) {
    const VaultPerson bare = fixtures::people::personNamed("person-2", " Bo ", {"bo@x.io"});
    const PersonChange change = PersonChange::from(bare);
    EXPECT_EQ(change.name, " Bo ");  // as stored, not trimmed
    EXPECT_EQ(change.company, "");
    EXPECT_EQ(change.title, "");
    EXPECT_EQ(change.birthday, "");
    EXPECT_EQ(change.notes, "");
    // Emails are compared as labelled contacts, so ids and labels must be copied along with the
    // addresses.
    EXPECT_EQ(change.emails, bare.labeledEmails);
    EXPECT_TRUE(change.phones.empty());
    EXPECT_TRUE(change.websites.empty());
    EXPECT_EQ(PersonChange::from(bare), PersonChange::from(bare));
}

TEST(PersonChange, FromAPersonCopiesEveryEditableField) {
    const VaultPerson person = storedPerson();
    const PersonChange change = PersonChange::from(person);
    const PersonChange expected{
        .name = "Ann Lee",
        .company = "Acme",
        .title = "Chief",
        .birthday = "1990-05-04",
        .notes = "Likes tea",
        .emails = person.labeledEmails,
        .phones = person.phones,
        .websites = {"https://ann.io"},
    };
    EXPECT_EQ(change, expected);
}

TEST(PersonChange, EqualityComparesTextsByCanonicalEquivalence) {
    // The two names differ in bytes, one using U+00EB and the other "e" followed by U+0308, so a
    // plain byte comparison would call them different.
    PersonChange composed{.name = "Zo\u00eb"};
    PersonChange decomposed{.name = "Zoe\u0308"};
    EXPECT_EQ(composed, decomposed);
    // A single extra website is enough to make the changes differ, so equality covers the lists as
    // well as the texts.
    decomposed.websites = {"x"};
    EXPECT_NE(composed, decomposed);
}

// The stored texts have no blanks at their edges, so trimming alters nothing and only updatedAt
// moves, from 1700000000250 to 1800000000000.
TEST(PersonChange, AppliedUnchangedKeepsThePersonButStampsIt) {
    const VaultPerson person = storedPerson();
    VaultPerson expected = person;
    expected.updatedAt = 1800000000000.0;
    EXPECT_EQ(PersonChange::from(person).applied(person, 1800000000000.0), expected);
}

TEST(PersonChange, AppliedTrimsTextsAndClearsBlankOnes) {
    struct Case {
        std::string typed;
        std::optional<std::string> stored;
    };
    // An empty stored value means the field is absent, not an empty string. The line separator
    // U+2028 counts as a blank just like a tab or a newline.
    const std::vector<Case> cases = {
        {"  Globex \n", "Globex"},
        {"", std::nullopt},
        {" \t\n\u2028", std::nullopt},
        {"\u00a0Initech\u3000", "Initech"},  // no-break and ideographic spaces are blanks too
    };
    const VaultPerson person = storedPerson();
    for (const Case& c : cases) {
        PersonChange change = PersonChange::from(person);
        change.company = c.typed;
        change.title = c.typed;
        change.birthday = c.typed;
        change.notes = c.typed;
        const VaultPerson updated = change.applied(person, 1);
        EXPECT_EQ(updated.company, c.stored) << c.typed;
        EXPECT_EQ(updated.title, c.stored) << c.typed;
        EXPECT_EQ(updated.birthday, c.stored) << c.typed;
        EXPECT_EQ(updated.notes, c.stored) << c.typed;
    }
}

// A person's name is not optional, so a blank one cannot clear it as it does for company or title;
// the stored name is the fallback.
TEST(PersonChange, AppliedNameIsTrimmedAndABlankOneKeepsTheStoredName) {
    const VaultPerson person = storedPerson();
    PersonChange change = PersonChange::from(person);
    change.name = "  Ann Marie Lee\n";
    EXPECT_EQ(change.applied(person, 1).name, "Ann Marie Lee");
    change.name = " \n ";
    EXPECT_EQ(change.applied(person, 1).name, "Ann Lee");
    change.name = "";
    EXPECT_EQ(change.applied(person, 1).name, "Ann Lee");
}

// A contact whose value trims to nothing goes away together with its id and label, and the rest
// keep their order. An empty id stays empty here, unlike in a merge, where one is made.
TEST(PersonChange, AppliedContactsDropBlankValuesAndKeepIdsAndLabels) {
    const VaultPerson person = storedPerson();
    PersonChange change = PersonChange::from(person);
    change.emails = {
        {"contact-a", "  Ann@Acme.IO ", "work"},
        {"contact-blank", "   ", "email"},
        {"", "new@x.io", "Custom label"},
    };
    change.phones = {{"contact-p", "\t", "mobile"}, {"contact-q", " +1 (555) 010 ", "home"}};
    change.websites = {" https://a.io ", "", "  ", "b.io"};
    const VaultPerson updated = change.applied(person, 1);
    const std::vector<LabeledContact> emails = {
        {"contact-a", "Ann@Acme.IO", "work"},  // trimmed only: no lower-casing, no new id
        {"", "new@x.io", "Custom label"},
    };
    EXPECT_EQ(updated.labeledEmails, emails);
    EXPECT_EQ(updated.phones, (std::vector<LabeledContact>{{"contact-q", "+1 (555) 010", "home"}}));
    EXPECT_EQ(updated.websites, (std::vector<std::string>{"https://a.io", "b.io"}));
}

TEST(PersonChange, AppliedKeepsWhatTheEditorDoesNotTouch) {
    const VaultPerson person = storedPerson();
    // This change is not copied from the person, so its other texts are empty and its lists have
    // no entries. Applying it therefore clears those fields instead of leaving them alone.
    const PersonChange change{.name = "Someone Else"};
    const VaultPerson updated = change.applied(person, 1800000000000.0);
    EXPECT_EQ(updated.id, person.id);
    EXPECT_EQ(updated.avatar, person.avatar);
    EXPECT_EQ(updated.files, person.files);
    EXPECT_EQ(updated.source, "import");
    EXPECT_EQ(updated.lastUsedAt, person.lastUsedAt);
    EXPECT_EQ(updated.createdAt, person.createdAt);
    EXPECT_EQ(updated.updatedAt, 1800000000000.0);
    // An empty change empties the lists and clears the texts.
    EXPECT_TRUE(updated.labeledEmails.empty());
    EXPECT_TRUE(updated.phones.empty());
    EXPECT_TRUE(updated.websites.empty());
    EXPECT_FALSE(updated.company);
}

}  // namespace
}  // namespace vevu
