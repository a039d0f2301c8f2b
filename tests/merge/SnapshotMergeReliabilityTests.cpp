// Randomised whole-snapshot merges, checked as the next load sees them: the
// merged snapshot is written and read again before anything is compared.
// Both sides hold readable rows with members this build does not know, rows
// it cannot read at all, and tombstones before, at and after the rows'
// stamps. Whatever the merge, no row that no tombstone covers is lost, no
// covered row comes back, every tombstone stays, and unknown members survive
// on the winning version.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "SnapshotFixtures.hpp"
#include "merge/SnapshotMerge.hpp"
#include "merge/WholeSnapshotMerge.hpp"

namespace vevu {
namespace {

using namespace fixtures::snapshots;

enum class Kind { note, todo, tag, person };

struct Collection {
    Kind kind;
    const char* key;      // the document key of the rows
    const char* deleted;  // the document key of its tombstones; nullptr for none
};

constexpr Collection kCollections[] = {
    {Kind::note, "notes", "deletedNotes"},
    {Kind::todo, "todos", "deletedTodos"},
    {Kind::tag, "tags", nullptr},
    {Kind::person, "people", "deletedPeople"},
};

std::string rowText(Kind kind, const std::string& id, double stamp, bool readable, const std::string& extra) {
    const std::string more = R"(,"extra":")" + extra + R"(")";
    if (!readable || kind == Kind::person) {
        return R"({"id":")" + id + R"(","updatedAt":)" + number(stamp) + more + "}";
    }
    switch (kind) {
        case Kind::note: return note(id, stamp, more);
        case Kind::todo: return todo(id, stamp, more);
        default: return R"({"id":")" + id + R"(","name":)" + kSealed + R"(,"updatedAt":)" + number(stamp) + more + "}";
    }
}

// What one collection must look like after the merge.
struct Expected {
    std::map<std::string, double> newest;     // id: the largest stamp of its versions
    std::map<std::string, double> deletedAt;  // id: the latest deletion of either side
    std::set<std::string> readable;

