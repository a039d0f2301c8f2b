/*
 * Pins the round trip between people and the mentions that name them: a person gets a slug that is
 * qualified when namesakes collide, and a typed token is resolved back through a series of passes.
 * Hand-picked cases fix the result of each pass, then a plain scan of the list serves as a
 * reference for the resolver over a larger mixed list. The last tests collect the tokens that name
 * one person in a set of texts, which depends on both directions agreeing. List order matters
 * throughout, since the earlier row wins in the exact passes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PeopleTestSupport.hpp"
#include "model/TextEquality.hpp"
#include "people/ContactRules.hpp"
#include "people/MailboxRules.hpp"
#include "people/MentionIndex.hpp"
#include "people/MentionRules.hpp"
#include "people/Slug.hpp"
#include "people/TextMatch.hpp"
#include "platform/text/Case.hpp"
#include "platform/text/Trim.hpp"

namespace vevu {
namespace {

using fixtures::people::personNamed;

// Runs of hyphens, underscores and whitespace each collapse to one space and the ends are trimmed,
// so a token of separators alone gives an empty name. A leading "@" is kept.
TEST(MentionRules, NameFromMention) {
    EXPECT_EQ(PeopleRules::nameFromMention("mary_ann--smith"), "mary ann smith");
    EXPECT_EQ(PeopleRules::nameFromMention("  jane \t\n doe "), "jane doe");
    EXPECT_EQ(PeopleRules::nameFromMention("@jane-doe"), "@jane doe");
    EXPECT_EQ(PeopleRules::nameFromMention("---"), "");
}

TEST(MentionRules, BaseSlugFallsBackOnAddressThenId) {
    EXPECT_EQ(PeopleRules::slug(personNamed("person-1", "Jane Doe")), "jane-doe");
    // "***" yields no slug characters, so the whole address is slugged, domain included; with no
    // address either, the next case falls back on the id.
    EXPECT_EQ(PeopleRules::slug(personNamed("person-1", "***", {"Ann.Lee@X.io"})), "ann-lee-x-io");
    EXPECT_EQ(PeopleRules::slug(personNamed("person-ab12", "***")), "person-ab12");
}

TEST(MentionRules, MentionSlugOnlyQualifiesOnACollision) {
    const VaultPerson samMail = personNamed("person-1", "Sam Lee", {"sam@x.io"});
    const VaultPerson samBare = personNamed("person-ffc0de", "Sam Lee");
    const VaultPerson samuel = personNamed("person-3", "Sam Leeds");
    const std::vector<VaultPerson> people{samMail, samBare, samuel};
    // Both are "sam-lee" by name. The one with an address adds its local part, "sam"; the one
    // without adds the last four characters of its id, "c0de". "sam-leeds" merely starts with the
    // same letters and stays unqualified.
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
    // The qualified slug must lead back to its owner even though samBare stands earlier and shares
    // the base slug "sam-lee".
    EXPECT_EQ(PeopleRules::resolveMention("@sam-lee-sam-lee-x", {samBare, dotted})->id, "person-4");
    const VaultPerson symbols = personNamed("person-5", "***", {"ann@x.io"});
    const VaultPerson ann = personNamed("person-6", "Ann X Io");
    // The base slug comes from the address, "ann-x-io", and collides with the slug of the name
    // "Ann X Io". The qualified form is then built from the name and local part, "***" and "ann",
    // which leaves just "ann".
    EXPECT_EQ(PeopleRules::mentionSlug(symbols, {symbols, ann}), "ann");
    const VaultPerson noLetters = personNamed("person-7", "***", {"!!!@x.io"});
    const VaultPerson xio = personNamed("person-8", "X Io");
    // Here the name and the local part both slug to nothing, so the base slug "x-io" is kept and
    // the last four characters of "person-7", "on-7", are added.
    EXPECT_EQ(PeopleRules::mentionSlug(noLetters, {noLetters, xio}), "x-io-on-7");
    // The id's last four characters are characters, not bytes.
    const VaultPerson accented = personNamed("person-\u00E9\u00E9\u00E9\u00E9\u00E9", "Sam Lee");
    EXPECT_EQ(PeopleRules::mentionSlug(accented, {accented, samMail}), "sam-lee-\u00E9\u00E9\u00E9\u00E9");
}

// The order of the rows is part of the fixture: the two Sam Lees share a base slug, and the two
// Bobs share a prefix, so moving or adding rows can change which person a token finds.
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

    // Reads the list at the time of the call, so a test can add a person first and then resolve
    // against the longer list.
    std::string resolved(std::string_view token) {
        const auto person = PeopleRules::resolveMention(token, people);
        return person ? person->id : "none";
    }
};

TEST_F(ResolveMention, FindsPeopleByEachPass) {
    EXPECT_EQ(resolved("sam-lee-slee"), "person-2");  // mention slug
    // The collision turns the two mention slugs into "sam-lee-sam" and "sam-lee-slee", so neither
    // equals the token and the base slug pass decides.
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
    // The token plus a hyphen, "ann-", starts "ann-marie-smith" and no other slug in the list. For
    // "an" the stem is "an-", which starts none.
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

// resolveMention's rules applied literally, one scan of the whole list per
// pass: the answer the resolver must give, however it finds it.
std::optional<std::size_t> scannedResolve(std::string_view token, const std::vector<VaultPerson>& people) {
    // Returns a row index rather than an id, because rows in the list may share an id.
    if (text::isBlank(token, text::TrimSet::spacesAndLineEnds)) return std::nullopt;
    const std::string slug = slugify(token);
    const std::string name = lowerNfc(PeopleRules::nameFromMention(token));
    const std::string address = PeopleRules::normalizeEmail(token);
    // Each call scans the whole list before the next pass starts, so a later row that matches in
    // an earlier pass beats an earlier row that would match only in a later one.
    const auto first = [&](const auto& matches) -> std::optional<std::size_t> {
        for (std::size_t i = 0; i < people.size(); ++i) {
            if (matches(people[i])) return i;
        }
        return std::nullopt;
    };
    const auto anyEmail = [](const VaultPerson& person, const auto& matches) {
        const std::vector<std::string> emails = PeopleRules::emailValues(person);
        return std::any_of(emails.begin(), emails.end(), matches);
    };
    std::optional<std::size_t> found;
    if (!slug.empty()) {
        found = first([&](const VaultPerson& p) { return textEqual(PeopleRules::mentionSlug(p, people), slug); });
        if (!found) found = first([&](const VaultPerson& p) { return textEqual(PeopleRules::slug(p), slug); });
    }
    // Needs a name but no slug, which is how "***" can still find a person whose name is made of
    // symbols.
    if (!found && !name.empty()) found = first([&](const VaultPerson& p) { return lowerNfc(p.name) == name; });
    if (!found) {
        found = first([&](const VaultPerson& p) {
            return anyEmail(p, [&](const std::string& email) { return textEqual(email, address); });
        });
    }
    if (!found && !slug.empty()) {
        found = first([&](const VaultPerson& p) {
            return anyEmail(p,
                            [&](const std::string& e) { return textEqual(PeopleRules::detail::localPart(e), slug); });
        });
    }
    // An empty slug stops here, since its stem would be a bare hyphen.
    if (found || slug.empty()) return found;
    const std::string stem = slug + "-";
    std::optional<std::size_t> unique;
    // Counts rows, not slugs: a person whose mention slug and base slug both start with the stem
    // counts once, while a second matching row makes the token ambiguous and the answer empty,
    // even if the two share an id.
    for (std::size_t i = 0; i < people.size(); ++i) {
        const std::string mention = PeopleRules::mentionSlug(people[i], people);
        if (textEqual(mention, slug) || hasCharacterPrefix(mention, stem) ||
            hasCharacterPrefix(PeopleRules::slug(people[i]), stem)) {
            if (unique) return std::nullopt;
            unique = i;
        }
    }
    return unique;
}

// Namesakes, rows sharing an id, canonically equivalent and case-folded
// names, addresses, and slugs where a hyphen is followed by a combining mark
// (no character boundary there, so no prefix ends at it).
std::vector<VaultPerson> mixedPeople() {
    return {
        personNamed("person-1", "Sam Lee", {"sam@x.io"}),
        personNamed("person-2", "Sam Lee", {"slee@y.io", "sam.lee@z.io"}),
        personNamed("person-ffc0de", "Sam Lee"),
        personNamed("person-1", "Samuel Lee"),
        personNamed("person-3", "Jane Doe", {"\"Jane.Doe@Work.io\""}),
        personNamed("person-4", "Zo\u00EB"),
        personNamed("person-4b", "Zoe\u0308"),
        personNamed("person-5", "Ann Marie Smith"),
        personNamed("person-6", "Bob Stone"),
        personNamed("person-7", "Bob Hill"),
        personNamed("person-8", "\u212Aim"),
        personNamed("person-9", "Kim", {"kim@k.io"}),
        personNamed("person-10", "\u00C9lodie Brun"),
        personNamed("person-11", "***", {"ann@x.io", "bob@x.io"}),
        personNamed("person-12", "A \u0301b"),
        personNamed("person-13", "A Bc"),
        personNamed("person-14", "Cy \u0301d"),
        personNamed("person-15", "Cy \u0301e"),
        personNamed("person-\u00E9\u00E9\u00E9\u00E9", "Jane Doe"),
        personNamed("person-16", "Dee Dee", {"jane@x.io"}),
        personNamed(std::string("nul-\0\0x", 7), "Dee Dee"),
        personNamed("!!!", "***"),
    };
}

TEST(ResolveMentionOverAMixedList, AgreesWithAScanOfEveryPass) {
    const std::vector<VaultPerson> people = mixedPeople();
    std::vector<std::string> tokens{
        "",
        "  \n",
        "---",
        "@",
        "-",
        "***",
        "sam",
        "slee",
        "sam-lee",
        "SAM_LEE",
        "sam-lee-slee",
        "samuel",
        "jane",
        "jane.doe@work.io",
        "'JANE.DOE@WORK.IO'",
        "zo\u00EB",
        "Zoe\u0308",
        "zoe",
        "ann",
        "an",
        "ann-marie",
        "bob",
        "bob@x.io",
        "kim",
        "KIM",
        "\u212Aim",
        "\u00C9LODIE BRUN",
        "e\u0301lodie",
        "a",
        "a-\u0301b",
        "cy",
        "dee",
        "dee-dee",
        "nobody",
        "x-io",
        "sam-lee-sam-lee",
        "@Jane Doe",
    };
    // Every form a person is mentioned by, and each of its prefixes at a
    // hyphen.
    for (const VaultPerson& person : people) {
        for (const std::string& form : {PeopleRules::mentionSlug(person, people), PeopleRules::slug(person)}) {
            tokens.push_back(form);
            // For "ann-marie-smith" this adds "ann" and "ann-marie", so unique and shared prefixes
            // are both tried without listing them by hand.
            for (std::size_t hyphen = form.find('-'); hyphen != std::string::npos;
                 hyphen = form.find('-', hyphen + 1)) {
                tokens.push_back(form.substr(0, hyphen));
            }
        }
        tokens.push_back(text::uppercased(person.name));
        for (const std::string& email : PeopleRules::emailValues(person)) tokens.push_back(email);
    }
    for (const std::string& token : tokens) {
        const std::optional<std::size_t> expected = scannedResolve(token, people);
        const std::optional<VaultPerson> found = PeopleRules::resolveMention(token, people);
        // Must be an assertion that stops the test: the comparison below dereferences the expected
        // index, which is empty when only the resolver finds someone.
        ASSERT_EQ(found.has_value(), expected.has_value()) << token;
        if (found) {
            // Compares whole people, since an id is not enough: "person-1" belongs to both Sam Lee
            // and Samuel Lee.
            EXPECT_EQ(*found, people[*expected]) << token << " gave " << found->id << " " << found->name;
        }
    }
}

class MentionTokens : public ::testing::Test {
protected:
    time::Calendar calendar{"America/New_York"};
    VaultPerson jane = personNamed("person-3", "Jane Doe");
    // Copies jane, and members are initialised in declaration order, so jane has to stay declared
    // above this list.
    std::vector<VaultPerson> people{jane, personNamed("person-5", "Ann Marie Smith")};
};

TEST_F(MentionTokens, StartWithTheCurrentTokensEvenWithoutTexts) {
    // The mention slug and the base slug are equal here, and the token is listed once.
    EXPECT_EQ(PeopleRules::mentionTokens(jane, people, {}, calendar), (std::vector<std::string>{"@jane-doe"}));
    // With a collision the mention token and the base token differ.
    const VaultPerson otherJane = personNamed("person-9", "Jane Doe");
    people.push_back(otherJane);
    // Neither Jane has an address, so the qualifier is the end of "person-3". The qualified token
    // comes first and the base token after it.
    EXPECT_EQ(PeopleRules::mentionTokens(jane, people, {}, calendar),
              (std::vector<std::string>{"@jane-doe-on-3", "@jane-doe"}));
}

TEST_F(MentionTokens, CollectTypedFormsThatResolveToThePerson) {
    const std::vector<std::string> texts{
        "call @Jane_Doe and @ann",
        "   ",
        "ping @JANE-DOE, @jane and @Jane_Doe again",
    };
    // "@Jane_Doe" and "@JANE-DOE" reduce to the token already listed and add nothing. "@jane" is
    // new and resolves as a unique prefix, while "@ann" resolves to someone else and is left out.
    EXPECT_EQ(PeopleRules::mentionTokens(jane, people, texts, calendar),
              (std::vector<std::string>{"@jane-doe", "@jane"}));
    const VaultPerson ann = people[1];
    // The same texts now yield "@ann" and none of Jane's forms, so the result depends on whom each
    // token resolves to.
    EXPECT_EQ(PeopleRules::mentionTokens(ann, people, texts, calendar),
              (std::vector<std::string>{"@ann-marie-smith", "@ann"}));
    // Code is never read for mentions.
    EXPECT_EQ(PeopleRules::mentionTokens(jane, people, {"see `@jane` and\n```\n@jane\n```"}, calendar),
              (std::vector<std::string>{"@jane-doe"}));
}

}  // namespace
}  // namespace vevu
