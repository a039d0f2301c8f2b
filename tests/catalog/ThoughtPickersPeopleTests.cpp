/*
 * Covers the people side of the picker: the rows offered for a query, whether a typed name may
 * become a new person, and which row Enter takes. Without a query, peopleRows puts chosen people
 * before recent ones; with one, it searches names and addresses up to the limit. Results are
 * compared as ids or indexes, so order is checked along with content.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NoteSearchTestSupport.hpp"
#include "catalog/ThoughtPickers.hpp"

namespace vevu {
namespace {

using namespace fixtures::search;
using Strings = std::vector<std::string>;

Strings personIds(const std::vector<VaultPerson>& people) {
    Strings out;
    for (const VaultPerson& p : people) out.push_back(p.id);
    return out;
}

TEST(ThoughtPickersPeople, EmptyQueryShowsChosenThenSixRecent) {
    std::vector<VaultPerson> people;
    // The change time grows with the index, making p21 the newest, except that p3's last use at
    // 1000 puts it ahead of everyone.
    for (int i = 0; i < 22; ++i) {
        VaultPerson p = personNamed("p" + std::to_string(i), "Person " + std::to_string(i));
        p.updatedAt = i;
        if (i == 3) p.lastUsedAt = 1000;  // used recently beats changed recently
        people.push_back(p);
    }
    // Chosen people keep the order given here, and "ghost" is skipped because nobody has that id.
    // The six recent ones come on top of these, so p20 is not repeated between p21 and p19.
    const Strings chosen{"p20", "ghost", "p2"};
    const Strings expected{"p20", "p2", "p3", "p21", "p19", "p18", "p17", "p16"};
    EXPECT_EQ(personIds(ThoughtPickers::peopleRows("", people, chosen, 8)), expected);
    EXPECT_EQ(personIds(ThoughtPickers::peopleRows("@", people, chosen, 3)), expected);  // limit plays no part
}

TEST(ThoughtPickersPeople, EqualRecencyOrdersByName) {
    // None of the three is given a time, so nothing but the name can put 2 ahead of 1.
    std::vector<VaultPerson> people{personNamed("1", "bob"), personNamed("2", "Alice"), personNamed("3", "carl")};
    EXPECT_EQ(personIds(ThoughtPickers::peopleRows("", people, {}, 8)), (Strings{"2", "1", "3"}));
}

TEST(ThoughtPickersPeople, QueryMatchesNamesAndAddresses) {
    const std::vector<VaultPerson> people{personNamed("1", "Zoë Adams"),
                                          personNamed("2", "Bob", {"b.smith@work.example"}), personNamed("3", "Carl"),
                                          personNamed("4", "Zoe Baker")};
    // Accents are ignored in this search, so "zoe" also finds "Zoë".
    EXPECT_EQ(personIds(ThoughtPickers::peopleRows("@zoe", people, {}, 8)), (Strings{"1", "4"}));
    EXPECT_EQ(personIds(ThoughtPickers::peopleRows("zoe", people, {}, 1)), (Strings{"1"}));
    // An @ inside the query is kept, which lets part of an address match.
    EXPECT_EQ(personIds(ThoughtPickers::peopleRows("smith@work", people, {}, 8)), (Strings{"2"}));
    EXPECT_TRUE(ThoughtPickers::peopleRows("nobody", people, {}, 8).empty());
}

TEST(ThoughtPickersPeople, CanCreatePerson) {
    // The spaces after the stored name must not let "alice" pass as somebody new.
    const std::vector<VaultPerson> people{personNamed("1", "Alice  ")};
    EXPECT_FALSE(ThoughtPickers::canCreatePerson("@me", people));
    EXPECT_FALSE(ThoughtPickers::canCreatePerson(" @Everyone ", people));
    EXPECT_FALSE(ThoughtPickers::canCreatePerson("alice", people));
    EXPECT_FALSE(ThoughtPickers::canCreatePerson("@", people));
    EXPECT_TRUE(ThoughtPickers::canCreatePerson("@alicia", people));
    EXPECT_TRUE(ThoughtPickers::canCreatePerson("aim", people));
}

TEST(ThoughtPickersPeople, EnterPick) {
    // The row flagged true is passed over: "@al" fits both Alice and Alan, yet index 1 is picked.
    const std::vector<EnterRow> rows{{"Alice", true}, {"Alan", false}, {"Jane Smith", false}, {"Émile", false}};
    struct Case {
        std::string typed;
        std::optional<std::size_t> expected;
    };
    // The typed text may begin at any word of the name, as "sm" does in "Jane Smith", and may run
    // across the space. Case is ignored but accents are not, unlike in peopleRows. A leading # is
    // dropped as @ is, and with nothing left to search no row is picked.
    for (const Case& c : std::vector<Case>{{"@al", 1},
                                           {"sm", 2},
                                           {"#SMITH", 2},
                                           {"jane s", 2},
                                           {"ém", 3},
                                           {"e", std::nullopt},  // "e" is not the start of "é"
                                           {"zz", std::nullopt},
                                           {"  @ ", std::nullopt},
                                           {"", std::nullopt}}) {
        EXPECT_EQ(ThoughtPickers::enterPick(c.typed, rows), c.expected) << c.typed;
    }
}

}  // namespace
}  // namespace vevu
