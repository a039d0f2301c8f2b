// What the people column shows, derived without widgets: the search's
// fields and its untrimmed, caseless matching on whole characters, the
// stable order by name, the selection handed to Merge and Delete, the
// header's buttons, the empty states and the people's words.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Vevu/screens/people/PeopleList.hpp"
#include "Vevu/screens/people/PeopleTexts.hpp"

namespace vevu {
namespace {

// Checks the people column's content as a plain calculation: a list of people, an index built over
// it, counts of thoughts and the column's state go in, and a view with rows, selection and button
// states comes out. The rows carry positions and not people, so a view can be read only together
// with the list it was derived from. Small helpers build the people, run the calculation and turn
// the rows back into ids, and the tests compare those ids or the view's flags with tables of
// expected values. The column's wording is checked the same way at the end.
VaultPerson person(std::string id, std::string name, std::optional<std::string> company = std::nullopt,
                   std::vector<std::string> emails = {}) {
    return VaultPerson::make(
        {.id = std::move(id), .name = std::move(name), .company = std::move(company), .emails = std::move(emails)});
}

std::vector<std::string> shownIds(const std::vector<VaultPerson>& people, const PeopleListView& view) {
    std::vector<std::string> ids;
    // Each position is looked up in the same list the view came from; another list would give
    // wrong ids or run past its end.
    for (const PersonRow& row : view.rows) ids.push_back(people[row.position].id);
    return ids;
}

PeopleListView derive(const std::vector<VaultPerson>& people, const PeopleListState& state,
                      const IdMap<std::size_t>& counts = {}) {
    // The index is built afresh from the same people on each call, so the two cannot disagree.
    // Without counts each person counts zero.
    return derivePeopleList(people, PeopleIndex(people), counts, state);
}

TEST(PeopleListTest, SearchLooksInNameCompanyAndEmailsOnlyAsTyped) {
    // Mia fills the fields that are searched and those that are not, each with a word of its own,
    // so a match tells which field was read.
    VaultPerson mia = person("person-mia", "Mia Chen", "Acme Studio", {"mia@example.org"});
    mia.title = "Producer";
    mia.notes = "met at the harbour";
    mia.phones = {LabeledContact{.id = "contact-555", .value = "555 0199", .label = "mobile"}};
    mia.websites = {"https://mia.example"};
    const std::vector<VaultPerson> people{
        mia,
        person("person-jose", "Jos\u00e9 Ruiz"),
        person("person-strasse", "Stra\u00dfe Hof"),
        person("person-noblank", "Prince", std::nullopt, {"prince@example.com"}),
        person("person-blankco", "Cher", "Big Co"),
        person("person-blankmail", "Yo", std::nullopt, {" yo @ example.com"}),
    };
    struct Case {
        std::string filter;
        std::vector<std::string> shown;
    };
    // With one blank as the filter only Prince drops out: neither the name nor the address has a
    // blank, and there is no company. "chen " finds nobody because the name ends there and is not
    // run together with the company behind it. "STRASSE" finds the sharp s, which folds to ss. The
    // e with a combining accent equals the single accented letter, but a bare "jose" does not
    // match half of it.
    const std::vector<Case> table{
        {"", {"person-blankco", "person-jose", "person-mia", "person-noblank", "person-strasse", "person-blankmail"}},
        {"MIA", {"person-mia"}},
        {"acme", {"person-mia"}},
        {"example.org", {"person-mia"}},
        // Phones, titles, notes and websites are not searched.
        {"555", {}},
        {"producer", {}},
        {"harbour", {}},
        {"mia.example", {}},
        // A blank is searched as typed, never trimmed.
        {" ", {"person-blankco", "person-jose", "person-mia", "person-strasse", "person-blankmail"}},
        {" mia", {}},
        {"mia ", {"person-mia"}},
        {"chen ", {}},
        // Letter case folds in full; accents count and match whole characters.
        {"JOS\u00c9", {"person-jose"}},
        {"jose\u0301", {"person-jose"}},
        {"jose", {}},
        {"STRASSE", {"person-strasse"}},
    };
    for (const Case& c : table) {
        EXPECT_EQ(shownIds(people, derive(people, {.filter = c.filter})), c.shown) << "'" << c.filter << "'";
    }
}

TEST(PeopleListTest, SortsByNameIgnoringCaseAndKeepsTheModelsOrderForEqualNames) {
    // The three Annas differ only in case and are spread through the list, so a sort that is not
    // stable, or that heeds case, would change their order.
    const std::vector<VaultPerson> people{
        person("p-zoe", "Zoe"), person("p-anna1", "anna"), person("p-emile", "\u00c9mile"), person("p-anna2", "Anna"),
        person("p-bob", "Bob"), person("p-anna3", "ANNA"), person("p-emma", "emma")};
    // The accented name sorts among the plain e's: "Emi" comes before "emm", so it stands between
    // Bob and emma and not behind Zoe.
    const std::vector<std::string> expected{"p-anna1", "p-anna2", "p-anna3", "p-bob", "p-emile", "p-emma", "p-zoe"};
    EXPECT_EQ(shownIds(people, derive(people, {})), expected);
    // The order holds under a search too.
    EXPECT_EQ(shownIds(people, derive(people, {.filter = "ANN"})),
              (std::vector<std::string>{"p-anna1", "p-anna2", "p-anna3"}));
}

TEST(PeopleListTest, MergeTakesTheShownSelectedPeopleDeleteTakesEverySelectedId) {
    // Cy comes first in this list but last by name, and is the one the search for "acme" hides.
    const std::vector<VaultPerson> people{person("p-cy", "Cy Tran", "Globex"), person("p-al", "Al Berg", "Acme"),
                                          person("p-bo", "Bo Dahl", "Acme"), person("p-di", "Di Eng")};
    PeopleListState state{.filter = "acme", .selecting = true, .selection = {"p-al", "p-bo", "p-cy"}};
    const PeopleListView view = derive(people, state);
    // Merge gets only people who are selected and shown, while Delete gets each selected id,
    // hidden or not.
    EXPECT_EQ(view.mergeIds, (std::vector<std::string>{"p-al", "p-bo"}));
    EXPECT_EQ(view.deleteIds, (std::vector<std::string>{"p-al", "p-bo", "p-cy"}));
    EXPECT_EQ(view.selectedCount, 3U);
    EXPECT_TRUE(view.mergeEnabled);
    // The label uses the size of the whole selection, so it reads 3 although two ids go to Merge.
    EXPECT_EQ(people_texts::mergeTitle(view.selectedCount), QStringLiteral("Merge 3"));
    ASSERT_EQ(view.rows.size(), 2U);
    // The mark has three values: ticked, not ticked, and none at all outside selection mode.
    EXPECT_EQ(view.rows[0].selected, std::optional<bool>(true));

    // Outside selection mode no card carries a mark.
    state.selecting = false;
    // The view is a temporary, but the loop binds to its rows member, which keeps the whole view
    // alive until the loop ends.
    for (const PersonRow& row : derive(people, state).rows) EXPECT_FALSE(row.selected.has_value());
}

TEST(PeopleListTest, TheButtonsFollowTheSizeOfTheSelection) {
    const std::vector<VaultPerson> people{person("p-a", "Ann"), person("p-b", "Ben"), person("p-c", "Cal")};
    struct Case {
        std::set<std::string> selection;
        bool merge;
        bool del;
    };
    // The sizes 0, 1 and 2 are the two edges: Delete starts at one person and Merge at two.
    const std::vector<Case> table{{{}, false, false}, {{"p-a"}, false, true}, {{"p-a", "p-b"}, true, true}};
    for (const Case& c : table) {
        const PeopleListView view = derive(people, {.selecting = true, .selection = c.selection});
        EXPECT_EQ(view.mergeEnabled, c.merge) << c.selection.size();
        EXPECT_EQ(view.deleteEnabled, c.del) << c.selection.size();
        EXPECT_EQ(view.selectedCount, c.selection.size());
    }
}

TEST(PeopleListTest, APersonGoneFromTheModelDropsOutOfTheSelection) {
    const std::vector<VaultPerson> people{person("p-a", "Ann"), person("p-c", "Cal")};
    // The id p-b has no person behind it, as when another device deleted them in the middle of a
    // selection.
    const PeopleListView view = derive(people, {.selecting = true, .selection = {"p-a", "p-b", "p-c"}});
    // The state passed in is not changed; the view returns the cleaned selection, and its count
    // and ids follow from that one.
    EXPECT_EQ(view.selection, (std::set<std::string>{"p-a", "p-c"}));
    EXPECT_EQ(view.selectedCount, 2U);
    EXPECT_EQ(view.deleteIds, (std::vector<std::string>{"p-a", "p-c"}));
}

TEST(PeopleListTest, EmptyStatesAndTheSelectButton) {
    const std::vector<VaultPerson> none;
    const PeopleListView empty = derive(none, {});
    EXPECT_EQ(empty.empty, PeopleEmpty::noPeople);
    EXPECT_FALSE(empty.selectEnabled);
    // With nobody in the vault a filter makes no difference: "nothing matches" is kept for a vault
    // that has people.
    EXPECT_EQ(derive(none, {.filter = "x"}).empty, PeopleEmpty::noPeople);

    const std::vector<VaultPerson> people{person("p-a", "Ann")};
    const PeopleListView unmatched = derive(people, {.filter = "zz"});
    EXPECT_EQ(unmatched.empty, PeopleEmpty::nothingMatches);
    // Select stays enabled, as there is someone to select once the search is cleared.
    EXPECT_TRUE(unmatched.selectEnabled);
    EXPECT_EQ(derive(people, {}).empty, PeopleEmpty::none);
}

TEST(PeopleListTest, CountsComeFromTheMapAndAPersonWithoutAnEntryCountsZero) {
    const std::vector<VaultPerson> people{person("p-a", "Ann"), person("p-b", "Ben")};
    IdMap<std::size_t> counts;
    // Only Ben has an entry. Ann must come out as zero, and her missing entry must not cost her
    // the row.
    counts["p-b"] = 4;
    const PeopleListView view = derive(people, {}, counts);
    ASSERT_EQ(view.rows.size(), 2U);
    EXPECT_EQ(view.rows[0].count, 0U);
    EXPECT_EQ(view.rows[1].count, 4U);
}

TEST(PeopleListTest, TwoRowsOfOneIdShowTheFirst) {
    // Both rows share an id, and the view may hold that id once, or one tick would hand the same
    // person to Merge twice.
    const std::vector<VaultPerson> people{person("p-a", "Ann"), person("p-a", "Ann B")};
    const PeopleListView view = derive(people, {.selecting = true, .selection = {"p-a"}});
    EXPECT_EQ(shownIds(people, view), (std::vector<std::string>{"p-a"}));
    EXPECT_EQ(view.mergeIds, (std::vector<std::string>{"p-a"}));
}

TEST(PeopleListTest, TheAddButtonWantsMoreThanBlanks) {
    const std::vector<VaultPerson> none;
    struct Case {
        std::string typed;
        bool enabled;
    };
    // Blanks go beyond the space bar: the line separator and the no-break space count too. A lone
    // "@" is enough to enable the button, since only blankness is tested here.
    const std::vector<Case> table{{"", false},       {"   ", false}, {"\n\t \u2028", false},
                                  {"\u00a0", false}, {" a ", true},  {"@", true}};
    for (const Case& c : table) EXPECT_EQ(derive(none, {.newName = c.typed}).addEnabled, c.enabled) << c.typed;
}

TEST(PeopleTextsTest, CountsTitlesAndTheCardsSecondLine) {
    using namespace people_texts;
    // Zero takes the plural, and only exactly one takes the singular.
    EXPECT_EQ(countText(0), QStringLiteral("0 vevus"));
    EXPECT_EQ(countText(1), QStringLiteral("1 vevu"));
    EXPECT_EQ(countText(2), QStringLiteral("2 vevus"));
    // Large numbers are written without separators between the thousands.
    EXPECT_EQ(countText(12345), QStringLiteral("12345 vevus"));
    EXPECT_EQ(deleteQuestion(1), QStringLiteral("Delete this person?"));
    EXPECT_EQ(deleteQuestion(2), QStringLiteral("Delete 2 people?"));
    EXPECT_EQ(deleteTitle(0), QStringLiteral("Delete 0"));
    EXPECT_EQ(mergeSheetTitle(2), QStringLiteral("Merge 2 people"));
    EXPECT_EQ(spokenCard(QStringLiteral("Mia"), 1), QStringLiteral("Mia, 1 vevu"));

    struct Case {
        VaultPerson person;
        QString line;
    };
    const std::vector<Case> table{
        {person("p", "Al"), QString()},
        {person("p", "Al", std::nullopt, {"al@x.org"}), QStringLiteral("al@x.org")},
        {person("p", "Al", "", {"al@x.org"}), QStringLiteral("al@x.org")},
        {person("p", "Al", "Acme"), QStringLiteral("Acme")},
        {person("p", "Al", "Acme", {"  ", "al@x.org", "b@x.org"}), QStringLiteral("Acme \u00b7 al@x.org")},
    };
    for (const Case& c : table) EXPECT_EQ(detailLine(c.person), c.line) << c.line.toStdString();
}

}  // namespace
}  // namespace vevu
