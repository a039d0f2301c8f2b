/*
 * Checks how several copies of one person become a single one. Conflicts are worked out first: the
 * fields where people hold differing values, each with its choices. The answers form a resolution,
 * a map from field to person id, which mergeSource() uses to pick the person who supplies a field.
 * The merge then builds on the keeper, takes single values that way, combines files, contacts and
 * websites from everyone, and cleans the result. The contact and website rules are also tested
 * alone, since they decide what counts as a repeat.
 */
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "PeopleTestSupport.hpp"
#include "people/PersonMerge.hpp"

namespace vevu {
namespace {

using Choice = PersonMergeConflict::Choice;

using fixtures::people::personNamed;

// Also used for ordinary files such as "a.pdf", which therefore carry the image kind too. That
// does no harm here, because the tests tell pictures and files apart by id.
PersonFile photo(std::string id, std::string filename = "photo.jpg") {
    return PersonFile{.id = std::move(id),
                      .kind = AttachmentKind::image,
                      .mimeType = "image/jpeg",
                      .filename = std::move(filename),
                      .size = 10};
}

// Keeps order and repeats, so one comparison checks the sequence of the merged files as well as
// the absence of duplicates.
std::vector<std::string> fileIds(const VaultPerson& p) {
    std::vector<std::string> ids;
    for (const PersonFile& file : p.files) ids.push_back(file.id);
    return ids;
}

TEST(PersonMergeField, RawValuesLabelsAndOrder) {
    struct Case {
        PersonMergeField field;
        const char* raw;
        const char* label;
    };
    const std::vector<Case> cases = {
        {PersonMergeField::name, "name", "Name"},
        {PersonMergeField::company, "company", "Company"},
        {PersonMergeField::title, "title", "Title"},
        {PersonMergeField::birthday, "birthday", "Birthday"},
        {PersonMergeField::notes, "notes", "General notes"},
        {PersonMergeField::avatar, "avatar", "Photo"},
    };
    // The loop below indexes both lists by the same counter, so a difference in length has to end
    // the test here.
    ASSERT_EQ(allPersonMergeFields.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(allPersonMergeFields[i], cases[i].field);
        EXPECT_EQ(rawValue(cases[i].field), cases[i].raw);
        EXPECT_EQ(label(cases[i].field), cases[i].label);
        EXPECT_EQ(personMergeFieldFromRawValue(cases[i].raw), cases[i].field);
    }
    // Raw values match exactly: capitals, a trailing blank or the label's word "photo" in place of
    // "avatar" are not accepted, nor is a person field outside the merge list such as "emails".
    for (const char* other : {"Name", "photo", "", "emails", "name "}) {
        EXPECT_FALSE(personMergeFieldFromRawValue(other)) << other;
    }
}

// ---------------------------------------------------------------------------
// Conflicts

TEST(PersonMergeConflicts, TextValuesAreComparedTrimmedAndCaseSensitively) {
    VaultPerson keeper = personNamed("k", "Ann");
    VaultPerson source = personNamed("s", "Ann");
    keeper.company = "Acme";
    source.company = " Acme\n";
    EXPECT_TRUE(PeopleRules::conflicts(keeper, {source}).empty());

    // Only edge blanks are ignored when values are compared, so a difference in capitals is a
    // conflict that someone has to settle.
    source.company = "ACME";
    // A conflict pairs each holder's id with its value, the keeper first.
    const std::vector<PersonMergeConflict> expected = {
        {PersonMergeField::company, {{"k", "Acme"}, {"s", "ACME"}}},
    };
    EXPECT_EQ(PeopleRules::conflicts(keeper, {source}), expected);
}

// The names are built from different code points but are the same text, so a conflict would offer
// the same name twice.
TEST(PersonMergeConflicts, CanonicallyEquivalentValuesAgree) {
    VaultPerson keeper = personNamed("k", "Zo\u00eb");
    const VaultPerson source = personNamed("s", "Zoe\u0308");
    EXPECT_TRUE(PeopleRules::conflicts(keeper, {source}).empty());
}

// Two differing values make the conflict, but once it exists the agreeing holders are listed too:
// "s2" appears with the trimmed "Chief" next to the keeper's. "s3" holds only blanks and counts as
// having no title.
TEST(PersonMergeConflicts, EveryHolderIsListedAndBlankValuesAreNot) {
    VaultPerson keeper = personNamed("k", "Ann");
    VaultPerson first = personNamed("s1", "Ann");
    VaultPerson second = personNamed("s2", "Ann");
    VaultPerson blank = personNamed("s3", "Ann");
    keeper.title = "Chief";
    first.title = "Boss";
    second.title = " Chief ";
    blank.title = "  ";
    const std::vector<PersonMergeConflict> expected = {
        {PersonMergeField::title, {{"k", "Chief"}, {"s1", "Boss"}, {"s2", "Chief"}}},
    };
    EXPECT_EQ(PeopleRules::conflicts(keeper, {first, second, blank}), expected);
}

TEST(PersonMergeConflicts, FieldsComeInTheirOrderAndPhotoLast) {
    // Values are set here in another order than the one expected, so the result has to follow the
    // field list: name, birthday, notes and then the photo.
    VaultPerson keeper = personNamed("k", "Ann");
    VaultPerson source = personNamed("s", "Anne");
    keeper.notes = "a";
    source.notes = "b";
    keeper.birthday = "1990-01-01";
    source.birthday = "1991-01-01";
    keeper.company = "Solo";  // only one holder: no conflict
    // Photos are not compared with each other. Two people each having one is enough for a
    // conflict, and the choice shows a text to tell them apart.
    keeper.avatar = photo("pfile-1", "ann.jpg");
    source.avatar = photo("pfile-1", "");  // the same picture still conflicts
    const std::vector<PersonMergeConflict> expected = {
        {PersonMergeField::name, {{"k", "Ann"}, {"s", "Anne"}}},
        {PersonMergeField::birthday, {{"k", "1990-01-01"}, {"s", "1991-01-01"}}},
        {PersonMergeField::notes, {{"k", "a"}, {"s", "b"}}},
        {PersonMergeField::avatar, {{"k", "ann.jpg"}, {"s", "Anne"}}},  // no file name: the person's name
    };
    EXPECT_EQ(PeopleRules::conflicts(keeper, {source}), expected);
}

TEST(PersonMergeConflicts, NoSourcesOrOnePhotoGiveNone) {
    VaultPerson keeper = personNamed("k", "Ann");
    keeper.company = "Acme";
    keeper.avatar = photo("pfile-1");
    // Without sources the keeper is the only holder, so nothing can disagree; in the next call the
    // source has the same name and neither a company nor a photo.
    EXPECT_TRUE(PeopleRules::conflicts(keeper, {}).empty());
    EXPECT_TRUE(PeopleRules::conflicts(keeper, {personNamed("s", "Ann")}).empty());
}

// ---------------------------------------------------------------------------
// Merge source

TEST(PersonMergeSource, ResolutionThenSingleHolderThenKeeper) {
    VaultPerson keeper = personNamed("k", "Ann");
    VaultPerson first = personNamed("s1", "Ann");
    VaultPerson second = personNamed("s2", "Ann");
    first.company = "Acme";
    // The list holds copies made at this point. Later edits to the named people do not reach it,
    // which is why the call with a second company builds a new list.
    const std::vector<VaultPerson> all = {keeper, first, second};
    struct Case {
        PersonMergeResolution resolution;
        const char* expected;
    };
    // The order of the rules is: a person named for this very field, then the only one who holds a
    // value, then the keeper. An id that matches no one goes straight to the keeper and skips the
    // only-holder rule, hence "k" and not "s1" in the third case.
    const std::vector<Case> cases = {
        {{}, "s1"},                                      // the only holder
        {{{PersonMergeField::company, "s2"}}, "s2"},     // chosen, even without a value
        {{{PersonMergeField::company, "nobody"}}, "k"},  // unknown id: the keeper
        {{{PersonMergeField::title, "s2"}}, "s1"},       // another field's entry does not count
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PeopleRules::mergeSource(PersonMergeField::company, c.resolution, all, keeper).id, c.expected);
    }
    // Now "s1" holds Acme and "s2" holds Globex. With two holders and no choice the keeper is
    // picked, although it has no company itself.
    second.company = "Globex";
    EXPECT_EQ(PeopleRules::mergeSource(PersonMergeField::company, {}, {keeper, first, second}, keeper).id, "k");
    // No one in the list has a title, so there is no single holder and the keeper is the answer.
    EXPECT_EQ(PeopleRules::mergeSource(PersonMergeField::title, {}, all, keeper).id, "k");
}

// Ids need not be unique in the list, and the search runs from the front, so "First" wins over
// "Second".
TEST(PersonMergeSource, ARepeatedIdPicksItsFirstHolder) {
    const VaultPerson keeper = personNamed("k", "Ann");
    VaultPerson a = personNamed("dup", "First");
    VaultPerson b = personNamed("dup", "Second");
    const VaultPerson chosen =
        PeopleRules::mergeSource(PersonMergeField::name, {{PersonMergeField::name, "dup"}}, {keeper, a, b}, keeper);
    EXPECT_EQ(chosen.name, "First");
}

// ---------------------------------------------------------------------------
// Merge

TEST(PersonMerge, UnresolvedFieldsTakeTheOnlyHolderOrTheKeeper) {
    VaultPerson keeper = personNamed("k", "Ann");
    VaultPerson source = personNamed("s", "Ann B");
    // The source alone has a company, so its value is taken and trimmed. Both have a title, so the
    // keeper's stays. The source's notes are only blanks, which makes it no holder, and the field
    // ends up absent.
    source.company = "  Acme ";
    keeper.title = "Chief";
    source.title = "Boss";
    source.notes = "  ";
    const VaultPerson merged = PeopleRules::merge(keeper, {source}, {}, 5);
    EXPECT_EQ(merged.name, "Ann");
    EXPECT_EQ(merged.company, "Acme");
    EXPECT_EQ(merged.title, "Chief");
    EXPECT_FALSE(merged.notes);
    EXPECT_FALSE(merged.birthday);
}

// A choice names a person and not a value. Picking "s" for the company therefore removes "Acme",
// because "s" has none, while the chosen birthday is taken without its edge blanks.
TEST(PersonMerge, ResolutionPicksValuesAndAChosenBlankClearsTheField) {
    VaultPerson keeper = personNamed("k", "Ann");
    VaultPerson source = personNamed("s", "Annie");
    keeper.company = "Acme";
    keeper.birthday = "1990-05-04";
    source.birthday = "  1990-05-05 ";
    const PersonMergeResolution resolution = {
        {PersonMergeField::name, "s"},
        {PersonMergeField::company, "s"},
        {PersonMergeField::birthday, "s"},
    };
    const VaultPerson merged = PeopleRules::merge(keeper, {source}, resolution, 5);
    EXPECT_EQ(merged.name, "Annie");
    EXPECT_FALSE(merged.company);
    EXPECT_EQ(merged.birthday, "1990-05-05");
}

TEST(PersonMerge, NamesLoseTheirEdgeQuotes) {
    struct Case {
        const char* keeperName;
        const char* sourceName;
        const char* merged;
    };
    // Cleaning strips quotes and blanks together from both ends, so the second name shrinks to
    // nothing. The fallbacks then run from the cleaned source name to the cleaned keeper name and
    // at last to the keeper's name as stored, so a name of mere quotes never leaves the merged one
    // empty.
    const std::vector<Case> cases = {
        {"Ann", "\u201cAnnie Lee\u201d", "Annie Lee"},
        {"Ann", " \"' \" ", "Ann"},          // only quotes: the keeper's name
        {"'Ann'", "\"\"", "Ann"},            // the keeper's name is cleaned too
        {"\"'\"", "\u2018\u2019", "\"'\""},  // both only quotes: the keeper's as it was
    };
    for (const Case& c : cases) {
        // The source is chosen each time, so a keeper's name in the result can come only from the
        // fallback.
        const VaultPerson merged = PeopleRules::merge(personNamed("k", c.keeperName), {personNamed("s", c.sourceName)},
                                                      {{PersonMergeField::name, "s"}}, 5);
        EXPECT_EQ(merged.name, c.merged) << c.sourceName;
    }
}

// The file list is built person by person, keeper first, with each photo ahead of that person's
// files. The photo that was chosen and ids already seen are skipped. Without a choice the walk is
// kp (chosen), a, shared, 1p, shared (seen), b, a (seen), c, which leaves a, shared, 1p, b, c.
TEST(PersonMerge, PhotoChoiceAndFiles) {
    VaultPerson keeper = personNamed("k", "Ann");
    VaultPerson first = personNamed("s1", "Ann");
    VaultPerson second = personNamed("s2", "Ann");
    keeper.avatar = photo("pfile-kp");
    keeper.files = {photo("pfile-a", "a.pdf"), photo("pfile-shared", "s.pdf")};
    first.avatar = photo("pfile-1p");
    first.files = {photo("pfile-shared", "s.pdf"), photo("pfile-b", "b.pdf")};
    second.files = {photo("pfile-a", "a.pdf"), photo("pfile-c", "c.pdf")};

    struct Case {
        PersonMergeResolution resolution;
        std::optional<std::string> avatar;
        std::vector<std::string> files;
    };
    const std::vector<Case> cases = {
        // Two photos and no choice: the keeper's stays, the other becomes a file.
        {{}, "pfile-kp", {"pfile-a", "pfile-shared", "pfile-1p", "pfile-b", "pfile-c"}},
        {{{PersonMergeField::avatar, "s1"}}, "pfile-1p", {"pfile-kp", "pfile-a", "pfile-shared", "pfile-b", "pfile-c"}},
        // A person without a photo chosen: no photo, both pictures kept as files.
        {{{PersonMergeField::avatar, "s2"}},
         std::nullopt,
         {"pfile-kp", "pfile-a", "pfile-shared", "pfile-1p", "pfile-b", "pfile-c"}},
    };
    for (const Case& c : cases) {
        const VaultPerson merged = PeopleRules::merge(keeper, {first, second}, c.resolution, 5);
        // The test has to stop on a mismatch, because the block below dereferences the merged
        // avatar whenever one is expected.
        ASSERT_EQ(merged.avatar.has_value(), c.avatar.has_value());
        if (c.avatar) {
            EXPECT_EQ(merged.avatar->id, *c.avatar);
        }
        EXPECT_EQ(fileIds(merged), c.files);
    }
}

// The source is the only holder of a photo, so it supplies the avatar without a choice. The id
// then taken as the avatar must not come back through that person's own file list.
TEST(PersonMerge, TheOnlyPhotoIsTakenAndNotRepeatedAmongFiles) {
    VaultPerson keeper = personNamed("k", "Ann");
    VaultPerson source = personNamed("s", "Ann");
    source.avatar = photo("pfile-p");
    source.files = {photo("pfile-p")};  // the same picture also listed as a file
    const VaultPerson merged = PeopleRules::merge(keeper, {source}, {}, 5);
    ASSERT_TRUE(merged.avatar);
    EXPECT_EQ(merged.avatar->id, "pfile-p");
    EXPECT_TRUE(merged.files.empty());
}

TEST(PersonMerge, AddressesPhonesAndWebsitesAreCombined) {
    VaultPerson keeper = personNamed("k", "Ann");
    keeper.labeledEmails = {
        {"contact-1", " \"Ann@Acme.io\" ", "work"},
        {"contact-2", "ANN@home.io", "personal"},
        {"contact-3", "noreply@acme.io", "other"},
    };
    keeper.phones = {{"contact-p", "+1 555 0100", "mobile"}};
    keeper.websites = {"Example.com", "https://ann.io"};
    VaultPerson source = personNamed("s", "Ann");
    source.labeledEmails = {
        {"x1", "ann@acme.io", "email"},       // same as the keeper's quoted one
        {"x2", "'ann@home.io'", "email"},     // same in quotes and other capitals
        {"x3", "No-Reply@shop.io", "email"},  // automated: never taken over
        {"", "  Bo@Else.io ", "work"},        // no id: one is made
        {"x5", "   ", "email"},               // blank
    };
    // The first phone trims to the keeper's number and is dropped along with its "work" label. The
    // website " example.com " likewise repeats "Example.com", and the keeper's spelling remains.
    source.phones = {{"q1", " +1 555 0100 ", "work"}, {"q2", "+44 20 7946", "home"}};
    source.websites = {" example.com ", "", "https://BO.io"};

    const VaultPerson merged = PeopleRules::merge(keeper, {source}, {}, 5);
    const std::vector<LabeledContact> emails = {
        {"contact-1", "ann@acme.io", "work"},      // a quoted address is unwrapped and lower-cased
        {"contact-2", "ANN@home.io", "personal"},  // capitals without quotes stay
        {"contact-3", "noreply@acme.io", "other"},
        {"contact-bo@else.io", "Bo@Else.io", "work"},
    };
    EXPECT_EQ(merged.labeledEmails, emails);
    const std::vector<LabeledContact> phones = {
        {"contact-p", "+1 555 0100", "mobile"},
        {"q2", "+44 20 7946", "home"},
    };
    EXPECT_EQ(merged.phones, phones);
    EXPECT_EQ(merged.websites, (std::vector<std::string>{"Example.com", "https://ann.io", "https://BO.io"}));
}

TEST(PersonMerge, SourceLastUseAndStamps) {
    VaultPerson keeper = personNamed("k", "Ann");
    keeper.source = "calendar";
    keeper.createdAt = 100;
    keeper.updatedAt = 200;
    VaultPerson first = personNamed("s1", "Ann");
    VaultPerson second = personNamed("s2", "Ann");
    first.source = "email";
    second.source = "manual";

    struct Case {
        std::optional<double> keeperUse, firstUse, secondUse;
        std::optional<double> merged;
    };
    // The latest use wins, but only positive finite numbers take part. Zero and -5 therefore leave
    // the field absent, and infinity and NaN lose to 5 instead of spoiling the comparison.
    const std::vector<Case> cases = {
        {std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {0.0, -5.0, std::nullopt, std::nullopt},
        {10.0, 30.0, 20.0, 30.0},
        {std::nullopt, std::nullopt, 7.0, 7.0},
        {5.0, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(), 5.0},
    };
    for (const Case& c : cases) {
        keeper.lastUsedAt = c.keeperUse;
        first.lastUsedAt = c.firstUse;
        second.lastUsedAt = c.secondUse;
        const VaultPerson merged = PeopleRules::merge(keeper, {first, second}, {}, 999);
        EXPECT_EQ(merged.lastUsedAt, c.merged);
        // One "manual" among the people outranks the keeper's "calendar", even when it comes from
        // the last source.
        EXPECT_EQ(merged.source, "manual");
        EXPECT_EQ(merged.id, "k");
        EXPECT_EQ(merged.createdAt, 100);
        EXPECT_EQ(merged.updatedAt, 999);
    }
    // With no exact "manual" left, the keeper's own source stands; the first source's "email" is
    // not considered.
    second.source = "Manual";  // the exact text only
    EXPECT_EQ(PeopleRules::merge(keeper, {first, second}, {}, 999).source, "calendar");
}

// A merge without sources still cleans the name, texts, websites, files and last use. The repeated
// file shrinks to one, the avatar's id leaves the list, and a last use of zero becomes absent.
TEST(PersonMerge, TheKeeperAloneComesBackCleaned) {
    VaultPerson keeper = personNamed("k", "  \"Ann Lee\" ");
    keeper.company = "  Acme ";
    keeper.title = " ";
    keeper.labeledEmails = {{"c1", " \"Ann@X.io\" ", "email"}, {"c1", " \"Ann@X.io\" ", "email"}};
    keeper.websites = {"a.io", " A.io", ""};
    keeper.avatar = photo("pfile-p");
    keeper.files = {photo("pfile-p"), photo("pfile-f"), photo("pfile-f")};
    keeper.lastUsedAt = 0.0;

    const VaultPerson merged = PeopleRules::merge(keeper, {}, {}, 42);
    EXPECT_EQ(merged.name, "Ann Lee");
    EXPECT_EQ(merged.company, "Acme");
    EXPECT_FALSE(merged.title);
    EXPECT_EQ(merged.labeledEmails, keeper.labeledEmails);  // untouched without sources
    EXPECT_EQ(merged.websites, (std::vector<std::string>{"a.io"}));
    ASSERT_TRUE(merged.avatar);
    EXPECT_EQ(merged.avatar->id, "pfile-p");
    EXPECT_EQ(fileIds(merged), (std::vector<std::string>{"pfile-f"}));
    EXPECT_FALSE(merged.lastUsedAt);
    EXPECT_EQ(merged.updatedAt, 42);
}

// ---------------------------------------------------------------------------
// Contact and website rules on their own

TEST(PersonMergedContacts, KeptContactsAreNormalisedButNeverDropped) {
    // Quotes come off, and capitals are lowered, only around a value with "@" in it; other values
    // are just trimmed. Repeats are looked for among added contacts alone, so the kept list always
    // has the same length afterwards.
    const std::vector<LabeledContact> kept = {
        {"a", "  'Ann@X.io'  ", "work"},
        {"a", "ann@x.io", "work"},    // a repeat stays
        {"b", " \"Bob\" ", "other"},  // quotes without "@" stay
        {"c", "   ", "other"},        // even a blank one stays, trimmed
    };
    const std::vector<LabeledContact> expected = {
        {"a", "ann@x.io", "work"},
        {"a", "ann@x.io", "work"},
        {"b", "\"Bob\"", "other"},
        {"c", "", "other"},
    };
    EXPECT_EQ(PeopleRules::mergedContacts(kept, {}), expected);
}

TEST(PersonMergedContacts, AddedContactsAreFilteredAndGetIds) {
    struct Case {
        LabeledContact added;
        std::optional<LabeledContact> appended;
    };
    // A made id is "contact-" plus the lower-cased value without blanks, brackets and other marks;
    // "+", "-", "@" and "." survive, so "+1 (555) 010-20" gives "contact-+1555010-20". When
    // nothing is left, as with "!!!", the label takes its place. An id already present is kept as
    // it is.
    const std::vector<Case> cases = {
        {{"x", "ANN@x.io", "email"}, std::nullopt},
        {{"x", "\u201cann@x.io\u201d", "email"}, std::nullopt},
        {{"x", "do_not.reply@x.io", "email"}, std::nullopt},
        {{"x", "mailer-daemon@x.io", "email"}, std::nullopt},
        {{"x", " \n", "email"}, std::nullopt},
        {{"x", "\"\"", "email"}, LabeledContact{"x", "\"\"", "email"}},  // quotes alone are a value of their own
        {{"x", "bounces+42@x.io", "email"}, LabeledContact{"x", "bounces+42@x.io", "email"}},
        {{"", " 'Cy@Z.io' ", "work"}, LabeledContact{"contact-cy@z.io", "cy@z.io", "work"}},
        {{"", "!!!", "work"}, LabeledContact{"contact-work", "!!!", "work"}},
        {{"", "+1 (555) 010-20", "mobile"}, LabeledContact{"contact-+1555010-20", "+1 (555) 010-20", "mobile"}},
    };
    const std::vector<LabeledContact> kept = {{"a", "ann@x.io", "work"}};
    for (const Case& c : cases) {
        // Each case starts from a fresh copy of the kept list, so a contact added in one does not
        // count as a repeat in the next.
        std::vector<LabeledContact> expected = kept;
        if (c.appended) expected.push_back(*c.appended);
        EXPECT_EQ(PeopleRules::mergedContacts(kept, {c.added}), expected) << c.added.value;
    }
}

// Added contacts are checked against each other as well as against the kept ones. The first of a
// pair stays with its id, label and spelling, and the comparison ignores capitals and uses
// canonical equivalence, so "x4" repeats "x3".
TEST(PersonMergedContacts, AnAddedValueIsTakenOnce) {
    const std::vector<LabeledContact> added = {
        {"x1", "new@x.io", "work"},
        {"x2", "NEW@x.io", "personal"},
        {"x3", "Ne\u0301w@x.io", "email"},  // another letter: a value of its own
        {"x4", "n\u00e9w@x.io", "email"},   // canonically the same as x3
    };
    const std::vector<LabeledContact> expected = {
        {"x1", "new@x.io", "work"},
        {"x3", "Ne\u0301w@x.io", "email"},
    };
    EXPECT_EQ(PeopleRules::mergedContacts({}, added), expected);
}

// The first spelling of a site is the one that stays, and the order of first appearance is kept.
TEST(PersonUniqueWebsites, TrimsDropsBlanksAndRepeatsIgnoringCase) {
    const std::vector<std::string> websites = {" Example.com ", "", "example.COM", "\t", "b.io", "B.IO\n", "c.io"};
    EXPECT_EQ(PeopleRules::uniqueWebsites(websites), (std::vector<std::string>{"Example.com", "b.io", "c.io"}));
    EXPECT_TRUE(PeopleRules::uniqueWebsites({}).empty());
}

}  // namespace
}  // namespace vevu
