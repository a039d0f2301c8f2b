// Randomised merges of row lists that hold everything a real vault may: one
// id several times, the same id in two normalisation forms, rows without an
// id, elements that are no object, stamps as numbers and as texts (some that
// read as no number), and tombstones before, at and after the rows' stamps.
// Each merge is checked against what the rules promise, computed here
// without the merge's own code.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "MergeTestSupport.hpp"
#include "merge/JSONRowMerge.hpp"
#include "merge/MergeList.hpp"
#include "model/JSONWriter.hpp"
#include "model/RowOverlay.hpp"

namespace vevu {
namespace {

// Ids as written, and the row each stands for: the last two are one id.
struct IdSpelling {
    const char* text;
    const char* row;
};
constexpr IdSpelling kIds[] = {
    {"a", "a"}, {"b", "b"}, {"c", "c"}, {"", ""}, {"caf\xc3\xa9", "cafe"}, {"cafe\xcc\x81", "cafe"}};
constexpr double kTimes[] = {-1, 0, 1, 2, 2.5, 3, 4};

class Generator {
public:
    explicit Generator(unsigned seed) : random_(seed) {}

    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
    const IdSpelling& id() { return kIds[below(std::size(kIds))]; }
    double time() { return kTimes[below(std::size(kTimes))]; }

    // A JSON row with an id whose stamp is `stamp`, in one of the ways rows
    // carry their times; `serial` tells the rows apart.
    JSONValue rowWithId(const IdSpelling& spelling, double stamp, int serial) {
        const std::string stampText = toJSONText(JSONValue(stamp));
        JSONObject row{{"id", spelling.text}, {"n", serial}};
        switch (below(5)) {
            case 0: row.set("updatedAt", stamp); break;
            case 1: row.set("updatedAt", stampText); break;
            case 2: row.set("updatedAt", "nan"), row.set("createdAt", stamp); break;
            case 3: row.set("createdAt", stamp); break;
            default: row.set("updatedAt", "inf"), row.set("createdAt", stampText); break;
        }
        return JSONValue(std::move(row));
    }

    JSONValue rowWithoutId(int serial) {
        switch (below(7)) {
            case 0: return JSONValue(serial);
            case 1: return JSONValue("text");
            case 2: return JSONValue(JSONArray{JSONValue(serial)});
            case 3: return JSONValue();
            case 4: return JSONValue(JSONObject{});
            case 5: return JSONValue(JSONObject{{"id", serial}, {"updatedAt", 9}});
            default: return JSONValue(JSONObject{{"id", nullptr}, {"n", serial}});
        }
    }

    std::vector<Tombstone> tombstones() {
        std::vector<Tombstone> tombs;
        for (int i = below(5); i > 0; --i) tombs.emplace_back(id().text, time());
        return tombs;
    }

private:
    std::mt19937 random_;
};

// What the rules promise for one merge: the surviving row of each id.
class Expectation {
public:
    explicit Expectation(const std::vector<Tombstone>& tombs) {
        for (const Tombstone& tomb : tombs) {
            auto [entry, inserted] = deletedAt_.try_emplace(rowOf(tomb.id), tomb.deletedAt);
            if (!inserted) entry->second = std::max(entry->second, tomb.deletedAt);
        }
    }

    // Rows are offered in the order the merge reads them: a later row wins
    // unless an earlier one has a strictly larger stamp.
    void offer(const std::string& id, double stamp, int serial) {
        auto [entry, inserted] = winners_.try_emplace(rowOf(id), Winner{stamp, serial});
        if (!inserted && stamp >= entry->second.stamp) entry->second = {stamp, serial};
    }

    // Serial of the row that must survive under each id, covered ids left out.
    std::map<std::string, int> survivors() const {
        std::map<std::string, int> result;
        for (const auto& [row, winner] : winners_) {
            const auto deleted = deletedAt_.find(row);
            if (deleted == deletedAt_.end() || winner.stamp > deleted->second) result[row] = winner.serial;
        }
        return result;
    }

    std::optional<double> deletedAt(const std::string& id) const {
        const auto deleted = deletedAt_.find(rowOf(id));
        return deleted == deletedAt_.end() ? std::nullopt : std::optional(deleted->second);
    }

