#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PeopleTestSupport.hpp"
#include "people/MentionRules.hpp"

namespace vevu {
namespace {

using fixtures::people::personNamed;

TEST(MentionRules, NameFromMention) {
    EXPECT_EQ(PeopleRules::nameFromMention("mary_ann--smith"), "mary ann smith");
    EXPECT_EQ(PeopleRules::nameFromMention("  jane \t\n doe "), "jane doe");
    EXPECT_EQ(PeopleRules::nameFromMention("@jane-doe"), "@jane doe");
    EXPECT_EQ(PeopleRules::nameFromMention("---"), "");
}

TEST(MentionRules, BaseSlugFallsBackOnAddressThenId) {
    EXPECT_EQ(PeopleRules::slug(personNamed("person-1", "Jane Doe")), "jane-doe");
    EXPECT_EQ(PeopleRules::slug(personNamed("person-1", "***", {"Ann.Lee@X.io"})), "ann-lee-x-io");
    EXPECT_EQ(PeopleRules::slug(personNamed("person-ab12", "***")), "person-ab12");
}

TEST(MentionRules, MentionSlugOnlyQualifiesOnACollision) {
    const VaultPerson samMail = personNamed("person-1", "Sam Lee", {"sam@x.io"});
    const VaultPerson samBare = personNamed("person-ffc0de", "Sam Lee");
    const VaultPerson samuel = personNamed("person-3", "Sam Leeds");
    const std::vector<VaultPerson> people{samMail, samBare, samuel};
    EXPECT_EQ(PeopleRules::mentionSlug(samMail, people), "sam-lee-sam");
    EXPECT_EQ(PeopleRules::mentionSlug(samBare, people), "sam-lee-c0de");
    EXPECT_EQ(PeopleRules::mentionSlug(samuel, people), "sam-leeds");
    EXPECT_EQ(PeopleRules::mentionSlug(samMail, {}), "sam-lee");
    // Another row of the same person is no collision.
    EXPECT_EQ(PeopleRules::mentionSlug(samMail, {samMail, samMail}), "sam-lee");
    // The name and the local part are slugged together: dots and pluses of
    // the address become hyphens, and a name without letters adds no
    // leading hyphen.
    const VaultPerson dotted = personNamed("person-4", "Sam Lee", {"Sam.Lee+x@x.io"});
    EXPECT_EQ(PeopleRules::mentionSlug(dotted, {dotted, samBare}), "sam-lee-sam-lee-x");
    EXPECT_EQ(PeopleRules::resolveMention("@sam-lee-sam-lee-x", {samBare, dotted})->id, "person-4");
    const VaultPerson symbols = personNamed("person-5", "***", {"ann@x.io"});
    const VaultPerson ann = personNamed("person-6", "Ann X Io");
    EXPECT_EQ(PeopleRules::mentionSlug(symbols, {symbols, ann}), "ann");
    const VaultPerson noLetters = personNamed("person-7", "***", {"!!!@x.io"});
    const VaultPerson xio = personNamed("person-8", "X Io");
    EXPECT_EQ(PeopleRules::mentionSlug(noLetters, {noLetters, xio}), "x-io-on-7");
    // The id's last four characters are characters, not bytes.
    const VaultPerson accented = personNamed("person-\u00E9\u00E9\u00E9\u00E9\u00E9", "Sam Lee");
    EXPECT_EQ(PeopleRules::mentionSlug(accented, {accented, samMail}), "sam-lee-\u00E9\u00E9\u00E9\u00E9");
}

class ResolveMention : public ::testing::Test {
protected:
    std::vector<VaultPerson> people{
        personNamed("person-1", "Sam Lee", {"sam@x.io"}),
        personNamed("person-2", "Sam Lee", {"slee@y.io"}),
        personNamed("person-3", "Jane Doe", {"\"Jane.Doe@Work.io\""}),
        personNamed("person-4", "Zo\u00EB"),
        personNamed("person-5", "Ann Marie Smith"),
        personNamed("person-6", "Bob Stone"),
        personNamed("person-7", "Bob Hill"),
    };

