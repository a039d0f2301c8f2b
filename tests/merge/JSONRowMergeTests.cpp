/*
 * Checks how a JSON row gets its stamp and how two lists of such rows become one, with and without
 * tombstones. The stamp tests give jsonRowStamp a single row and compare the number. The merge
 * tests parse two list texts with jsonRows, pass them to mergeJSONRows and compare the text
 * described() makes of the result. The stamp rules come first because the merge cases build on
 * them: the stamp decides which row of an id wins and whether a tombstone removes the winner.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "MergeTestSupport.hpp"
#include "merge/JSONRowMerge.hpp"
#include "merge/RowStamps.hpp"
#include "model/RowOverlay.hpp"

namespace vevu {
namespace {

using fixtures::merge::jsonRows;

// The row is JSON text that is parsed for the check and also printed as the label when a case
// fails.
struct StampCase {
    const char* row;
    double expected;
};

// The creation time counts only when the update time is unusable, and a row with neither gives 0.
// Being 0 or negative does not make an update time unusable: 0 beside a creation time of 9 gives
// 0, and -5 gives -5. A text has to be a plain decimal number from its first character on, so "
// 12", "0x10", "nan" and "inf" fall through to 9.
TEST(JSONRowStamp, ReadsUpdateThenCreationTimeAsNumbersOrDecimalTexts) {
    const StampCase cases[] = {
        {"5", 0},
        {R"("x")", 0},
        {"[1]", 0},
        {"null", 0},
        {"{}", 0},
        {R"({"updatedAt":0,"createdAt":9})", 0},
        {R"({"updatedAt":-5,"createdAt":9})", -5},
        {R"({"updatedAt":"12.5","createdAt":9})", 12.5},
        {R"({"updatedAt":"1e3"})", 1000},
        {R"({"updatedAt":"-3","createdAt":9})", -3},
        {R"({"updatedAt":"abc","createdAt":9})", 9},
        {R"({"updatedAt":"nan","createdAt":9})", 9},
        {R"({"updatedAt":"inf","createdAt":9})", 9},
        {R"({"updatedAt":" 12","createdAt":9})", 9},
        {R"({"updatedAt":"0x10","createdAt":9})", 9},
        {R"({"updatedAt":null,"createdAt":"7"})", 7},
        {R"({"updatedAt":true,"createdAt":"x"})", 0},
        {R"({"updatedAt":{"t":1},"createdAt":[2]})", 0},
        {R"({"createdAt":3})", 3},
    };
    for (const StampCase& c : cases) {
        EXPECT_EQ(VaultMerge::jsonRowStamp(JSONValue::parse(c.row)), c.expected) << c.row;
    }
}

TEST(JSONRowStamp, ANumberThatIsNotFiniteIsNoStamp) {
    // JSON text has no spelling for these two values, so the row is built as an object instead of
    // being parsed.
    for (const double odd : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        const JSONValue row(JSONObject{{"updatedAt", odd}, {"createdAt", 4}});
        EXPECT_EQ(VaultMerge::jsonRowStamp(row), 4);
    }
}

// The merged rows with an id as sorted JSON texts, then "|", then the rows
// without an id in order. Fails the test when a row with an id follows one
// without.
std::string described(const JSONArray& merged) {
    std::vector<std::string> withId;
    std::string tail;
    bool tailStarted = false;
    for (const JSONValue& row : merged) {
        // The test is for a null pointer, not for an empty text, so a row whose id is "" lands
        // among the rows with an id.
        if (rowStringId(row)) {
            // This can't be an ASSERT, since those return without a value and this function
            // returns a string.
            EXPECT_FALSE(tailStarted) << "a row with an id after one without: " << toJSONText(row);
            withId.push_back(toJSONText(row));
        } else {
            tailStarted = true;
            tail += toJSONText(row);
        }
    }
    // Sorting leaves the order among rows with an id out of the comparison, whereas the tail keeps
    // its order and is checked for it.
    std::ranges::sort(withId);
    std::string text;
    for (const std::string& row : withId) text += row;
    return text + "|" + tail;
}

struct JSONMergeCase {
    const char* name;
    const char* first;
    const char* second;
    const char* expected;
};

// A row read later replaces an earlier one unless the earlier stamp is strictly larger; the second
// list is read after the first. Rows without any time all have stamp 0 and therefore tie. Text
// stamps compare as numbers: "10" beats 9, although it would sort before "9" as text. For
// equivalent ids the winner keeps its own spelling, hence the decomposed bytes in the expected
// text.
TEST(MergeJSONRows, OneRowPerIdTheNewerOneAndTheSecondListOnTies) {
    const JSONMergeCase cases[] = {
        {"two empty lists", "[]", "[]", "|"},
        {"equal stamps give the second list's row", R"([{"id":"a","updatedAt":1,"s":"L"}])",
         R"([{"id":"a","updatedAt":1,"s":"R"}])", R"({"id":"a","updatedAt":1,"s":"R"}|)"},
        {"a newer first row wins", R"([{"id":"a","updatedAt":2,"s":"L"}])", R"([{"id":"a","updatedAt":1,"s":"R"}])",
         R"({"id":"a","updatedAt":2,"s":"L"}|)"},
        {"within one list a later row wins a tie", R"([{"id":"a","s":1},{"id":"a","s":2}])", "[]",
         R"({"id":"a","s":2}|)"},
        {"within one list an older later row loses", R"([{"id":"a","updatedAt":2,"s":1},{"id":"a","updatedAt":1}])",
         "[]", R"({"id":"a","updatedAt":2,"s":1}|)"},
        {"a text stamp counts as its number", R"([{"id":"a","updatedAt":"10","s":"L"}])",
         R"([{"id":"a","updatedAt":9,"s":"R"}])", R"({"id":"a","updatedAt":"10","s":"L"}|)"},
        {"an \"inf\" text is no stamp and does not win", R"([{"id":"a","updatedAt":"5","s":"L"}])",
         R"([{"id":"a","updatedAt":"inf","s":"R"}])", R"({"id":"a","updatedAt":"5","s":"L"}|)"},
        {"an update time of 0 does not fall back to the creation time", R"([{"id":"a","updatedAt":1,"s":"L"}])",
         R"([{"id":"a","updatedAt":0,"createdAt":9,"s":"R"}])", R"({"id":"a","updatedAt":1,"s":"L"}|)"},
        {"the empty text is an id", R"([{"id":"","s":"L"}])", R"([{"id":"","s":"R"}])", R"({"id":"","s":"R"}|)"},
        {"canonically equivalent ids are one row", R"([{"id":"caf\u00e9","s":"L"}])",
         R"([{"id":"cafe\u0301","s":"R"}])", "{\"id\":\"cafe\xcc\x81\",\"s\":\"R\"}|"},
        {"rows without a string id all follow, first list first", R"([5,{"x":1},{"id":7},{"id":"a"},"s",5])",
         R"([{},{"id":null},5,{"id":"b"}])", R"({"id":"a"}{"id":"b"}|5{"x":1}{"id":7}"s"5{}{"id":null}5)"},
    };
    for (const JSONMergeCase& c : cases) {
        EXPECT_EQ(described(VaultMerge::mergeJSONRows(jsonRows(c.first), jsonRows(c.second))), c.expected) << c.name;
    }
}

// The deletions are written as "id@time" words parted by spaces, so "a@4 a@5" is two tombstones of
// one id.
struct DeletedJSONCase {
    const char* name;
    const char* first;
    const char* second;
    const char* deleted;
    const char* expected;
};

// Tombstones are applied to the winner of the merge, not to each list beforehand. With rows at 3
// and 7 and a deletion at 5, the row at 7 wins and stays because 7 > 5. At equal times the
// deletion wins, also at 0.
TEST(MergeJSONRows, ATombstoneAtOrAfterTheRowsStampRemovesIt) {
    const DeletedJSONCase cases[] = {
        {"a deletion at the stamp removes the row", R"([{"id":"a","updatedAt":5}])", "[]", "a@5", "|"},
        {"a row strictly newer stays", R"([{"id":"a","updatedAt":5}])", "[]", "a@4", R"({"id":"a","updatedAt":5}|)"},
        {"the latest tombstone of an id counts", R"([{"id":"a","updatedAt":5}])", "[]", "a@4 a@5", "|"},
        {"the merged row is judged: a newer remote row survives", R"([{"id":"a","updatedAt":3}])",
         R"([{"id":"a","updatedAt":7}])", "a@5", R"({"id":"a","updatedAt":7}|)"},
        {"a \"nan\" update time falls back and never compares", R"([{"id":"a","updatedAt":"nan","createdAt":9}])", "[]",
         "a@5", R"({"id":"a","updatedAt":"nan","createdAt":9}|)"},
        {"a stamp of 0 falls to a tombstone at 0", R"([{"id":"a","updatedAt":0,"createdAt":9}])", "[]", "a@0", "|"},
        {"rows without an id always stay", R"([{"x":1},{"id":3}])", R"(["a"])", "a@9", R"(|{"x":1}{"id":3}"a")"},
    };
    for (const DeletedJSONCase& c : cases) {
        const JSONArray merged =
            VaultMerge::mergeJSONRows(jsonRows(c.first), jsonRows(c.second), fixtures::merge::tombsFrom(c.deleted));
        EXPECT_EQ(described(merged), c.expected) << c.name;
    }
}

}  // namespace
}  // namespace vevu