    static std::string rowOf(const std::string& id) {
        for (const IdSpelling& spelling : kIds) {
            if (id == spelling.text) return spelling.row;
        }
        ADD_FAILURE() << "unknown id " << id;
        return id;
    }

private:
    struct Winner {
        double stamp;
        int serial;
    };
    std::map<std::string, Winner> winners_;
    std::map<std::string, double> deletedAt_;
};

constexpr int kTrials = 3000;

TEST(MergeReliability, JSONRowsKeepEveryLiveIdOnceEveryRowWithoutAnIdAndNoDeletedRow) {
    Generator generate(20240611);
    for (int trial = 0; trial < kTrials && !HasFailure(); ++trial) {
        JSONArray lists[2];
        std::map<int, double> stampOf;
        JSONArray withoutId;
        int serial = 0;
        for (JSONArray& list : lists) {
            for (int i = generate.below(9); i > 0; --i) {
                ++serial;
                if (generate.below(4) == 0) {
                    list.push_back(generate.rowWithoutId(serial));
                    withoutId.push_back(list.back());
                    continue;
                }
                const double stamp = generate.below(6) == 0 ? 0 : generate.time();
                list.push_back(generate.rowWithId(generate.id(), stamp, serial));
                stampOf[serial] = stamp;
            }
        }
        const std::vector<Tombstone> tombs = generate.tombstones();
        Expectation expected(tombs);
        for (const JSONArray& list : lists) {
            for (const JSONValue& row : list) {
                if (const std::string* id = rowStringId(row)) {
                    const int n = static_cast<int>(*row.find("n")->numberValue());
                    expected.offer(*id, stampOf.at(n), n);
                }
            }
        }
        SCOPED_TRACE("trial " + std::to_string(trial) + ": " + toJSONText(JSONValue(lists[0])) + " + " +
                     toJSONText(JSONValue(lists[1])));

        const JSONArray merged = VaultMerge::mergeJSONRows(lists[0], lists[1], tombs);
        std::map<std::string, int> found;
        JSONArray foundWithoutId;
        for (const JSONValue& row : merged) {
            const std::string* id = rowStringId(row);
            if (!id) {
                foundWithoutId.push_back(row);
                continue;
            }
            const int n = static_cast<int>(*row.find("n")->numberValue());
            EXPECT_TRUE(found.emplace(Expectation::rowOf(*id), n).second) << "id twice: " << *id;
            if (const auto deletedAt = expected.deletedAt(*id)) {
                EXPECT_GT(stampOf.at(n), *deletedAt) << "a deleted row came through: " << toJSONText(row);
            }
        }
        EXPECT_EQ(found, expected.survivors());
        EXPECT_EQ(foundWithoutId, withoutId);
    }
}

TEST(MergeReliability, TypedRowsKeepEveryLiveIdOnceAndNoDeletedRow) {
    Generator generate(777);
    for (int trial = 0; trial < kTrials && !HasFailure(); ++trial) {
        std::vector<fixtures::merge::Row> lists[2];
        int serial = 0;
        for (auto& list : lists) {
            for (int i = generate.below(9); i > 0; --i) {
                list.push_back({generate.id().text, generate.time(), std::to_string(++serial)});
            }
        }
        const std::vector<Tombstone> tombs = generate.tombstones();
        Expectation expected(tombs);
        for (const auto& list : lists) {
            for (const fixtures::merge::Row& row : list) expected.offer(row.id, row.at, std::stoi(row.from));
        }
        SCOPED_TRACE("trial " + std::to_string(trial) + ": " + fixtures::merge::winners(lists[0]) + " + " +
                     fixtures::merge::winners(lists[1]));

        std::map<std::string, int> found;
        for (const fixtures::merge::Row& row :
             VaultMerge::mergeTrackedList(lists[0], lists[1], tombs, fixtures::merge::stampOf)) {
            const bool first = found.emplace(Expectation::rowOf(row.id), std::stoi(row.from)).second;
            EXPECT_TRUE(first) << "id twice: " << row.id;
            if (const auto deletedAt = expected.deletedAt(row.id)) {
                EXPECT_GT(row.at, *deletedAt) << "a deleted row came through: " << row.id;
            }
        }
        EXPECT_EQ(found, expected.survivors());
    }
}

}  // namespace
}  // namespace vevu