    std::string resolved(std::string_view token) {
        const auto person = PeopleRules::resolveMention(token, people);
        return person ? person->id : "none";
    }
};

TEST_F(ResolveMention, FindsPeopleByEachPass) {
    EXPECT_EQ(resolved("sam-lee-slee"), "person-2");  // mention slug
    EXPECT_EQ(resolved("sam-lee"), "person-1");       // base slug: the earlier of two wins
    EXPECT_EQ(resolved("JANE DOE"), "person-3");      // slug, and name ignoring case
    EXPECT_EQ(resolved("jane.doe@work.io"), "person-3");
    EXPECT_EQ(resolved("'JANE.DOE@WORK.IO'"), "person-3");  // address in quotes and capitals
    EXPECT_EQ(resolved("slee"), "person-2");                // local part of an address
    EXPECT_EQ(resolved("sam"), "person-1");
    EXPECT_EQ(resolved("zo\u00EB"), "person-4");
    EXPECT_EQ(resolved("Zoe\u0308"), "person-4");  // decomposed: the same name
}

TEST_F(ResolveMention, AUniquePrefixAtAHyphenResolves) {
    EXPECT_EQ(resolved("ann"), "person-5");
    EXPECT_EQ(resolved("ann-marie"), "person-5");
    EXPECT_EQ(resolved("bob"), "none");  // shared by two people
    EXPECT_EQ(resolved("an"), "none");   // not at a hyphen
    EXPECT_EQ(resolved("zoe"), "none");  // diacritics count
}

TEST_F(ResolveMention, BlankOrSluglessTokensNameNobody) {
    EXPECT_EQ(resolved(""), "none");
    EXPECT_EQ(resolved("  \n"), "none");
    EXPECT_EQ(resolved("---"), "none");
    // Even a person whose slugs are empty is not named by an empty slug,
    // though the name itself still finds it.
    people.push_back(personNamed("!!!", "***"));
    EXPECT_EQ(resolved("@"), "none");
    EXPECT_EQ(resolved("-"), "none");
    EXPECT_EQ(resolved("***"), "!!!");
}

class MentionTokens : public ::testing::Test {
protected:
    time::Calendar calendar{"America/New_York"};
    VaultPerson jane = personNamed("person-3", "Jane Doe");
    std::vector<VaultPerson> people{jane, personNamed("person-5", "Ann Marie Smith")};
};

TEST_F(MentionTokens, StartWithTheCurrentTokensEvenWithoutTexts) {
    EXPECT_EQ(PeopleRules::mentionTokens(jane, people, {}, calendar), (std::vector<std::string>{"@jane-doe"}));
    // With a collision the mention token and the base token differ.
    const VaultPerson otherJane = personNamed("person-9", "Jane Doe");
    people.push_back(otherJane);
    EXPECT_EQ(PeopleRules::mentionTokens(jane, people, {}, calendar),
              (std::vector<std::string>{"@jane-doe-on-3", "@jane-doe"}));
}

TEST_F(MentionTokens, CollectTypedFormsThatResolveToThePerson) {
    const std::vector<std::string> texts{
        "call @Jane_Doe and @ann",
        "   ",
        "ping @JANE-DOE, @jane and @Jane_Doe again",
    };
    EXPECT_EQ(PeopleRules::mentionTokens(jane, people, texts, calendar),
              (std::vector<std::string>{"@jane-doe", "@jane"}));
    const VaultPerson ann = people[1];
    EXPECT_EQ(PeopleRules::mentionTokens(ann, people, texts, calendar),
              (std::vector<std::string>{"@ann-marie-smith", "@ann"}));
    // Code is never read for mentions.
    EXPECT_EQ(PeopleRules::mentionTokens(jane, people, {"see `@jane` and\n```\n@jane\n```"}, calendar),
              (std::vector<std::string>{"@jane-doe"}));
}

}  // namespace
}  // namespace vevu
