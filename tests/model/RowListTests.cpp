// A row list keeps what was worked out about its rows only while they stay
// as they were: every way of reaching the rows to change them drops it,
// reading keeps it, and copies share it. Copies share the rows too, until
// one of them changes: the other keeps its rows and what it knew.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/RowList.hpp"

namespace vevu {
namespace {

struct Counted final : RowKnowledge {
    int rows = 0;
};

struct Other final : RowKnowledge {};

using Rows = RowList<std::string>;

Rows knowing(std::shared_ptr<const RowKnowledge> knowledge) {
    Rows rows{"a", "b", "c"};
    rows.know(std::move(knowledge));
    return rows;
}

struct Change {
    const char* name;
    std::function<void(Rows&)> change;
};

// Every way of reaching the rows to change them.
const std::vector<Change>& changes() {
    static const std::vector<Change> cases = {
        {"edit", [](Rows& r) { r.edit()[0] = "x"; }},
        {"element", [](Rows& r) { r[1] = "x"; }},
        {"at", [](Rows& r) { r.at(1) = "x"; }},
        {"front", [](Rows& r) { r.front() = "x"; }},
        {"back", [](Rows& r) { r.back() = "x"; }},
        {"data", [](Rows& r) { r.data()[2] = "x"; }},
        {"iterator", [](Rows& r) { *r.begin() = "x"; }},
        {"end iterator", [](Rows& r) { *(r.end() - 1) = "x"; }},
        {"reverse iterator", [](Rows& r) { *r.rbegin() = "x"; }},
        {"range for",
         [](Rows& r) {
             for (std::string& row : r) row += "!";
         }},
        {"sort", [](Rows& r) { std::sort(r.begin(), r.end(), std::greater<>()); }},
        {"push_back", [](Rows& r) { r.push_back("d"); }},
        {"emplace_back", [](Rows& r) { r.emplace_back("d"); }},
        {"insert", [](Rows& r) { r.insert(r.rows().begin(), "d"); }},
        {"emplace", [](Rows& r) { r.emplace(r.rows().begin(), "d"); }},
        {"erase", [](Rows& r) { r.erase(r.rows().begin()); }},
        {"erase range", [](Rows& r) { r.erase(r.rows().begin(), r.rows().end()); }},
        {"pop_back", [](Rows& r) { r.pop_back(); }},
        {"clear", [](Rows& r) { r.clear(); }},
        {"resize", [](Rows& r) { r.resize(1); }},
        {"assign", [](Rows& r) { r.assign(std::size_t{2}, std::string("z")); }},
        {"vector assigned",
         [](Rows& r) {
             r = std::vector<std::string>{"a", "b", "c"};
         }},
        {"list assigned",
         [](Rows& r) {
             r = {"a", "b", "c"};
         }},
        {"mutable vector", [](Rows& r) { std::erase(static_cast<std::vector<std::string>&>(r), "b"); }},
        {"taken", [](Rows& r) { (void)r.take(); }},
        {"reserved and pushed",
         [](Rows& r) {
             r.reserve(100);
             r.push_back("d");
         }},
        {"moved from", [](Rows& r) { Rows away = std::move(r); }},
    };
    return cases;
}

TEST(RowList, EveryWayOfChangingTheRowsDropsWhatIsKnown) {
    for (const Change& c : changes()) {
        SCOPED_TRACE(c.name);
        Rows rows = knowing(std::make_shared<Counted>());
        c.change(rows);
        EXPECT_FALSE(rows.knowsSomething());
        EXPECT_EQ(rows.known<Counted>(), nullptr);
    }
}

TEST(RowList, ACopySharesTheRowsAndKeepsThemWhateverChangesTheOther) {
    const std::vector<std::string> abc{"a", "b", "c"};
    for (const Change& c : changes()) {
        SCOPED_TRACE(c.name);
        const auto knowledge = std::make_shared<Counted>();
        Rows changed = knowing(knowledge);
        const Rows kept = changed;
        EXPECT_EQ(kept.data(), std::as_const(changed).data()) << "a copy costs no rows";
        c.change(changed);
        EXPECT_EQ(kept.rows(), abc);
        EXPECT_EQ(kept.known<Counted>(), knowledge);

        // The other way round: the copy changes, the original stays.
        Rows original = knowing(knowledge);
        Rows copy = original;
        c.change(copy);
        EXPECT_EQ(original.rows(), abc);
        EXPECT_EQ(original.known<Counted>(), knowledge);
    }
}

TEST(RowList, APositionTakenBeforeTheListHadRowsOfItsOwnLandsWhereItPointed) {
    Rows rows{"a", "b", "c", "d"};
    const Rows copy = rows;
    rows.insert(rows.rows().begin() + 1, "x");
    EXPECT_EQ(rows.rows(), (std::vector<std::string>{"a", "x", "b", "c", "d"}));
    Rows second = rows;
    rows.erase(rows.rows().begin() + 2, rows.rows().end() - 1);
    EXPECT_EQ(rows.rows(), (std::vector<std::string>{"a", "x", "d"}));
    EXPECT_EQ(second.rows(), (std::vector<std::string>{"a", "x", "b", "c", "d"}));
    EXPECT_EQ(copy.rows(), (std::vector<std::string>{"a", "b", "c", "d"}));
}

TEST(RowList, ReadingKeepsWhatIsKnownAndCopiesShareIt) {
    const auto counted = std::make_shared<Counted>();
    Rows rows = knowing(counted);
    const Rows& reading = rows;
    std::size_t length = 0;
    for (const std::string& row : reading) length += row.size();
    length += reading[0].size() + reading.front().size() + reading.back().size() + reading.at(2).size();
    const std::vector<std::string>& asVector = rows;
    length += asVector.size() + static_cast<std::size_t>(std::count(reading.begin(), reading.end(), "b"));
    rows.reserve(64);
    EXPECT_EQ(length, 11U);
    EXPECT_EQ(rows.known<Counted>(), counted);

    // A copy holds the same rows and knows what the original knew; changing
    // one leaves the other's knowledge alone.
    Rows copy = rows;
    EXPECT_EQ(copy.known<Counted>(), counted);
    copy.push_back("d");
    EXPECT_EQ(copy.known<Counted>(), nullptr);
    EXPECT_EQ(rows.known<Counted>(), counted);

    // Moving hands the knowledge on; the list moved from knows nothing.
    Rows moved = std::move(rows);
    EXPECT_EQ(moved.known<Counted>(), counted);
    EXPECT_FALSE(rows.knowsSomething());  // NOLINT(bugprone-use-after-move): moved from on purpose
}

TEST(RowList, KnowledgeOfAKindTakesThePlaceOfTheOldAndLeavesOtherKinds) {
    const auto first = std::make_shared<Counted>();
    const auto second = std::make_shared<Counted>();
    const auto other = std::make_shared<Other>();
    Rows rows = knowing(first);
    rows.know(other);
    rows.know(second);
    EXPECT_EQ(rows.known<Counted>(), second);
    EXPECT_EQ(rows.known<Other>(), other);
}

TEST(RowList, APairSharesKnowledgeOnlyWhileBothListsKeepIt) {
    const auto counted = std::make_shared<Counted>();
    RowList<int> typed{1, 2};
    Rows raw{"1", "2"};
    shareKnowledge(typed, raw, counted);
    EXPECT_EQ((sharedKnowledge<Counted>(typed, raw)), counted);

    // Either list changed, or paired with a list that keeps other knowledge,
    // and the pair knows nothing.
    Rows changed = raw;
    changed[0] = "9";
    EXPECT_EQ((sharedKnowledge<Counted>(typed, changed)), nullptr);
    Rows elsewhere = knowing(std::make_shared<Counted>());
    EXPECT_EQ((sharedKnowledge<Counted>(typed, elsewhere)), nullptr);
    RowList<int> changedTyped = typed;
    changedTyped.push_back(3);
    EXPECT_EQ((sharedKnowledge<Counted>(changedTyped, raw)), nullptr);
}

}  // namespace
}  // namespace vevu
