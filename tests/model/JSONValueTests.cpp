/*
 * Checks the JSON value type from reading to rebuilding: text is parsed into a value, read through
 * its accessors, changed, compared, and in many cases written out again so that one string
 * comparison covers content and member order. Invalid or too deeply nested text has to end in a
 * typed error with a kind, and in places a byte offset, while tryParse answers with an empty
 * optional. Small helpers build deeply nested texts and values, because several tests depend on
 * depths that recursive code would not survive. Number texts get two separate tables, one for the
 * lenient reading of a string value and one for the strict finite decimal reading. The last tests
 * convert between values and a small row type.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "model/JSONNumberText.hpp"
#include "model/JSONValue.hpp"
#include "model/JSONWriter.hpp"

namespace vevu {
namespace {

using Kind = JSONValue::Kind;

TEST(JSONValueParse, EachJSONTypeBecomesItsCase) {
    const JSONValue v = JSONValue::parse(R"({"a":1,"b":[true,null,"x"],"c":{}})");
    ASSERT_TRUE(v.isObject());
    EXPECT_EQ(v.find("a")->kind(), Kind::number);
    EXPECT_EQ(*v.find("a")->numberValue(), 1.0);
    const JSONArray& b = *v.find("b")->arrayValue();
    ASSERT_EQ(b.size(), 3u);
    EXPECT_EQ(b[0].kind(), Kind::boolean);
    EXPECT_EQ(b[1].kind(), Kind::null);
    EXPECT_EQ(b[2].kind(), Kind::string);
    EXPECT_TRUE(v.find("c")->objectValue()->empty());
    // The written text equals the input because members keep their stored order, whole numbers are
    // written without a fraction and no spaces are added.
    EXPECT_EQ(toJSONText(v), R"({"a":1,"b":[true,null,"x"],"c":{}})");
}

struct ParseCase {
    const char* text;
    Kind kind;
};

TEST(JSONValueParse, DecodeOrderNeverConfusesNumbersBoolsAndStrings) {
    // A number too large for a double becomes null, while one too small for it, such as 1e-400,
    // stays a number. A quoted "12" stays a string at this stage, although its accessor can read
    // it as a number later.
    const ParseCase cases[] = {
        {"0", Kind::number},      {"1", Kind::number},
        {"true", Kind::boolean},  {"false", Kind::boolean},
        {"\"12\"", Kind::string}, {"null", Kind::null},
        {"1e400", Kind::null},    {"-1e400", Kind::null},
        {"1e-400", Kind::number}, {"123456789012345678901234567890", Kind::number},
        {"-0", Kind::number},     {"[]", Kind::array},
        {"{}", Kind::object},
    };
    for (const ParseCase& c : cases) {
        EXPECT_EQ(JSONValue::parse(c.text).kind(), c.kind) << c.text;
    }
}

TEST(JSONValueParse, EveryNumberTooLargeForADoubleReadsAsNull) {
    // The string holds 1e400 on both sides of an escaped quote. Code that took that quote for the
    // end of the string would see the second 1e400 as a bare number and change the text. The space
    // after the last 1e400 checks that the number ends before it.
    const JSONValue v = JSONValue::parse(R"({"s":"1e400 \" 1e400","b":[1e400,2,-1E999],"c":1e400 })");
    EXPECT_EQ(*v.find("s")->stringValue(), "1e400 \" 1e400");
    EXPECT_EQ(toJSONText(v), R"({"s":"1e400 \" 1e400","b":[null,2,null],"c":null})");
    // Turning a large number into null must not hide a syntax error around it: the trailing comma
    // and the unclosed array are still refused.
    EXPECT_THROW(JSONValue::parse("[1e400,]"), JSONParseError);
    EXPECT_THROW(JSONValue::parse("[1e400"), JSONParseError);
}

TEST(JSONValueParse, NumbersKeepTheirDoubleValue) {
    EXPECT_EQ(*JSONValue::parse("1e2").numberValue(), 100.0);
    EXPECT_EQ(*JSONValue::parse("-2.5").numberValue(), -2.5);
    // This is 2^64 - 1, which no double can hold, so it rounds up to 2^64. It must not wrap or be
    // cut off at an integer limit.
    EXPECT_EQ(*JSONValue::parse("18446744073709551615").numberValue(), 18446744073709551616.0);
    EXPECT_EQ(*JSONValue::parse("-9223372036854775808").numberValue(), -9223372036854775808.0);
    // Beyond 2^53 precision is lost on reading, as for every double.
    EXPECT_EQ(*JSONValue::parse("9007199254740993").numberValue(), 9007199254740992.0);
}

TEST(JSONValueParse, RepeatedKeyKeepsTheLastValueAtTheFirstPlace) {
    const JSONValue v = JSONValue::parse(R"({"a":1,"b":2,"a":3})");
    EXPECT_EQ(v.objectValue()->size(), 2u);
    EXPECT_EQ(*v.find("a")->numberValue(), 3.0);
    // The second "a" overwrites the value 1 but does not move behind "b", so the order is that of
    // first appearance.
    EXPECT_EQ(toJSONText(v), R"({"a":3,"b":2})");
}

TEST(JSONValueParse, CanonicallyEquivalentKeysAreOneKey) {
    // The first key spells the accented letter as one code point, the second as "e" followed by a
    // combining accent. The bytes differ, yet the second counts as a repeat of the first, so one
    // member with the value 2 remains.
    const JSONValue v = JSONValue::parse("{\"caf\xc3\xa9\":1,\"cafe\xcc\x81\":2}");
    ASSERT_EQ(v.objectValue()->size(), 1u);
    EXPECT_EQ(*v.find("cafe\xcc\x81")->numberValue(), 2.0);
}

TEST(JSONValueParse, RepeatedKeysInALargeObjectAreFoundToo) {
    std::string text = "{";
    // Each member ends with a comma, so the repeated "k7" can follow directly and close the
    // object. With a hundred keys before it, the repeat has to be found in a large object, and the
    // first "k7" stands at index 7.
    for (int i = 0; i < 100; ++i) text += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
    text += "\"k7\":\"last\"}";
    const JSONValue v = JSONValue::parse(text);
    EXPECT_EQ(v.objectValue()->size(), 100u);
    EXPECT_EQ(*v.find("k7")->stringValue(), "last");
    EXPECT_EQ(v.objectValue()->keyAt(7), "k7");
}

TEST(JSONValueParse, InvalidTextIsATypedError) {
    // Besides broken syntax the list holds a string with a byte that is not UTF-8, a second
    // document after the first, and an escape for half of a surrogate pair. All of them must
    // report the same kind.
    const char* invalid[] = {"",         "{",   "[1,]",       "{\"a\" 1}", "01",         "nul",
                             "\"\xff\"", "1 2", "{\"a\":1}x", "'a'",       "\"\\ud800\""};
    for (const char* text : invalid) {
        try {
            JSONValue::parse(text);
            // ADD_FAILURE does not leave the test, so the remaining texts are still tried after
            // one is wrongly accepted.
            ADD_FAILURE() << "parsed: " << text;
        } catch (const JSONParseError& error) {
            EXPECT_EQ(error.kind(), JSONParseError::Kind::invalidJSON) << text;
        }
    }
    EXPECT_FALSE(JSONValue::tryParse("[").has_value());
}

// A NUL byte is no white space and no end of the text: whatever stands
// after a whole document, a NUL is refused where it stands.
TEST(JSONValueParse, NulByteAfterADocumentIsRefusedWhereItStands) {
    struct Case {
        std::string text;
        std::size_t offset;
    };
    // The lengths are given explicitly because a string built from a bare literal would stop at
    // the first NUL. Offsets count bytes from the very start: in the last case the byte order mark
    // takes 3 and "{}" takes 2, so the NUL is at 5.
    const Case cases[] = {
        {std::string("{}\0", 3), 2},     {std::string("{\"a\":1}\0garbage", 15), 7},
        {std::string("[1] \0\0", 6), 4}, {std::string("\"text\"\n\0 ", 9), 7},
        {std::string("1e400\0", 6), 5},  {std::string("\xEF\xBB\xBF{}\0{}", 8), 5},
    };
    for (const Case& c : cases) {
        try {
            (void)JSONValue::parse(c.text);
            ADD_FAILURE() << "parsed a text of " << c.text.size() << " bytes";
        } catch (const JSONParseError& error) {
            EXPECT_EQ(error.kind(), JSONParseError::Kind::invalidJSON) << c.offset;
            EXPECT_EQ(error.byteOffset(), c.offset);
        }
        EXPECT_FALSE(JSONValue::tryParse(c.text).has_value()) << c.offset;
    }
}

TEST(JSONValueParse, ErrorMessagesNeverCarryTheText) {
    try {
        JSONValue::parse(R"({"title":"my secret diary" oops})");
        FAIL();
    } catch (const JSONParseError& error) {
        // The message must not quote the input, neither the valid part before the error nor the
        // word that caused it. The byte offset is what tells the caller where to look.
        EXPECT_EQ(std::string(error.what()).find("secret"), std::string::npos);
        EXPECT_EQ(std::string(error.what()).find("oops"), std::string::npos);
        EXPECT_EQ(error.byteOffset(), 27u);  // the "o" of oops
    }
}

// Repeats the opening text, adds the inner text once and repeats the closing text: a depth of 2
// with "[", "]" and "1" gives "[[1]]". A unit that opens two containers adds two levels for each
// step of depth.
std::string nested(std::size_t depth, const char* open, const char* close, const char* inner) {
    std::string text;
    for (std::size_t i = 0; i < depth; ++i) text += open;
    text += inner;
    for (std::size_t i = 0; i < depth; ++i) text += close;
    return text;
}

TEST(JSONValueDepth, TextNestedBeyondTheLimitIsRefused) {
    // The limit itself is still allowed, and such a value must also report that it survives being
    // written and read again.
    const JSONValue ok = JSONValue::parse(nested(kMaxJSONDepth, "[", "]", "1"));
    EXPECT_TRUE(ok.survivesJSONText());
    EXPECT_EQ(toJSONText(ok), nested(kMaxJSONDepth, "[", "]", "1"));

    // One level too many is refused for arrays and objects alike, even when the innermost array is
    // empty. The text with 100000 levels must give the same error instead of exhausting the stack.
    for (const auto& text : {nested(kMaxJSONDepth + 1, "[", "]", ""), nested(kMaxJSONDepth + 1, "{\"a\":", "}", "1"),
                             nested(100000, "[", "]", "")}) {
        try {
            JSONValue::parse(text);
            FAIL();
        } catch (const JSONParseError& error) {
            EXPECT_EQ(error.kind(), JSONParseError::Kind::tooDeep);
        }
    }
}

// Builds the array from the inside out in a loop: it starts as [1] and each round wraps it once,
// so a depth of 3 gives [[[1]]]. The depth should be at least 1, since 0 also gives [1]. Moving
// instead of copying keeps each round from duplicating everything built so far.
JSONValue deepArray(std::size_t depth) {
    JSONValue v = JSONArray{JSONValue(1)};
    for (std::size_t i = 1; i < depth; ++i) {
        JSONArray outer;
        outer.push_back(std::move(v));
        v = std::move(outer);
    }
    return v;
}

TEST(JSONValueDepth, ValuesBuiltInCodeCompareWriteAndDieWithoutRecursion) {
    // Far deeper than any call stack would take if these walked recursively.
    constexpr std::size_t depth = 50000;
    const JSONValue a = deepArray(depth);
    JSONValue b = deepArray(depth);
    EXPECT_TRUE(a == b);
    // The value can be written, but its text would be nested too deeply for the parser to take
    // back.
    EXPECT_FALSE(a.survivesJSONText());
    const std::string text = toJSONText(a);
    // Each level adds one pair of brackets and the innermost value is the single digit 1, so 50000
    // levels give 100001 bytes.
    EXPECT_EQ(text.size(), 2 * depth + 1);
    // A difference at the bottom is found.
    JSONValue* cursor = &b;
    while (cursor->isArray()) cursor = &cursor->arrayValue()->front();
    *cursor = JSONValue(2);
    EXPECT_FALSE(a == b);
}

TEST(JSONValueDepth, DeepObjectsCopyAndDieWithoutRecursion) {
    JSONValue v = JSONObject{{"leaf", JSONValue(true)}};
    for (int i = 0; i < 50000; ++i) {
        JSONObject outer;
        // "k" goes in first and carries the nested value, so "s" stands at index 1 in the
        // outermost object. The change made through valueAt(1) below relies on this order.
        outer.append("k", std::move(v));
        outer.append("s", JSONArray{JSONValue(i)});
        v = std::move(outer);
    }
    JSONValue copy = v;
    EXPECT_TRUE(copy == v);
    // Only the outermost "s" of the copy changes. The two values then differ, which also shows
    // that the copy does not share its members with the original.
    copy.objectValue()->valueAt(1) = JSONValue("changed");
    EXPECT_FALSE(copy == v);
    v = JSONValue();  // must not overflow the stack
    // The copy must still be whole and comparable after the original it came from has been
    // destroyed.
    EXPECT_FALSE(copy == v);
}

// Each repeated unit opens an object and an array, which is why the depth is halved: the text
// reaches the limit without passing it.
TEST(JSONValueDepth, CopiesOfParsedValuesAtTheLimitAreExact) {
    // Objects and arrays alternate: 512 levels in all.
    const JSONValue parsed = JSONValue::parse(nested(kMaxJSONDepth / 2, "{\"a\":[", "]}", "\"x\""));
    const JSONValue copy = parsed;
    EXPECT_TRUE(copy == parsed);
    EXPECT_EQ(toJSONText(copy), toJSONText(parsed));
}

// Asking for the wrong case gives a null pointer or an empty optional, never a converted value.
// The one exception is a string that spells a number: numberValue reads it, while its kind remains
// string.
TEST(JSONValueAccessors, EachAccessorAnswersOnlyForItsCase) {
    const JSONValue array = JSONArray{};
    const JSONValue object = JSONObject{};
    EXPECT_EQ(array.objectValue(), nullptr);
    EXPECT_EQ(object.arrayValue(), nullptr);
    EXPECT_EQ(JSONValue().stringValue(), nullptr);
    EXPECT_FALSE(JSONValue(true).numberValue().has_value());
    EXPECT_FALSE(JSONValue(1).boolValue().has_value());
    EXPECT_EQ(*JSONValue("12").numberValue(), 12.0);
    EXPECT_EQ(JSONValue("12").kind(), Kind::string);
}

struct NumberTextCase {
    const char* text;
    // Empty means that the text must be refused, which is different from an expected 0.
    std::optional<double> expected;
};

TEST(JSONValueAccessors, NumberValueOfAStringReadsTheWholeTextInCSyntax) {
    const double inf = std::numeric_limits<double>::infinity();
    // The syntax is wide: hexadecimal, a bare leading or trailing point and infinity are read, and
    // 0x1p3 is 1 times 2^3, or 8. White space is refused on both sides, as is anything left over
    // after the number. The literal with the no-break space is split because the hex escape would
    // otherwise take the following "1" as one more digit.
    const NumberTextCase cases[] = {
        {"12", 12.0},
        {"-12.5", -12.5},
        {"+3", 3.0},
        {"1e3", 1000.0},
        {".5", 0.5},
        {"5.", 5.0},
        {"0x10", 16.0},
        {"0x1p3", 8.0},
        {"inf", inf},
        {"-Infinity", -inf},
        {"1e400", inf},
        {"", std::nullopt},
        {" 12", std::nullopt},
        {"12 ", std::nullopt},
        {"\t1", std::nullopt},
        {"1\n", std::nullopt},
        {"12abc", std::nullopt},
        {"1,5", std::nullopt},
        {"abc", std::nullopt},
        {"-", std::nullopt},
        {"\xc2\xa0"
         "1",
         std::nullopt},
    };
    for (const NumberTextCase& c : cases) {
        EXPECT_EQ(JSONValue(c.text).numberValue(), c.expected) << c.text;
    }
    // NaN stands outside the table because it is not equal to itself, so comparing it with an
    // expected value would fail.
    EXPECT_TRUE(std::isnan(*JSONValue("nan").numberValue()));
    // The explicit length keeps the NUL and the "2" in the string, so reading must not stop at the
    // NUL and answer 1. The literal is split because "\02" would be a single octal escape.
    EXPECT_FALSE(JSONValue(std::string("1\0"
                                       "2",
                                       3))
                     .numberValue()
                     .has_value());
}

TEST(JSONNumberText, FiniteDecimalsAreTheOnlyTextsThatReadAsNumbers) {
    // Stricter than numberValue: hexadecimal, infinity and NaN are refused, and 1e400 gives
    // nothing instead of infinity. The "-0" case does not check the sign, since 0.0 and -0.0
    // compare equal.
    const NumberTextCase cases[] = {
        {"12", 12.0},
        {"-12.5", -12.5},
        {"+3", 3.0},
        {"1e3", 1000.0},
        {"2.5E-1", 0.25},
        {".5", 0.5},
        {"5.", 5.0},
        {"-0", -0.0},
        {"1e308", 1e308},
        {"1e400", std::nullopt},
        {"-1e400", std::nullopt},
        {"inf", std::nullopt},
        {"-Infinity", std::nullopt},
        {"nan", std::nullopt},
        {"NaN", std::nullopt},
        {"0x10", std::nullopt},
        {"", std::nullopt},
        {"+", std::nullopt},
        {"-", std::nullopt},
        {"+-1", std::nullopt},
        {"++1", std::nullopt},
        {" 12", std::nullopt},
        {"12 ", std::nullopt},
        {"1\n", std::nullopt},
        {"12abc", std::nullopt},
        {"1,5", std::nullopt},
        {"\xc2\xa0"
         "1",
         std::nullopt},
    };
    for (const NumberTextCase& c : cases) {
        EXPECT_EQ(finiteDecimalFromText(c.text), c.expected) << c.text;
    }
    EXPECT_FALSE(finiteDecimalFromText(std::string_view("1\0"
                                                        "2",
                                                        3))
                     .has_value());
}

// Stamps stored by other clients as numbers or as text; nothing else, and
// nothing that is not finite, reads as one.
TEST(JSONNumberText, FiniteNumbersComeFromNumbersAndDecimalTexts) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        JSONValue value;
        std::optional<double> expected;
    };
    // A number and a text that spells it give the same result, but a non-finite number is refused
    // even when it is stored as a number. A boolean, null or an array holding one number is not
    // converted.
    const Case cases[] = {
        {JSONValue(1749650400000.0), 1749650400000.0},
        {JSONValue("1749650400000"), 1749650400000.0},
        {JSONValue("+5"), 5.0},
        {JSONValue(" 5"), std::nullopt},
        {JSONValue("inf"), std::nullopt},
        {JSONValue(inf), std::nullopt},
        {JSONValue(std::numeric_limits<double>::quiet_NaN()), std::nullopt},
        {JSONValue(true), std::nullopt},
        {JSONValue(), std::nullopt},
        {JSONValue(JSONArray{JSONValue(1)}), std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(finiteNumber(&c.value), c.expected);
    // A null pointer counts as no number, so the result of find can be passed on without first
    // checking that the key exists.
    EXPECT_EQ(finiteNumber(nullptr), std::nullopt);
}

TEST(JSONValueAccessors, NumberValueIgnoresTheProcessLocale) {
    // A locale with a decimal comma must not change how "1.5" reads.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // The name is copied because a later setlocale call may overwrite the text that the returned
    // pointer refers to.
    const std::string saved = previous ? previous : "C";
    // A failed setlocale leaves the locale unchanged, so skipping here needs no restore.
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr) GTEST_SKIP() << "no de_DE locale";
    // These checks are EXPECT and not ASSERT so that a failure still reaches the line that
    // restores the locale, which is shared by the whole process.
    EXPECT_EQ(JSONValue("1.5").numberValue(), 1.5);
    EXPECT_FALSE(JSONValue("1,5").numberValue().has_value());
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(JSONValueEquality, FollowsTheValueRules) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(JSONValue(nan) == JSONValue(nan));
    EXPECT_TRUE(JSONValue(0.0) == JSONValue(-0.0));
    EXPECT_TRUE(JSONValue::parse(R"({"k":1})") == JSONValue::parse(R"({"k":1.0})"));
    EXPECT_TRUE(JSONValue::parse(R"({"a":1,"b":[2]})") == JSONValue::parse(R"({"b":[2],"a":1})"));
    EXPECT_FALSE(JSONValue::parse(R"({"a":1})") == JSONValue::parse(R"({"a":1,"b":2})"));
    // Both objects have two members, so equal sizes are not enough: each key has to be looked up
    // in the other object.
    EXPECT_FALSE(JSONValue::parse(R"({"a":1,"c":2})") == JSONValue::parse(R"({"a":1,"b":2})"));
    EXPECT_FALSE(JSONValue::parse("[1,2]") == JSONValue::parse("[2,1]"));
    EXPECT_FALSE(JSONValue::parse("[1]") == JSONValue::parse("[1,1]"));
    EXPECT_FALSE(JSONValue(1) == JSONValue("1"));
    EXPECT_FALSE(JSONValue(1) == JSONValue(true));
    EXPECT_FALSE(JSONValue(0) == JSONValue());
    EXPECT_FALSE(JSONValue("") == JSONValue());
    // Canonically equivalent texts are equal, in values and in keys.
    EXPECT_TRUE(JSONValue("caf\xc3\xa9") == JSONValue("cafe\xcc\x81"));
    // The Kelvin sign is canonically equivalent to the plain letter K, so this pair is equal
    // although neither text carries an accent.
    EXPECT_TRUE(JSONValue("\xe2\x84\xaa") == JSONValue("K"));  // Kelvin sign
    EXPECT_FALSE(JSONValue("cafe") == JSONValue("caf\xc3\xa9"));
    EXPECT_TRUE((JSONObject{{"caf\xc3\xa9", JSONValue(1)}} == JSONObject{{"cafe\xcc\x81", JSONValue(1)}}));
}

TEST(JSONValueEquality, LargeObjectsCompareIgnoringOrder) {
    JSONObject a, b;
    for (int i = 0; i < 100; ++i) a.append("k" + std::to_string(i), JSONValue(i));
    // The second object is filled backwards, so "k50" is at index 50 in one and at 49 in the
    // other. Members have to be matched by key and not by position.
    for (int i = 99; i >= 0; --i) b.append("k" + std::to_string(i), JSONValue(i));
    EXPECT_TRUE(a == b);
    // Setting an existing key replaces its value, so both objects keep 100 members and the same
    // keys, and a single value decides the result.
    b.set("k50", JSONValue(-1));
    EXPECT_FALSE(a == b);
}

TEST(JSONObject, SetReplacesInPlaceAndEraseRemoves) {
    // The initializer list follows the same rule as parsing: the repeated "a" keeps its first
    // place and takes the last value, 3.
    JSONObject o{{"a", JSONValue(1)}, {"b", JSONValue(2)}, {"a", JSONValue(3)}};
    EXPECT_EQ(o.size(), 2u);
    o.set("b", JSONValue("x"));
    // A null value is still a member. It is added at the end, written out, and reported by
    // contains.
    o.set("c", JSONValue());
    EXPECT_EQ(toJSONText(JSONValue(o)), R"({"a":3,"b":"x","c":null})");
    EXPECT_TRUE(o.erase("a"));
    EXPECT_FALSE(o.erase("a"));
    EXPECT_TRUE(o.contains("c"));
    EXPECT_EQ(toJSONText(JSONValue(o)), R"({"b":"x","c":null})");
}

TEST(JSONValue, MovingLeavesNullAndCopiesAreIndependent) {
    JSONValue a = JSONValue::parse(R"({"list":[1,2,3]})");
    JSONValue copy = a;
    // The change is made deep inside the copy, in a nested array, so a copy that shared nested
    // containers would show up in the original's size.
    copy.objectValue()->find("list")->arrayValue()->push_back(JSONValue(4));
    EXPECT_EQ(a.find("list")->arrayValue()->size(), 3u);
    JSONValue moved = std::move(a);
    EXPECT_TRUE(a.isNull());  // NOLINT(bugprone-use-after-move): documented state
    EXPECT_EQ(moved.find("list")->arrayValue()->size(), 3u);
}

// A minimal row for the conversions below: decodeRows and from need a type with a static fromJSON
// that throws when a value does not fit, and a toJSON that gives the value back.
struct Row {
    std::string id;
    static Row fromJSON(const JSONValue& json) {
        // The pointer is null both when "id" is missing and when it is not a string, so both cases
        // end in the same decode error.
        const std::string* id = json.find("id") ? json.find("id")->stringValue() : nullptr;
        if (!id) throw JSONDecodeError(JSONDecodeError::Kind::keyNotFound, {"id"});
        return Row{*id};
    }
    JSONValue toJSON() const { return JSONObject{{"id", JSONValue(id)}}; }
};

TEST(JSONValueRows, DecodeRowsDropsFailuresAndKeepsOrder) {
    // The array is copied out before the parsed temporary is destroyed at the end of the
    // statement, so it can be extended on the next line.
    JSONArray values = *JSONValue::parse(R"([{"id":"a"},{"x":1},7,{"id":"b"}])").arrayValue();
    // This row has a readable "id" and Row would ignore "n", yet it must be dropped because NaN
    // cannot be written as JSON. Of five values, two rows remain.
    values.push_back(JSONObject{{"id", JSONValue("c")}, {"n", JSONValue(std::nan(""))}});
    const std::vector<Row> rows = JSONValue::decodeRows<Row>(values);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].id, "a");
    EXPECT_EQ(rows[1].id, "b");
}

TEST(JSONValueRows, FromIsAbsentForValuesThatCannotBeWritten) {
    EXPECT_TRUE(JSONValue::from(Row{"a"}).has_value());
    EXPECT_FALSE(JSONValue::from(JSONValue(std::numeric_limits<double>::infinity())).has_value());
    // The check looks inside containers too: one NaN within an array makes the whole value absent.
    EXPECT_FALSE(JSONValue::from(JSONValue(JSONArray{JSONValue(std::nan(""))})).has_value());
    EXPECT_TRUE(JSONValue::from(JSONValue("x")).has_value());
    EXPECT_EQ(JSONValue::from(JSONObject{{"k", JSONValue(1)}}), JSONValue(JSONObject{{"k", JSONValue(1.0)}}));
}

}  // namespace
}  // namespace vevu
