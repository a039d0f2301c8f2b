// The index of a list's rows by id that pages of pulled records keep up to
// date: it must agree with a plain map of canonical ids however rows come
// and go, across its growth and the slots erasing leaves behind.
#include <gtest/gtest.h>

#include <cstddef>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "merge/RowPositions.hpp"
#include "model/JSONValue.hpp"
#include "model/TextEquality.hpp"

namespace vevu::VaultRecordSync::detail {
namespace {

JSONValue idRow(const std::string& id) { return JSONValue(JSONObject{{"id", JSONValue(id)}}); }

// The spellings of one id: ASCII, or "é" composed and decomposed.
std::string spelling(std::size_t id, bool decomposed) {
    if (id % 3 != 0) return "row-" + std::to_string(id);
    return "caf" + std::string(decomposed ? "e\xcc\x81" : "\xc3\xa9") + "-" + std::to_string(id);
}

TEST(RowPositions, FindsWhatAPlainMapOfCanonicalIdsFinds) {
    std::mt19937 random(20261217);
    const auto below = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
    constexpr std::size_t kIds = 3000;
    constexpr int kSteps = 40000;

    JSONArray rows;
    RowPositions positions(rows);
    std::map<std::string, std::size_t> expected;  // by canonical id
    for (int step = 0; step < kSteps && !HasFailure(); ++step) {
        const std::size_t id = below(kIds);
        const std::string asked = spelling(id, below(2) == 0);
        const std::string key = canonicalText(asked);
        SCOPED_TRACE("step " + std::to_string(step) + ", id " + asked);
        switch (below(4)) {
            case 0:
            case 1: {
                // A row joins the list; its id gets a position unless it has one.
                rows.push_back(idRow(spelling(id, below(2) == 0)));
                const bool added = positions.add(*rows.back().find("id")->stringValue(), rows.size() - 1);
                EXPECT_EQ(added, !expected.contains(key));
                if (added) expected[key] = rows.size() - 1;
                break;
            }
            case 2: {
                const std::optional<std::size_t> erased = positions.erase(asked);
                const auto found = expected.find(key);
                EXPECT_EQ(erased, found == expected.end() ? std::nullopt : std::optional(found->second));
                if (found != expected.end()) expected.erase(found);
                break;
            }
            default: {
                // Only the position asked for goes.
                const std::size_t position = rows.empty() ? 0 : below(rows.size());
                positions.eraseAt(asked, position);
                if (const auto found = expected.find(key); found != expected.end() && found->second == position) {
                    expected.erase(found);
                }
                break;
            }
        }
        EXPECT_EQ(positions.size(), expected.size());
        const auto found = expected.find(key);
        EXPECT_EQ(positions.find(spelling(id, true)),
                  found == expected.end() ? std::nullopt : std::optional(found->second));
    }
    for (std::size_t id = 0; id < kIds; ++id) {
        const auto found = expected.find(canonicalText(spelling(id, false)));
        EXPECT_EQ(positions.find(spelling(id, false)),
                  found == expected.end() ? std::nullopt : std::optional(found->second));
    }
}

TEST(RowPositions, ARowReplacedByAnotherSpellingOfItsIdKeepsItsPosition) {
    JSONArray rows{idRow("caf\xc3\xa9"), idRow("other")};
    RowPositions positions(rows);
    ASSERT_TRUE(positions.add("caf\xc3\xa9", 0));
    ASSERT_TRUE(positions.add("other", 1));
    rows[0] = idRow("cafe\xcc\x81");
    EXPECT_EQ(positions.find("caf\xc3\xa9"), 0U);
    EXPECT_FALSE(positions.add("caf\xc3\xa9", 2));
    EXPECT_EQ(positions.erase("cafe\xcc\x81"), 0U);
    EXPECT_EQ(positions.find("caf\xc3\xa9"), std::nullopt);
    EXPECT_EQ(positions.find("other"), 1U);
}

}  // namespace
}  // namespace vevu::VaultRecordSync::detail