    [[nodiscard]] bool survives(const std::string& id) const {
        const auto deleted = deletedAt.find(id);
        return deleted == deletedAt.end() || newest.at(id) > deleted->second;
    }
};

struct Sides {
    std::string local, remote;
    std::map<std::string, Expected> expected;  // by collection key
};

Sides randomSides(unsigned seed) {
    std::mt19937 random(seed);
    const auto below = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    Sides sides;
    std::string* documents[] = {&sides.local, &sides.remote};
    const char* names[] = {"L", "R"};
    for (std::string* doc : documents) *doc = R"("updatedAt":)" + number(below(3));
    for (const Collection& collection : kCollections) {
        Expected& expected = sides.expected[collection.key];
        std::vector<std::string> rows[2], tombs[2];
        for (int n = 0; n < 8; ++n) {
            const std::string id = std::string(collection.key).substr(0, 1) + std::to_string(n);
            const bool readable = below(4) != 0;
            if (readable) expected.readable.insert(id);
            for (int side = 0; side < 2; ++side) {
                if (below(3) == 0) continue;
                const double stamp = 1 + below(6);
                rows[side].push_back(
                    rowText(collection.kind, id, stamp, readable, std::string(names[side]) + "@" + number(stamp)));
                expected.newest[id] = std::max(expected.newest[id], stamp);
            }
            if (!collection.deleted) continue;
            for (int side = 0; side < 2; ++side) {
                if (below(4) != 0) continue;
                const double at = 1 + below(6);
                tombs[side].push_back(tomb(id, at));
                const auto [entry, inserted] = expected.deletedAt.try_emplace(id, at);
                if (!inserted) entry->second = std::max(entry->second, at);
            }
        }
        for (int side = 0; side < 2; ++side) {
            std::shuffle(rows[side].begin(), rows[side].end(), random);
            *documents[side] += R"(,")" + std::string(collection.key) + R"(":)" + list(rows[side]);
            if (collection.deleted) {
                *documents[side] += R"(,")" + std::string(collection.deleted) + R"(":)" + list(tombs[side]);
            }
        }
    }
    return sides;
}

const JSONArray& rawRows(const VaultSnapshot& snapshot, Kind kind) {
    switch (kind) {
        case Kind::note: return snapshot.rawNotes;
        case Kind::todo: return snapshot.rawTodos;
        case Kind::tag: return snapshot.rawTags;
        default: return snapshot.people;
    }
}

std::set<std::string> typedIds(const VaultSnapshot& snapshot, Kind kind) {
    std::set<std::string> result;
    const auto add = [&](const auto& rows) {
        for (const auto& row : rows) result.insert(row.id);
    };
    if (kind == Kind::note) add(snapshot.notes);
    if (kind == Kind::todo) add(snapshot.todos);
    if (kind == Kind::tag) add(snapshot.tags);
    return result;
}

void checkCollection(const VaultSnapshot& merged, const Collection& collection, const Expected& expected) {
    SCOPED_TRACE(collection.key);
    std::set<std::string> present;
    for (const JSONValue& row : rawRows(merged, collection.kind)) {
        const std::string id = *row.find("id")->stringValue();
        EXPECT_TRUE(present.insert(id).second) << id << " written twice";
        EXPECT_TRUE(row.find("extra")) << id << " lost its unknown member";
        const bool winnerChecked = collection.kind != Kind::tag && expected.readable.contains(id);
        if (winnerChecked) {
            EXPECT_EQ(row.find("updatedAt")->numberValue(), expected.newest.at(id)) << id;
            const std::string extra = *row.find("extra")->stringValue();
            EXPECT_EQ(extra.substr(extra.find('@') + 1), number(expected.newest.at(id))) << id;
        }
    }
    std::set<std::string> survivors;
    for (const auto& [id, stamp] : expected.newest) {
        if (expected.survives(id)) survivors.insert(id);
    }
    EXPECT_EQ(present, survivors);
    if (collection.kind != Kind::person) {
        std::set<std::string> readableSurvivors;
        std::ranges::set_intersection(survivors, expected.readable,
                                      std::inserter(readableSurvivors, readableSurvivors.end()));
        EXPECT_EQ(typedIds(merged, collection.kind), readableSurvivors);
    }
    if (!collection.deleted) return;
    const JSONValue document = merged.toJSON();
    std::map<std::string, double> tombs;
    if (const JSONValue* list = document.find(collection.deleted)) {
        for (const JSONValue& t : *list->arrayValue())
            tombs[*t.find("id")->stringValue()] = *t.find("deletedAt")->numberValue();
    }
    EXPECT_EQ(tombs, expected.deletedAt);
}

using Merge = std::function<VaultSnapshot(const VaultSnapshot&, const VaultSnapshot&)>;

void checkMerges(const Merge& merge) {
    for (unsigned seed = 1; seed <= 80; ++seed) {
        SCOPED_TRACE(seed);
        const Sides sides = randomSides(seed);
        const VaultSnapshot merged = reloaded(merge(document(sides.local), document(sides.remote)));
        for (const Collection& collection : kCollections) {
            checkCollection(merged, collection, sides.expected.at(collection.key));
        }
        if (::testing::Test::HasFailure()) return;
    }
}

TEST(SnapshotMergeReliability, WholeSnapshotMergeLosesNothingAndBringsNothingBack) {
    checkMerges([](const VaultSnapshot& local, const VaultSnapshot& remote) {
        return VaultMerge::snapshots(local, remote, 100);
    });
}

TEST(SnapshotMergeReliability, MergeBeforePushLosesNothingAndBringsNothingBack) {
    checkMerges([](const VaultSnapshot& local, const VaultSnapshot& remote) {
        return SnapshotMerge::forPush(local, remote, 100);
    });
}

}  // namespace
}  // namespace vevu
