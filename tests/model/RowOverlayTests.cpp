/*
 * Checks how typed rows are laid over the raw JSON rows they belong to, so that keys and values
 * the typed form cannot carry survive a write. The single-row tests cover which side wins for a
 * key. The list tests add pairing by string id, the choice of a base among repeated raw rows, and
 * the order of the result: raw rows keep their places and unmatched typed rows follow. Small
 * record types defined here supply the decode and encode steps that the overlay needs, and results
 * are compared as JSON text.
 */
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "model/JSONObjectBuilder.hpp"
#include "model/JSONObjectReader.hpp"
#include "model/JSONWriter.hpp"
#include "model/RowOverlay.hpp"

namespace vevu {
namespace {

// A small nested record that, like every row type, drops keys it does not know.
struct Meta {
    std::string color;
    static Meta fromJSON(const JSONValue& json) { return Meta{JSONObjectReader(json).required<std::string>("color")}; }
    JSONValue toJSON() const { return JSONObjectBuilder().add("color", color).build(); }
};

// A row type with the shapes that matter to the overlay: a required id, an
// optional text, a number, a nested record and an update time.
struct TestRow {
    std::string id;
    std::optional<std::string> title;
    std::optional<double> count;
    std::optional<Meta> meta;
    std::optional<double> updatedAt;

