/*
 * Turns typed names into person ids and checks the result at each stage: reading stored rows,
 * matching a typed form against them, and making sealed rows for names that match nobody. The
 * fixture supplies one key, one time and three sealed people, and each test compares ids and rows
 * with what it passed in. PersonMentions::ensure does the whole job in one call and returns the
 * ids with the grown list. A Directory holds the people that could be read, and a Resolver works
 * on top of one, keeping the people it makes to itself. Existing rows stay in front, so new rows
 * are found by index after them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "catalog/PersonMentions.hpp"
#include "crypto/VevuCryptoError.hpp"
#include "model/JSONErrors.hpp"
#include "people/Slug.hpp"
#include "platform/text/Regex.hpp"
#include "support/KeyFixtures.hpp"

namespace vevu {
namespace {

using Strings = std::vector<std::string>;

class PersonMentionsTest : public ::testing::Test {
protected:
    // Must stay declared before people, whose initializer seals names with it. Tests that need
    // rows this key cannot open use keyOf(6) or keyOf(9), so the number here must differ from
    // those.
    SymmetricKey dek = fixtures::keyOf(5);
    static constexpr double now = 1700000000000;

    // Only the name is sealed; the id stays readable, so tests can compare it directly.
    JSONValue row(std::string id, std::string name) {
        return JSONValue(JSONObject{{"id", std::move(id)}, {"name", Vault::encrypt(name, dek).toJSON()}});
    }

    // Needs a row whose name is present and sealed, as it is in rows made by ensure; a plain text
    // name has no envelope to read.
    std::string nameOf(const JSONValue& stored) {
        return Vault::decryptString(CipherEnvelope::fromJSON(*stored.find("name")), dek);
    }

    JSONArray people{row("person-jane", "Jane Doe"), row("person-ann", "Ann"), row("person-zoe", "Zoe")};
};

TEST_F(PersonMentionsTest, ReadsPlainAndSealedNamesSkippingWhatDoesNotOpen) {
    // Carries iv and data but no v at all, and neither text came from encrypting anything. The row
    // built from it below must be dropped without an exception.
    JSONObject versionAsText{{"iv", "x"}, {"data", "y"}};
    JSONValue otherKey = row("person-x", "Xena");
    *otherKey.objectValue()->find("name") = JSONValue(Vault::encrypt("Xena", fixtures::keyOf(6)).toJSON());
    // Starts as a properly sealed row, so the changed v is the one thing that could keep it from
    // opening.
    JSONValue textVersion = row("person-t", "Tia");
    textVersion.objectValue()->find("name")->objectValue()->set("v", "7");  // a text version counts as 1
    JSONValue hugeVersion = row("person-h", "Hal");
    // No integer type can hold 1e300, so the reader has to reject the number before converting it.
    hugeVersion.objectValue()->find("name")->objectValue()->set("v", 1e300);
    const JSONArray rows{
        JSONValue(JSONObject{{"id", "person-plain"}, {"name", "Ann"}}),
        otherKey,
        textVersion,
        hugeVersion,
        JSONValue(JSONObject{{"id", "person-empty"}, {"name", ""}}),
        JSONValue(JSONObject{{"id", "person-sealed-empty"}, {"name", Vault::encrypt("", dek).toJSON()}}),
        JSONValue(JSONObject{{"id", "person-bad"}, {"name", JSONValue(versionAsText)}}),
        JSONValue(JSONObject{{"id", 3}, {"name", "Num"}}),
        JSONValue(JSONObject{}),
        JSONValue("row"),
        row("person-jane", "Jane Doe"),
    };
    // Three rows survive, in input order. Dropped are the name under another key, the huge
    // version, empty names both plain and sealed, the envelope without v, the numeric id, the
    // empty object and the row that is no object.
    EXPECT_EQ(PersonMentions::read(rows, dek),
              (std::vector<MentionPerson>{{"person-plain", "Ann"}, {"person-t", "Tia"}, {"person-jane", "Jane Doe"}}));
}

TEST_F(PersonMentionsTest, TypedFormsResolveToExistingPeople) {
    // The first two forms reach Jane Doe although case and separators differ, and the last is
    // trimmed before it matches Ann. Four typed names give two ids, in order of first mention, and
    // no row is added.
    const auto result = PersonMentions::ensure({"jane-doe", "JANE_DOE", "ann", "  Ann  "}, people, dek, now);
    EXPECT_EQ(result.ids, (Strings{"person-jane", "person-ann"}));
    EXPECT_EQ(result.people, people);
}

TEST_F(PersonMentionsTest, NewPeopleAreMadeOnceAndKnownAtOnce) {
    // Five names make three people. The capital form of the first finds the person just made for
    // it, "Mary-Ann Smith" finds the one made from "mary_ann--smith", and "Jane" is new because
    // part of "Jane Doe" is no match.
    const auto result =
        PersonMentions::ensure({"Zo\u00EB", "mary_ann--smith", "Mary-Ann Smith", "zo\u00CB", "Jane"}, people, dek, now);
    ASSERT_EQ(result.people.size(), 6u);
    EXPECT_EQ(nameOf(result.people[3]), "Zo\u00EB");  // diacritics count: not the existing Zoe
    // Each run of underscores or hyphens becomes one space in the stored name, while the letters
    // keep the case they were typed in.
    EXPECT_EQ(nameOf(result.people[4]), "mary ann smith");
    EXPECT_EQ(nameOf(result.people[5]), "Jane");
    ASSERT_EQ(result.ids.size(), 3u);
    EXPECT_EQ(result.ids[0], *result.people[3].find("id")->stringValue());
    EXPECT_EQ(result.ids[1], *result.people[4].find("id")->stringValue());
    EXPECT_EQ(result.ids[2], *result.people[5].find("id")->stringValue());
    EXPECT_EQ(std::vector(result.people.begin(), result.people.begin() + 3), people);
}

// Thousands of new names in one capture: each person is made once, and a
// later spelling of a name made earlier finds that person.
TEST_F(PersonMentionsTest, ManyNewPeopleInOneCapture) {
    Strings names;
    for (int i = 0; i < 5'000; ++i) names.push_back("p" + std::to_string(i));
    // These differ from the first 5,000 in case alone, so they must add neither rows nor ids.
    for (int i = 0; i < 5'000; ++i) names.push_back("P" + std::to_string(i));
    names.push_back("jane_doe");
    const auto result = PersonMentions::ensure(names, people, dek, now);
    // The 10,001 typed names leave 3 + 5,000 rows and 5,000 + 1 ids, the extra id being Jane's.
    ASSERT_EQ(result.people.size(), 5'003u);
    ASSERT_EQ(result.ids.size(), 5'001u);
    // Ids follow the order of first mention and new rows are appended in that same order, so id i
    // belongs to row i + 3, after the three existing people.
    for (std::size_t i = 0; i < 5'000; ++i) {
        EXPECT_EQ(result.ids[i], *result.people[i + 3].find("id")->stringValue());
    }
    EXPECT_EQ(nameOf(result.people[5'002]), "p4999");
    EXPECT_EQ(result.ids.back(), "person-jane");
}

TEST_F(PersonMentionsTest, ANewRowHasExactlyTheManagedShape) {
    // Starting from no people, the second spelling can match nothing but the row made a moment
    // earlier.
    const auto result = PersonMentions::ensure({"Jane", "jane"}, {}, dek, now);
    ASSERT_EQ(result.people.size(), 1u);
    ASSERT_EQ(result.ids.size(), 1u);
    const JSONObject& made = *result.people[0].objectValue();
    Strings keys;
    for (const auto& [key, value] : made) keys.push_back(key);
    // Comparing vectors checks the order of the fields too, so adding, dropping or moving one
    // fails here.
    EXPECT_EQ(keys, (Strings{"id", "source", "createdAt", "updatedAt", "lastUsedAt", "name", "emails", "phones",
                             "websites", "files"}));
    // Accepts lower-case hex digits alone, in groups of 8, 4, 4, 4 and 12 after the prefix.
    static const text::Regex personId("^person-[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$");
    EXPECT_TRUE(personId.matchesWhole(*made.find("id")->stringValue()));
    EXPECT_EQ(*made.find("id"), JSONValue(result.ids[0]));
    EXPECT_EQ(*made.find("source"), JSONValue("manual"));
    for (const char* time : {"createdAt", "updatedAt", "lastUsedAt"}) EXPECT_EQ(*made.find(time), JSONValue(now));
    EXPECT_EQ(nameOf(result.people[0]), "Jane");
    // These lists are sealed even when empty: what is encrypted is the JSON text "[]". The files
    // list below is stored as a plain array instead.
    for (const char* list : {"emails", "phones", "websites"}) {
        EXPECT_EQ(Vault::decryptString(CipherEnvelope::fromJSON(*made.find(list)), dek), "[]") << list;
    }
    EXPECT_EQ(*made.find("files"), JSONValue(JSONArray{}));
}

TEST_F(PersonMentionsTest, ReservedBlankAndSluglessNamesMakeNobody) {
    // Reserved words are recognised in any of the cases typed here, and names made of spaces or
    // separators alone leave nothing to store. None of them may yield an id or a row.
    const auto result = PersonMentions::ensure({"me", "Everyone", "AI", "", "  ", "-", "__", "_-_"}, people, dek, now);
    EXPECT_TRUE(result.ids.empty());
    EXPECT_EQ(result.people, people);
}

TEST_F(PersonMentionsTest, AnEmptySlugNeverMatchesAnExistingPerson) {
    const JSONArray symbols{JSONValue(JSONObject{{"id", "person-stars"}, {"name", "***"}})};
    // "+++" has the same empty slug as "***" but is another name.
    const auto result = PersonMentions::ensure({"+++", "***"}, symbols, dek, now);
    // "+++" makes a person and takes the first id, while "***" finds the existing row by its name.
    // If an empty slug counted as a match, both would resolve to person-stars.
    ASSERT_EQ(result.people.size(), 2u);
    EXPECT_EQ(nameOf(result.people[1]), "+++");
    EXPECT_EQ(result.ids[1], "person-stars");  // the same name still matches
}

TEST_F(PersonMentionsTest, AnExistingPersonWinsOverAReservedName) {
    // With no such person "me" makes nobody, so the search among existing people has to come
    // before the check for reserved names.
    const JSONArray withMe{JSONValue(JSONObject{{"id", "person-me"}, {"name", "Me"}})};
    EXPECT_EQ(PersonMentions::ensure({"me"}, withMe, dek, now).ids, (Strings{"person-me"}));
}

TEST_F(PersonMentionsTest, APersonWhoseRowDoesNotOpenIsInvisible) {
    const JSONArray locked{
        JSONValue(JSONObject{{"id", "person-locked"}, {"name", Vault::encrypt("Ann", fixtures::keyOf(9)).toJSON()}})};
    const auto result = PersonMentions::ensure({"Ann"}, locked, dek, now);
    // The locked row stays in the list untouched, and a second Ann is added next to it because the
    // first cannot be recognised.
    EXPECT_EQ(result.people.size(), 2u);
    EXPECT_NE(result.ids[0], "person-locked");
}

TEST_F(PersonMentionsTest, ATimeThatCannotBeWrittenIsRefused) {
    // NaN has no JSON form, so it could not be stored in the new row's time fields.
    EXPECT_THROW(PersonMentions::ensure({"Bo"}, people, dek, std::nan("")), JSONEncodeError);
}

// A directory made from the one before reads every changed row anew: a
// renamed person is found under the new name only, a removed one no longer,
// an added one at once, and rows read before under another key are opened
// again with this one.
TEST_F(PersonMentionsTest, ADirectoryMadeFromTheOneBeforeIsNeverStale) {
    const PersonMentions::Directory before(people, dek);
    JSONArray changed = people;
    // Keeping an earlier reading by id alone would still answer to "Ann"; the sealed name has to
    // be compared as well.
    changed[1] = row("person-ann", "Bea");  // renamed: same id, new sealed name
    changed.erase(changed.begin() + 2);     // Zoe removed
    changed.push_back(row("person-kim", "Kim"));
    const PersonMentions::Directory after(changed, dek, &before);

    // match takes the typed text together with its slug and returns a null pointer when nobody
    // fits, which becomes an empty optional here.
    const auto idOf = [&](const std::string& typed) -> std::optional<std::string> {
        const MentionPerson* found = after.match(typed, slugify(typed));
        return found ? std::optional(found->id) : std::nullopt;
    };
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {{"Bea", "person-ann"},
                                                                                   {"Ann", std::nullopt},
                                                                                   {"jane-doe", "person-jane"},
                                                                                   {"Zoe", std::nullopt},
                                                                                   {"kim", "person-kim"}};
    for (const auto& [typed, id] : cases) EXPECT_EQ(idOf(typed), id) << typed;
    EXPECT_EQ(after.size(), 3u);
    // The directory before is left as it was.
    ASSERT_NE(before.match("Ann", "ann"), nullptr);
    EXPECT_EQ(before.match("Ann", "ann")->id, "person-ann");

    const PersonMentions::Directory otherKey(people, fixtures::keyOf(6));
    EXPECT_EQ(otherKey.size(), 0u);
    // The rows are identical to those otherKey failed to open, so a reading may be carried over
    // only if the key is the same too.
    const PersonMentions::Directory reopened(people, dek, &otherKey);
    EXPECT_EQ(reopened.size(), 3u);
}

// A resolver makes each new person once over all its calls and leaves the
// directory it resolves against as it is.
TEST_F(PersonMentionsTest, AResolverKnowsThePeopleItMadeAcrossCalls) {
    const PersonMentions::Directory known(people, dek);
    PersonMentions::Resolver resolver(known, dek, now);
    const Strings first = resolver.resolve({"Ann", "Lee"});
    // Two spellings of Lee give one id within this call, yet that id was already returned by the
    // first call. Repeats are dropped per call, while made people are remembered across calls.
    const Strings second = resolver.resolve({"lee", "jane doe", "LEE"});
    ASSERT_EQ(resolver.made().size(), 1u);
    const std::string lee = *resolver.made()[0].find("id")->stringValue();
    EXPECT_EQ(first, (Strings{"person-ann", lee}));
    EXPECT_EQ(second, (Strings{lee, "person-jane"}));
    EXPECT_EQ(known.size(), 3u);
    EXPECT_EQ(known.match("Lee", "lee"), nullptr);
    // Refused even with no names to resolve, so a bad time does not go unnoticed until somebody
    // has to be made.
    EXPECT_THROW((void)PersonMentions::Resolver(known, dek, std::nan("")).resolve({}), JSONEncodeError);
}

}  // namespace
}  // namespace vevu
