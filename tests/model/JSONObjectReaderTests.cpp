/*
 * Checks how fields are read out of a JSON object and written back into one. A required field
 * throws an error whose kind tells a missing key, a null, a wrong type and an unfit number apart;
 * optional reading turns the first two into absence, and lenient reading turns them all into
 * absence. Lists can be read as a whole or element by element. On the way out, a builder writes
 * the known keys first and then the members that unknownKeys set aside.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "model/JSONCoding.hpp"
#include "model/JSONObjectBuilder.hpp"
#include "model/JSONObjectReader.hpp"
#include "model/JSONWriter.hpp"

namespace vevu {
namespace {

using DecodeKind = JSONDecodeError::Kind;

// The reading of one field, or the kind of error it throws.
template <class T>
std::variant<T, DecodeKind> readRequired(const char* json) {
    const JSONValue value = JSONValue::parse(json);
    try {
        // Success and failure share one variant, so a case states either a value or an error kind
        // and one comparison covers both.
        return JSONObjectReader(value).required<T>("f");
    } catch (const JSONDecodeError& error) {
        return error.kind();
    }
}

template <class T>
using Outcome = std::variant<T, DecodeKind>;

TEST(JSONObjectReader, IntegerFieldsTakeOnlyIntegralNumbersInRange) {
    // A number that has a fraction or is out of range is dataCorrupted, while a boolean or text is
    // typeMismatch. The lower bound is -2^63 and is accepted; 2^63 is one past the largest int64
    // and is refused.
    const std::pair<const char*, Outcome<std::int64_t>> cases[] = {
        {R"({"f":12})", std::int64_t{12}},
        {R"({"f":12.0})", std::int64_t{12}},
        {R"({"f":1e2})", std::int64_t{100}},
        {R"({"f":-0.0})", std::int64_t{0}},
        {R"({"f":-9223372036854775808})", INT64_MIN},
        {R"({"f":12.5})", DecodeKind::dataCorrupted},
        {R"({"f":9223372036854775808})", DecodeKind::dataCorrupted},
        {R"({"f":1e300})", DecodeKind::dataCorrupted},
        {R"({"f":1e400})", DecodeKind::valueNotFound},  // read as null
        {R"({"f":true})", DecodeKind::typeMismatch},
        {R"({"f":"12"})", DecodeKind::typeMismatch},
        {R"({"f":null})", DecodeKind::valueNotFound},
        {R"({"g":1})", DecodeKind::keyNotFound},
    };
    for (const auto& [json, expected] : cases) EXPECT_EQ(readRequired<std::int64_t>(json), expected) << json;

    // The range is that of the type asked for: 2^31 - 1 is the last value that fits a 32-bit int,
    // and the next one fails although an int64 would hold it.
    EXPECT_EQ(readRequired<int>(R"({"f":2147483647})"), (Outcome<int>{2147483647}));
    EXPECT_EQ(readRequired<int>(R"({"f":2147483648})"), (Outcome<int>{DecodeKind::dataCorrupted}));
}

TEST(JSONObjectReader, DoublesBoolsAndStringsAreStrict) {
    // A whole number is a valid double, but numbers, booleans and texts are not turned into one
    // another.
    EXPECT_EQ(readRequired<double>(R"({"f":5})"), (Outcome<double>{5.0}));
    EXPECT_EQ(readRequired<double>(R"({"f":-2.5})"), (Outcome<double>{-2.5}));
    EXPECT_EQ(readRequired<double>(R"({"f":true})"), (Outcome<double>{DecodeKind::typeMismatch}));
    EXPECT_EQ(readRequired<double>(R"({"f":"5"})"), (Outcome<double>{DecodeKind::typeMismatch}));
    EXPECT_EQ(readRequired<bool>(R"({"f":false})"), (Outcome<bool>{false}));
    EXPECT_EQ(readRequired<bool>(R"({"f":1})"), (Outcome<bool>{DecodeKind::typeMismatch}));
    EXPECT_EQ(readRequired<bool>(R"({"f":"true"})"), (Outcome<bool>{DecodeKind::typeMismatch}));
    EXPECT_EQ(readRequired<std::string>(R"({"f":"x"})"), (Outcome<std::string>{"x"}));
    EXPECT_EQ(readRequired<std::string>(R"({"f":12})"), (Outcome<std::string>{DecodeKind::typeMismatch}));
    EXPECT_EQ(readRequired<std::string>(R"({"f":{}})"), (Outcome<std::string>{DecodeKind::typeMismatch}));
}

TEST(JSONObjectReader, OptionalAndLenientDifferOnlyOnWrongTypes) {
    const JSONValue value = JSONValue::parse(R"({"n":null,"s":"x","num":3,"frac":2.5})");
    const JSONObjectReader in(value);
    // Missing and null are absent for both.
    EXPECT_EQ(in.optional<std::string>("missing"), std::nullopt);
    EXPECT_EQ(in.optional<std::string>("n"), std::nullopt);
    EXPECT_EQ(in.lenient<std::string>("n"), std::nullopt);
    EXPECT_EQ(in.optional<JSONValue>("n"), std::nullopt);  // null on an optional field is absent
    EXPECT_EQ(in.optional<std::string>("s"), "x");
    // A wrong type fails an optional field and is dropped by a lenient one.
    EXPECT_THROW(in.optional<std::string>("num"), JSONDecodeError);
    EXPECT_EQ(in.lenient<std::string>("num"), std::nullopt);
    // 2.5 is a number but not an integral one, and that counts as a failure just as a wrong type
    // does.
    EXPECT_THROW(in.optional<std::int64_t>("frac"), JSONDecodeError);
    EXPECT_EQ(in.lenient<std::int64_t>("frac"), std::nullopt);
    EXPECT_EQ(in.lenient<double>("s").value_or(0), 0.0);
    EXPECT_TRUE(in.hasValue("s"));
    EXPECT_FALSE(in.hasValue("n"));
    // The member is there and holds null: value finds it, whereas hasValue treats null as nothing.
    EXPECT_NE(in.value("n"), nullptr);
}

TEST(JSONObjectReader, ElementwiseListsDropOnlyTheElementsThatFail) {
    const JSONValue value = JSONValue::parse(
        R"({"ints":[1,2.5,"3",4,null,5.0,1e300],"text":"1,2","none":null,"empty":[],"nested":[[1],[2,"x"],[3]]})");
    const JSONObjectReader in(value);
    // 5.0 stays because it is integral. 2.5, the text "3", null and 1e300 each fail alone, and the
    // rest keep their order.
    EXPECT_EQ(in.lenientElements<std::int64_t>("ints"), (std::vector<std::int64_t>{1, 4, 5}));
    // Only the outer list is lenient by element. Each inner list is read as a whole, so "x" costs
    // all of [2,"x"] but neither of its neighbours.
    EXPECT_EQ(in.lenientElements<std::vector<int>>("nested"), (std::vector<std::vector<int>>{{1}, {3}}));
    // Anything but an array is the empty list, as a missing key is.
    for (const char* key : {"text", "none", "empty", "missing"}) {
        EXPECT_TRUE(in.lenientElements<std::int64_t>(key).empty()) << key;
    }
    // Read as a whole, one bad element loses the list.
    EXPECT_EQ(in.lenient<std::vector<std::int64_t>>("ints"), std::nullopt);
}

TEST(JSONObjectReader, CutTowardZeroIsRangeChecked) {
    const JSONValue value = JSONValue::parse(
        R"({"a":7.9,"b":-7.9,"c":7,"d":1e19,"e":-9.3e18,"f":"7","g":true,"h":-9223372036854775808.5})");
    const JSONObjectReader in(value);
    EXPECT_EQ(in.int64TowardZero("a"), 7);
    EXPECT_EQ(in.int64TowardZero("b"), -7);
    EXPECT_EQ(in.int64TowardZero("c"), 7);
    // int64 ends near 9.22e18 on either side, so 1e19 and -9.3e18 have no result; they are not
    // clamped to the nearest end.
    EXPECT_EQ(in.int64TowardZero("d"), std::nullopt);
    EXPECT_EQ(in.int64TowardZero("e"), std::nullopt);
    EXPECT_EQ(in.int64TowardZero("f"), std::nullopt);
    EXPECT_EQ(in.int64TowardZero("g"), std::nullopt);
    // Doubles this large are more than 1 apart, so the .5 is lost in reading and the value is
    // exactly -2^63, which still fits.
    EXPECT_EQ(in.int64TowardZero("h"), INT64_MIN);
    EXPECT_EQ(in.int64TowardZero("missing"), std::nullopt);
}

TEST(JSONCoding, LargestInt64StillReadsBackAsAnInt64) {
    // As a double, INT64_MAX rounds up to 2^63, which is outside int64 and
    // would make the whole row unreadable on the next load.
    for (const std::int64_t value : {INT64_MAX, INT64_MAX - 1, std::int64_t{1} << 62, INT64_MIN}) {
        // The value goes through text, as it would when saved and loaded, because the trouble
        // described above shows only on reading back.
        const JSONValue written = JSONValue::parse(toJSONText(JSONCoding<std::int64_t>::encode(value)));
        const std::int64_t read = JSONCoding<std::int64_t>::decode(written);
        // The smaller number is taken from the larger to keep the difference positive. The largest
        // double below 2^63 is 2^63 - 1024, which is 1023 under INT64_MAX, so the allowance of
        // 1024 covers the loss.
        EXPECT_LE(read >= value ? read - value : value - read, 1024) << value;
    }
}

TEST(JSONObjectReader, ErrorsCarryTheKeyPathOfNestedValues) {
    const JSONValue value = JSONValue::parse(R"({"items":[[1,2],[3,"x"]]})");
    try {
        JSONObjectReader(value).required<std::vector<std::vector<double>>>("items");
        // Reached only if nothing was thrown, so a silent success cannot pass.
        FAIL();
    } catch (const JSONDecodeError& error) {
        EXPECT_EQ(error.kind(), DecodeKind::typeMismatch);
        // Indexes count from zero, outermost first: [3,"x"] is element 1 of items and "x" is
        // element 1 of that list.
        EXPECT_EQ(error.pathText(), "items.Index 1.Index 1");
    }
    // The root has to be an object; the constructor itself refuses an array, before any field is
    // asked for.
    EXPECT_THROW(JSONObjectReader(JSONValue(JSONArray{})), JSONDecodeError);
}

TEST(JSONObjectReader, MapsAndListsReadAsAWhole) {
    const JSONValue value = JSONValue::parse(R"({"ok":{"a":1,"b":2.5},"bad":{"a":1,"b":"x"},"list":["a","b"]})");
    const JSONObjectReader in(value);
    EXPECT_EQ((in.lenient<std::map<std::string, double>>("ok")),
              (std::map<std::string, double>{{"a", 1.0}, {"b", 2.5}}));
    // One bad entry loses the whole map, just as one bad element loses a list that is read as a
    // whole.
    EXPECT_EQ((in.lenient<std::map<std::string, double>>("bad")), std::nullopt);
    EXPECT_EQ(in.required<std::vector<std::string>>("list"), (std::vector<std::string>{"a", "b"}));
}

TEST(JSONObjectReader, UnknownKeysAreEveryOtherMemberNullIncluded) {
    const JSONValue value = JSONValue::parse(R"({"id":"x","extra":{"deep":[1,{"k":null}]},"gone":null})");
    // The argument names the known keys. Naming deletedAt, which the row lacks, has no effect, and
    // the null under gone is kept because dropping it would change the row when it is written
    // back.
    const JSONObject unknown = JSONObjectReader(value).unknownKeys({"id", "deletedAt"});
    EXPECT_EQ(toJSONText(JSONValue(unknown)), R"({"extra":{"deep":[1,{"k":null}]},"gone":null})");
}

TEST(JSONObjectBuilder, WritesOwnKeysInOrderThenUnknownKeys) {
    const std::optional<std::string> absent;
    const std::optional<std::int64_t> count = 3;
    // One key is new and one clashes with a key the builder writes itself, so both paths of
    // addUnknown are used.
    JSONObject unknown{{"z", JSONValue()}, {"id", JSONValue("ignored?")}};
    const JSONValue row = JSONObjectBuilder()
                              .add("id", "r1")
                              .add("n", 1.5)
                              .add("flag", false)
                              .addIfPresent("absent", absent)
                              .addIfPresent("count", count)
                              .add("list", std::vector<std::string>{"a"})
                              .addUnknown(JSONObject{})
                              .addUnknown(unknown)
                              .build();
    // A later write under an own key replaces its value, as the encoder does.
    EXPECT_EQ(toJSONText(row), R"({"id":"ignored?","n":1.5,"flag":false,"count":3,"list":["a"],"z":null})");
}

}  // namespace
}  // namespace vevu