    // Decoding a raw row and encoding it again gives its normalized form, which holds at most
    // these five keys. Comparing that form with the typed row shows what really changed. A title
    // of the wrong type fails the decode instead of reading as absent, and one overlay case
    // depends on that.
    static TestRow fromJSON(const JSONValue& json) {
        const JSONObjectReader in(json);
        TestRow row;
        row.id = in.required<std::string>("id");
        row.title = in.optional<std::string>("title");
        row.count = in.optional<double>("count");
        row.meta = in.optional<Meta>("meta");
        row.updatedAt = in.optional<double>("updatedAt");
        return row;
    }
    // Absent optionals leave their key out, but a present empty title is still written as "". The
    // order of the calls shows up in the expected texts of the list tests.
    JSONValue toJSON() const {
        return JSONObjectBuilder()
            .add("id", id)
            .addIfPresent("title", title)
            .addIfPresent("count", count)
            .addIfPresent("meta", meta)
            .addIfPresent("updatedAt", updatedAt)
            .build();
    }
};

JSONValue json(const char* text) { return JSONValue::parse(text); }
// Sorted keys make the comparison independent of the order in which the overlay inserts them.
std::string sortedText(const JSONValue& value) { return toJSONText(value, {.sortedKeys = true}); }

TEST(DedupeRows, KeepsTheFirstOfEachStringIdAndEveryOtherRow) {
    // Only string ids identify a row: the second "a" goes, while both rows with the number 3 stay,
    // as do the values that are not objects.
    const JSONValue rows = json(R"([{"id":"a","n":1},5,{"id":"a","n":2},{"id":3},{},{"id":3},"x",{"id":"b"}])");
    EXPECT_EQ(toJSONText(JSONValue(dedupeRows(*rows.arrayValue()))),
              R"([{"id":"a","n":1},5,{"id":3},{},{"id":3},"x",{"id":"b"}])");
}

struct OverlayCase {
    const char* name;
    std::optional<const char*> typed;  // none: no typed row
    const char* raw;
    const char* expected;
};

// A nested record is judged as a whole. Raw meta with color red and an extra key normalizes to
// color red alone; a typed red equals that, so the raw record stays with its extra key, whereas a
// typed blue replaces it entirely. When the raw row does not decode there is no normalized form to
// compare with, so meta loses its unknown x even though the color is the same.
TEST(RowOverlay, LaysTheTypedRowOverTheRawRow) {
    const OverlayCase cases[] = {
        {"a changed title wins, an unknown key survives", R"({"id":"1","title":"new"})",
         R"({"id":"1","title":"old","extra":{"k":[1]}})", R"({"extra":{"k":[1]},"id":"1","title":"new"})"},
        {"null and empty typed values keep the raw text", R"({"id":"1","title":"","count":null})",
         R"({"id":"1","title":"raw","count":4})", R"({"count":4,"id":"1","title":"raw"})"},
        {"a key the typed row leaves out keeps the raw value", R"({"id":"1"})", R"({"id":"1","title":"raw"})",
         R"({"id":"1","title":"raw"})"},
        {"equal numbers keep the raw rendering", R"({"id":"1","count":5.0})", R"({"id":"1","count":5})",
         R"({"count":5,"id":"1"})"},
        {"an unchanged nested record keeps its unknown key", R"({"id":"1","meta":{"color":"red"}})",
         R"({"id":"1","meta":{"color":"red","extra":true}})", R"({"id":"1","meta":{"color":"red","extra":true}})"},
        {"a changed nested record takes the typed value", R"({"id":"1","meta":{"color":"blue"}})",
         R"({"id":"1","meta":{"color":"red","extra":true}})", R"({"id":"1","meta":{"color":"blue"}})"},
        {"a raw row that does not decode: differing keys take typed values",
         R"({"id":"1","meta":{"color":"red"},"title":"t"})",
         R"({"id":"1","meta":{"color":"red","x":1},"title":7,"u":0})",
         R"({"id":"1","meta":{"color":"red"},"title":"t","u":0})"},
        {"no typed row: the raw row unchanged", std::nullopt, R"({"id":"1","title":"raw"})",
         R"({"id":"1","title":"raw"})"},
        {"a raw value that is not an object: the typed JSON", R"({"id":"1","title":"t"})", "[1]",
         R"({"id":"1","title":"t"})"},
        {"a typed value that is not an object: the raw row", "5", R"({"id":"1"})", R"({"id":"1"})"},
    };
    for (const OverlayCase& c : cases) {
        const std::optional<JSONValue> typed = c.typed ? std::optional(json(*c.typed)) : std::nullopt;
        // The overlay takes a pointer, with null meaning no typed row, so the parsed value is held
        // in a local for the length of the call.
        const JSONValue result = overlayRow<TestRow>(typed ? &*typed : nullptr, json(c.raw));
        EXPECT_EQ(sortedText(result), c.expected) << c.name;
    }
}

TEST(RowOverlay, UpdateObjectRestoresRenderingsAndNeverAddsKeys) {
    JSONObject target = *json(R"({"meta":{"color":"red"},"title":"typed","count":5})").objectValue();
    const JSONObject raw = *json(R"({"meta":{"color":"red","x":1},"title":"raw","count":5.0,"only":1})").objectValue();
    const JSONObject normalized = *json(R"({"meta":{"color":"red"},"title":"raw"})").objectValue();
    // Works in place on target. Its meta equals the normalized one and takes the raw record with x
    // back; its title differs from the normalized "raw" and stays; the key found only in raw is
    // not brought in.
    JSONValue::updateObject(target, raw, normalized);
    EXPECT_EQ(sortedText(JSONValue(target)), R"({"count":5,"meta":{"color":"red","x":1},"title":"typed"})");
}

// The text must be a JSON array, since the result of arrayValue() is dereferenced without a check.
JSONArray rows(const char* text) { return *JSONValue::parse(text).arrayValue(); }

// Keys are not sorted here, so the expected texts fix their order too: the typed row's keys first,
// then those found only in the raw row, as in id, title, k.
std::string overlay(const std::vector<TestRow>& typed, const char* raw) {
    return toJSONText(JSONValue(VaultMerge::overlayRows(typed, rows(raw))));
}

TEST(OverlayRows, WithoutRawRowsWritesTheTypedRowsDeduplicated) {
    // The braces fill id, title, count, meta and updatedAt in that order; {} leaves an optional
    // absent.
    const std::vector<TestRow> typed = {{"a", "1", {}, {}, {}}, {"b", {}, {}, {}, {}}, {"a", "2", {}, {}, {}}};
    EXPECT_EQ(overlay(typed, "[]"), R"([{"id":"a","title":"1"},{"id":"b"}])");
}

TEST(OverlayRows, RawRowsKeepTheirPlaceAndEachIdIsWrittenOnce) {
    const std::vector<TestRow> typed = {{"b", "B2", {}, {}, {}}, {"new", {}, {}, {}, {}}};
    const char* raw =
        R"([{"id":"a","x":1},"junk",{"id":"b","title":"B","k":true},{"id":7},{"id":"a","x":2},{"id":"b"}])";
    // Row "b" is merged where its first raw row stood and its repeat is dropped. Row "a" has no
    // typed partner, so its first raw row stays as it is, and "new" goes to the end.
    EXPECT_EQ(overlay(typed, raw),
              R"([{"id":"a","x":1},"junk",{"id":"b","title":"B2","k":true},{"id":7},{"id":"new"}])");
}

TEST(OverlayRows, TheBaseRawRowIsTheOneWithTheSameUpdateTime) {
    // The time 20 selects the second raw row, which is why "v" reads "second" in the single row
    // written.
    const std::vector<TestRow> typed = {{"a", "T", {}, {}, 20.0}};
    const char* raw = R"([{"id":"a","updatedAt":10,"v":"first"},{"id":"a","updatedAt":20,"v":"second"}])";
    EXPECT_EQ(overlay(typed, raw), R"([{"id":"a","title":"T","updatedAt":20,"v":"second"}])");
    // No raw row with that time: the first one is the base.
    const std::vector<TestRow> other = {{"a", "T", {}, {}, 30.0}};
    EXPECT_EQ(overlay(other, raw), R"([{"id":"a","title":"T","updatedAt":30,"v":"first"}])");
}

struct BaseRowCase {
    const char* name;
    std::optional<double> typedUpdatedAt;
    const char* raw;
    const char* expected;
};

// Each raw row carries a different "v", so the output shows which one served as the base. Without
// a typed time the first row is taken and its updatedAt of 10 survives, because the typed row
// leaves that key out. The text "20" does not equal the number 20, so that case falls back to the
// first row as well.
TEST(OverlayRows, OfRepeatedRawRowsTheFirstWithTheTypedTimeIsTheBase) {
    const BaseRowCase cases[] = {
        {"a typed row without a time builds on the first raw row, not on a later one without a time", std::nullopt,
         R"([{"id":"a","updatedAt":10,"v":"first"},{"id":"a","v":"second"}])",
         R"([{"id":"a","title":"T","updatedAt":10,"v":"first"}])"},
        {"a raw row without a time never matches a typed time", 20.0,
         R"([{"id":"a","v":"first"},{"id":"a","v":"second"},{"id":"a","updatedAt":20,"v":"third"}])",
         R"([{"id":"a","title":"T","updatedAt":20,"v":"third"}])"},
        {"of two matching raw rows the earlier is the base", 20.0,
         R"([{"id":"a","updatedAt":5,"v":"first"},{"id":"a","updatedAt":20,"v":"second"},)"
         R"({"id":"a","updatedAt":20,"v":"third"}])",
         R"([{"id":"a","title":"T","updatedAt":20,"v":"second"}])"},
        {"a time written as text is another value", 20.0,
         R"([{"id":"a","updatedAt":1,"v":"first"},{"id":"a","updatedAt":"20","v":"second"}])",
         R"([{"id":"a","title":"T","updatedAt":20,"v":"first"}])"},
    };
    for (const BaseRowCase& c : cases) {
        const std::vector<TestRow> typed = {{"a", "T", {}, {}, c.typedUpdatedAt}};
        EXPECT_EQ(overlay(typed, c.raw), c.expected) << c.name;
    }
}

TEST(OverlayRows, RawElementsWithoutAStringIdStayInPlaceRepeatsIncluded) {
    const char* raw = R"([5,5,{},{},{"id":3},{"id":3},"x",{"id":"a","n":1},"x",{"id":"a","n":2},[1],[1],null])";
    // Even with no typed rows the list is deduplicated by string id: only the second "a"
    // disappears, while equal numbers, objects and arrays stay as often as they occur.
    EXPECT_EQ(overlay({}, raw), R"([5,5,{},{},{"id":3},{"id":3},"x",{"id":"a","n":1},"x",[1],[1],null])");
    const std::vector<TestRow> typed = {{"a", "T", {}, {}, {}}};
    EXPECT_EQ(overlay(typed, raw),
              R"([5,5,{},{},{"id":3},{"id":3},"x",{"id":"a","title":"T","n":1},"x",[1],[1],null])");
}

TEST(OverlayRows, NoIdIsWrittenTwiceWhateverTheRawList) {
    // Repeated typed ids: over no raw rows and over unrelated ones the first
    // row of the id is written, once; over a raw row of that id, the last.
    struct Case {
        const char* name;
        std::vector<TestRow> typed;
        const char* raw;
        const char* expected;
    };
    // Both rows share an id and differ in title, so the written title tells which of them was
    // used.
    const TestRow new1{"new", "1", {}, {}, {}};
    const TestRow new2{"new", "2", {}, {}, {}};
    // In the case with a matching row, "b" is written at its raw place, then "c" with its first
    // title and "a" follow in typed order. In the last case the two spellings of the accented
    // letter are canonically equivalent in Unicode, so the second row counts as a repeat and the
    // first spelling is written.
    const Case cases[] = {
        {"no raw rows", {new1, new2}, "[]", R"([{"id":"new","title":"1"}])"},
        {"a raw row of that id", {new1, new2}, R"([{"id":"new","k":0}])", R"([{"id":"new","title":"2","k":0}])"},
        {"an unrelated raw row", {new1, new2}, R"([{"id":"other"}])", R"([{"id":"other"},{"id":"new","title":"1"}])"},
        {"unrelated raw rows without a string id",
         {new1, new2},
         R"([5,{"id":3}])",
         R"([5,{"id":3},{"id":"new","title":"1"}])"},
        {"typed order kept around a matching row",
         {{"c", "1", {}, {}, {}}, {"b", "B", {}, {}, {}}, {"c", "2", {}, {}, {}}, {"a", {}, {}, {}, {}}},
         R"([{"id":"b","k":0}])",
         R"([{"id":"b","title":"B","k":0},{"id":"c","title":"1"},{"id":"a"}])"},
        {"canonically equal ids are one id",
         {{"caf\u00E9", "composed", {}, {}, {}}, {"cafe\u0301", "decomposed", {}, {}, {}}},
         R"([{"id":"other"}])",
         "[{\"id\":\"other\"},{\"id\":\"caf\u00E9\",\"title\":\"composed\"}]"},
    };
    for (const Case& c : cases) EXPECT_EQ(overlay(c.typed, c.raw), c.expected) << c.name;
}

TEST(OverlayRows, ARepeatedTypedIdUsesItsLastRow) {
    const std::vector<TestRow> typed = {{"a", "one", {}, {}, {}}, {"a", "two", {}, {}, {}}};
    EXPECT_EQ(overlay(typed, R"([{"id":"a","title":"raw"}])"), R"([{"id":"a","title":"two"}])");
}

// An empty title counts as missing, so it does not clear the raw text: "kept" stays, and so does
// the count of 3 that the typed row leaves out.
TEST(OverlayRows, MissingNullOrEmptyTypedKeysTakeTheRawValue) {
    const std::vector<TestRow> typed = {{"a", "", {}, {}, {}}};
    EXPECT_EQ(overlay(typed, R"([{"id":"a","title":"kept","count":3}])"), R"([{"id":"a","title":"kept","count":3}])");
}

TEST(OverlayRows, ATypedRowThatCannotBeWrittenLeavesTheRawRowAlone) {
    // JSON has no form for infinity or NaN, so neither row can be encoded. Row "a" falls back to
    // its raw row, and "b", which has none, is left out of the result.
    const std::vector<TestRow> typed = {{"a", "t", std::numeric_limits<double>::infinity(), {}, {}},
                                        {"b", "t", std::numeric_limits<double>::quiet_NaN(), {}, {}}};
    EXPECT_EQ(overlay(typed, R"([{"id":"a","title":"raw"}])"), R"([{"id":"a","title":"raw"}])");
}

}  // namespace
}  // namespace vevu
