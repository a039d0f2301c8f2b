// The row lists are written straight from the typed rows' fields; the text
// must be byte for byte that of the overlay's JSON (overlayRows), whatever
// the raw rows hold next to the typed ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "model/Brain.hpp"
#include "model/JSONErrors.hpp"
#include "model/JSONWriter.hpp"
#include "model/Note.hpp"
#include "model/RowOverlayText.hpp"
#include "model/StoredAttachment.hpp"
#include "model/Tag.hpp"
#include "model/Todo.hpp"
#include "support/RowCorpus.hpp"

namespace vevu {
namespace {

using namespace fixtures::rowcorpus;

// Gives the reference text: the overlay is first built as JSON rows, then written by the general
// JSON writer. The tests hold no literal expected texts, so both helpers must be given the same
// typed and raw rows for a comparison to mean anything.
template <class Row>
std::string overlaidText(const std::vector<Row>& typed, const JSONArray& raw) {
    return toJSONText(JSONValue(VaultMerge::overlayRows(typed, raw)));
}

template <class Row>
std::string writtenText(const std::vector<Row>& typed, const JSONArray& raw) {
    // The output starts out filled, because the rows are to be appended to text that is already
    // there. The marker is 8 characters long, so substr(8) leaves just what was appended; a change
    // to the marker needs the same change to that number.
    std::string out = "<before>";
    VaultMerge::appendOverlaidRows(out, typed, raw);
    return out.substr(8);
}

// Compares both texts for 250 generated lists of one row type. The seed is the whole source of a
// list, so the seed in a failure message is enough to build that list again. ASSERT_EQ returns
// from this helper alone, which means a failing row type stops at its first bad seed while the
// calls for the other types still run.
template <class Row>
void expectSameBytesOverACorpus(const std::vector<Member>& members, const char* name) {
    for (std::uint64_t seed = 1; seed <= 250; ++seed) {
        Corpus corpus(seed);
        auto [typed, raw] = randomList<Row>(corpus, members);
        if (corpus.oneIn(10) && !typed.empty()) {
            // A row that cannot be written: left out, its raw row kept.
            typed.front().updatedAt = std::numeric_limits<double>::quiet_NaN();
        }
        ASSERT_EQ(writtenText(typed, raw), overlaidText(typed, raw)) << name << ", seed " << seed;
    }
}

TEST(OverlaidRowsText, IsTheTextOfTheOverlaidRowsOverARandomCorpus) {
    expectSameBytesOverACorpus<StoredNote>(kNoteMembers, "notes");
    expectSameBytesOverACorpus<StoredTodo>(kTodoMembers, "todos");
    expectSameBytesOverACorpus<StoredTag>(kTagMembers, "tags");
    expectSameBytesOverACorpus<StoredAttachment>(kAttachmentMembers, "attachments");
}

TEST(OverlaidRowsText, BrainsWithoutUpdateTimesToo) {
    // Brains carry no "updatedAt": every typed brain builds on the first raw
    // row of its id.
    for (std::uint64_t seed = 1; seed <= 250; ++seed) {
        // The loop is repeated here because the shared helper assigns updatedAt, which brains do
        // not carry.
        Corpus corpus(seed);
        const auto [typed, raw] = randomList<Brain>(corpus, kBrainMembers);
        ASSERT_EQ(writtenText(typed, raw), overlaidText(typed, raw)) << "seed " << seed;
    }
}

// --- the cases the corpus must not miss, one by one ----------------------------

std::string noteText(const std::string& extra = "", const std::string& title = kEscapedEnvelope) {
    // The title goes in as JSON text without added quotes, so a case can pass a sealed value with
    // its members in another order. The extra text must start with a comma, as it follows the last
    // member. A case may repeat a name this way: with ,"source":"share" the text names source
    // twice, and both writers then work from the same parsed result.
    return R"({"id":"n","title":)" + title + R"(,"body":)" + kEscapedEnvelope + R"(,"plainText":)" + kEscapedEnvelope +
           R"(,"brainId":"b","tagIds":["t"],"source":"web","createdAt":1,"updatedAt":2)" + extra + "}";
}

// The typed row is decoded from the plain noteText() in every case, not from the case's own raw
// text. Whatever differs between the two rows therefore comes from the raw text or from the edit,
// and a case with an empty edit shows how the raw spelling alone affects the result.
TEST(OverlaidRowsText, EachWayARowMeetsItsRawRow) {
    struct Case {
        const char* name;
        std::string raw;
        std::function<void(StoredNote&)> edit;
    };
    // In the case with unknown keys, substr(1) drops the opening brace of the note text, since the
    // text put before it already opens the object.
    const std::vector<Case> cases = {
        {"unchanged", noteText(), [](StoredNote&) {}},
        {"unknown keys before, between and after", R"({"z":1,)" + noteText(R"(,"y":[null,"\/"])").substr(1),
         [](StoredNote&) {}},
        {"members in another order",
         R"({"updatedAt":2,"brainId":"b","id":"n","title":)" + kEscapedEnvelope + R"(,"body":)" + kEscapedEnvelope +
             R"(,"plainText":)" + kEscapedEnvelope + R"(,"tagIds":["t"],"source":"web","createdAt":1,"k":0})",
         [](StoredNote&) {}},
        {"a sealed value with its members in another order", noteText("", R"({"data":"ZA\/==","v":1,"iv":"aXY="})"),
         [](StoredNote&) {}},
        {"a sealed value with a member more", noteText("", R"({"v":1,"iv":"aXY=","data":"ZA\/==","tag":0})"),
         [](StoredNote& n) {
             // This equals the raw title in its three known members, because \/ in JSON text reads
             // as a plain slash. The raw value differs just by its additional "tag" member.
             n.title = CipherEnvelope{1, "aXY=", "ZA/=="};
         }},
        {"an equivalent spelling of a text", noteText(R"(,"habitId":"cafe\u0301")"),
         [](StoredNote& n) { n.habitId = "caf\u00e9"; }},
        {"an emptied text takes the raw one", noteText(R"(,"habitId":"h")"), [](StoredNote& n) { n.habitId = ""; }},
        {"a changed value wins", noteText(R"(,"archivedAt":5)"), [](StoredNote& n) { n.archivedAt = 6; }},
        {"a value the row type reads as the typed one keeps its rendering", noteText(R"(,"source":"share")"),
         [](StoredNote& n) { n.source = NoteSource::web; }},
        {"a member the raw row lacks", noteText(), [](StoredNote& n) { n.pinned = false; }},
        {"a raw member of the wrong type", noteText(R"(,"pinned":"yes")"), [](StoredNote& n) { n.pinned = true; }},
        {"numbers at the edges", noteText(R"(,"datedAt":9007199254740993,"sealedAt":-0.0)"),
         [](StoredNote& n) {
             // The raw datedAt is 2^53 + 1, which a double cannot hold exactly. Zero and -0.0
             // compare equal although their signs differ, and 5e-324 is the smallest positive
             // double, so equality of values and equality of text are both put to the test.
             n.datedAt = kTwo53;
             n.sealedAt = 0.0;
             n.createdAt = 5e-324;
             n.updatedAt = -kTwo63;
         }},
        {"a text needing every escape", noteText(),
         [](StoredNote& n) { n.externalId = "\"\\/\b\f\n\r\t\x01\x7f\xe2\x80\xa8 \xc3\xa9 \xff"; }},
    };
    for (const Case& c : cases) {
        const JSONArray raw{JSONValue::parse(c.raw)};
        std::vector<StoredNote> typed = {StoredNote::fromJSON(JSONValue::parse(noteText()))};
        c.edit(typed.front());
        // EXPECT_EQ lets the remaining cases run after a mismatch, and the case name tells which
        // one failed.
        EXPECT_EQ(writtenText(typed, raw), overlaidText(typed, raw)) << c.name;
    }
}

TEST(OverlaidRowsText, TodoRepeatRulesOfEveryShape) {
    // The object is left open on purpose: each case adds its own "repeat" member, or nothing, and
    // then the closing brace.
    const std::string base = R"({"id":"d","title":)" + kEscapedEnvelope +
                             R"(,"brainId":"b","status":"open","recurrence":"none","createdAt":1,"updatedAt":2)";
    struct Case {
        const char* name;
        std::string rawExtra;
        // The rule that replaces the decoded one. JSONValue() gives an optional that does hold a
        // value, namely null, which is not the same as an empty optional.
        std::optional<JSONValue> typedRule;
    };
    // Wraps the number 1 in kMaxJSONDepth arrays. The row and the list around the rule add further
    // levels, so the rule sits deeper still when the list is written.
    JSONValue deep = JSONValue(1);
    for (std::size_t level = 0; level < kMaxJSONDepth; ++level) deep = JSONValue(JSONArray{std::move(deep)});
    const std::vector<Case> cases = {
        {"as read", R"(,"repeat":{"kind":"daily","every":2})", JSONValue::parse(R"({"every":2,"kind":"daily"})")},
        {"null takes the raw rule", R"(,"repeat":{"kind":"daily"})", JSONValue()},
        {"changed", R"(,"repeat":{"kind":"daily"})", JSONValue::parse(R"({"kind":"weekly"})")},
        {"new", "", JSONValue(JSONArray{JSONValue("/")})},
        {"too deep to write", R"(,"repeat":1)", deep},
        {"not finite", R"(,"repeat":1)", JSONValue(JSONArray{JSONValue(std::numeric_limits<double>::infinity())})},
    };
    for (const Case& c : cases) {
        const JSONArray raw{JSONValue::parse(base + c.rawExtra + "}")};
        // The typed row is read from the case's own raw row, so the two agree in everything until
        // the rule is replaced on the next line.
        std::vector<StoredTodo> typed = {StoredTodo::fromJSON(raw.front())};
        typed.front().repeatRule = c.typedRule;
        EXPECT_EQ(writtenText(typed, raw), overlaidText(typed, raw)) << c.name;
    }
}

TEST(OverlaidRowsText, ANonFiniteNumberInARawRowIsATypedErrorAndLeavesTheTextAlone) {
    // JSON text has no spelling for NaN, so this raw row is built in code instead of parsed.
    const JSONArray raw{JSONValue(JSONObject{{"id", JSONValue("a")}, {"x", JSONValue(std::nan(""))}})};
    // The id matches the raw row's, so the typed tag is laid over that row and the unknown member
    // "x" has to be written with it. A typed row that cannot be written is left out, but here the
    // bad number is in the raw row, and the call throws.
    const std::vector<StoredTag> typed = {StoredTag{"a", CipherEnvelope{1, "aXY=", "ZA=="}, {}, {}, {}}};
    std::string out = "kept";
    try {
        VaultMerge::appendOverlaidRows(out, typed, raw);
        // Without this the test would pass silently if the call returned normally.
        ADD_FAILURE() << "written: " << out;
    } catch (const JSONEncodeError& error) {
        EXPECT_EQ(error.kind(), JSONEncodeError::Kind::nonFiniteNumber);
    }
    // A failed call must not leave half a list behind, so the text has to be exactly what it was
    // before.
    EXPECT_EQ(out, "kept");
}

}  // namespace
}  // namespace vevu
