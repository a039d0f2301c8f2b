// A typed row laid over its raw row, written with sorted keys straight from
// the row's fields: the text must be byte for byte the sorted writing of the
// overlay's JSON without "data", or the writer must step aside for that row.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "model/Brain.hpp"
#include "model/JSONWriter.hpp"
#include "model/Note.hpp"
#include "model/RowOverlay.hpp"
#include "model/SortedRowText.hpp"
#include "model/StoredAttachment.hpp"
#include "model/Tag.hpp"
#include "model/Todo.hpp"
#include "support/RowCorpus.hpp"

namespace vevu {
namespace {

using namespace fixtures::rowcorpus;

// Keys whose code-point order differs from any order a locale would give,
// spellings that are one key canonically, and the left-out "data".
const std::vector<std::string> kKeysToSort = {
    "z", "Z", "\u00e9t\u00e9", "ete\u0301", "\u212A", "K", "_", "\U0001F600", "a/b", "", "x\"y", "data", "idz"};

// The overlay's JSON for the row, written as a row's hash text is.
template <class Row>
std::string overlaidSortedText(const Row& typed, const JSONValue* raw) {
    const JSONValue json = typed.toJSON();
    JSONValue written = raw ? overlayRow<Row>(&json, *raw) : json;
    written.objectValue()->erase("data");
    return toJSONText(written, JSONWriteOptions{.sortedKeys = true});
}

struct Written {
    std::string text;
    std::optional<JSONValue> id, updatedAt;
};

// The writer's text and kept members; none when it steps aside.
template <class Row>
std::optional<Written> sortedText(SortedRowText& writer, const Row& typed, const JSONValue* raw) {
    writer.start(raw ? raw->objectValue() : nullptr);
    typed.encodeFields(writer);
    if (!writer.finish()) return std::nullopt;
    Written written;
    writer.write(written.text);
    if (const JSONValue* id = writer.find("id")) written.id = *id;
    if (const JSONValue* updatedAt = writer.find("updatedAt")) written.updatedAt = *updatedAt;
    return written;
}

template <class Row>
std::optional<JSONValue> member(const Row& typed, const JSONValue* raw, std::string_view key) {
    const JSONValue json = typed.toJSON();
    const JSONValue written = raw ? overlayRow<Row>(&json, *raw) : json;
    const JSONValue* value = written.find(key);
    return value ? std::optional(*value) : std::nullopt;
}

struct Tally {
    int written = 0, steppedAside = 0;
};

// Every typed row of a seeded corpus over the raw row of its id, and on its
// own; one writer for all of them, as the rows of a list share one.
template <class Row>
void expectOverlaidTextOverACorpus(const std::vector<Member>& members, const char* name, Tally& tally) {
    SortedRowText writer("data", {"id", "updatedAt", "deletedAt"});
    for (std::uint64_t seed = 1; seed <= 250; ++seed) {
        Corpus corpus(seed, kKeysToSort);
        const auto [typed, raw] = randomList<Row>(corpus, members);
        for (const Row& row : typed) {
            const JSONValue* base = nullptr;
            for (const JSONValue& candidate : raw) {
                if (const std::string* id = rowStringId(candidate); id && *id == row.id) base = &candidate;
            }
            // A row whose JSON cannot be written leaves its raw row as it is,
            // which only the overlay's way knows.
            const bool writable = JSONValue::from(row).has_value();
            for (const JSONValue* over : {base, static_cast<const JSONValue*>(nullptr)}) {
                const std::optional<Written> written = sortedText(writer, row, over);
                if (!writable) {
                    ASSERT_FALSE(written) << name << ", seed " << seed;
                }
                if (!written) {
                    ++tally.steppedAside;
                    continue;
                }
                ++tally.written;
                ASSERT_EQ(written->text, overlaidSortedText(row, over)) << name << ", seed " << seed;
                EXPECT_EQ(written->id, member(row, over, "id")) << name << ", seed " << seed;
                EXPECT_EQ(written->updatedAt, member(row, over, "updatedAt")) << name << ", seed " << seed;
            }
        }
    }
}

TEST(SortedRowText, IsTheSortedTextOfTheOverlaidRowOverARandomCorpus) {
    std::vector<Tally> tallies(5);
    expectOverlaidTextOverACorpus<StoredNote>(kNoteMembers, "notes", tallies[0]);
    expectOverlaidTextOverACorpus<StoredTodo>(kTodoMembers, "todos", tallies[1]);
    expectOverlaidTextOverACorpus<StoredTag>(kTagMembers, "tags", tallies[2]);
    expectOverlaidTextOverACorpus<Brain>(kBrainMembers, "brains", tallies[3]);
    expectOverlaidTextOverACorpus<StoredAttachment>(kAttachmentMembers, "attachments", tallies[4]);
    // The corpus reaches both ways for every row type: rows written here,
    // and rows whose edits send them through the overlay.
    for (const Tally& tally : tallies) {
        EXPECT_GT(tally.written, 0);
        EXPECT_GT(tally.steppedAside, 0);
    }
}

std::string tagText(const std::string& extra = "") {
    return R"({"id":"t","name":)" + kEscapedEnvelope + R"(,"updatedAt":2)" + extra + "}";
}

TEST(SortedRowText, WritesWhereTheOverlayIsSureAndStepsAsideElsewhere) {
    struct Case {
        const char* name;
        std::string raw;
        std::function<void(StoredTag&)> edit;
        bool written;
    };
    const std::vector<Case> cases = {
        {"unknown keys sort among the typed ones by code point",
         tagText(R"(,"\u212A":1,"Ka":2,"Z":3,"a":{"z":[{"y":1,"b":2}],"\u00e9":0,"e\u0301x":1},"\ud83d\ude00":4)"),
         [](StoredTag&) {}, true},
        {"a sealed value is written with its members sorted", tagText(), [](StoredTag&) {}, true},
        {"raw data is left out", tagText(R"(,"data":{"v":1,"iv":"a","data":"b"})"), [](StoredTag&) {}, true},
        {"an emptied text takes the raw one under the typed key", tagText(R"(,"parentId":"p")"),
         [](StoredTag& t) { t.parentId = ""; }, true},
        {"an equivalent spelling of a text is the typed one", tagText(R"(,"sharedId":"cafe\u0301")"),
         [](StoredTag& t) { t.sharedId = "caf\u00e9"; }, true},
        {"a member the raw row lacks", tagText(), [](StoredTag& t) { t.sharedId = "s"; }, true},
        {"a changed value steps aside", tagText(), [](StoredTag& t) { t.updatedAt = 3; }, false},
        {"a raw member of another type steps aside", tagText(R"(,"parentId":7)"),
         [](StoredTag& t) { t.parentId = "p"; }, false},
        {"a typed number that JSON cannot hold steps aside", tagText(),
         [](StoredTag& t) { t.updatedAt = std::numeric_limits<double>::infinity(); }, false},
    };
    SortedRowText writer("data", {"id", "updatedAt", "deletedAt"});
    for (const Case& c : cases) {
        const JSONValue raw = JSONValue::parse(c.raw);
        StoredTag typed = StoredTag::fromJSON(JSONValue::parse(tagText()));
        c.edit(typed);
        const std::optional<Written> written = sortedText(writer, typed, &raw);
        ASSERT_EQ(written.has_value(), c.written) << c.name;
        if (written) {
            EXPECT_EQ(written->text, overlaidSortedText(typed, &raw)) << c.name;
        }
    }
}

// Inside a row inside a document's list, a member may nest 509 levels.
TEST(SortedRowText, ATypedValueNestedDeeperThanARowMayHoldStepsAside) {
    const std::string base = R"({"id":"d","title":)" + kEscapedEnvelope +
                             R"(,"brainId":"b","status":"open","recurrence":"none","createdAt":1,"updatedAt":2})";
    const auto nested = [](std::size_t levels) {
        JSONValue value = JSONValue(1);
        for (std::size_t level = 0; level < levels; ++level) value = JSONValue(JSONArray{std::move(value)});
        return value;
    };
    SortedRowText writer("data", {"id"});
    for (const auto& [levels, written] : std::vector<std::pair<std::size_t, bool>>{{509, true}, {510, false}}) {
        const JSONValue raw = JSONValue::parse(base);
        StoredTodo typed = StoredTodo::fromJSON(raw);
        typed.repeatRule = nested(levels);
        const std::optional<Written> text = sortedText(writer, typed, &raw);
        ASSERT_EQ(text.has_value(), written) << levels;
        if (text) {
            EXPECT_EQ(text->text, overlaidSortedText(typed, &raw));
        }
    }
}

}  // namespace
}  // namespace vevu
