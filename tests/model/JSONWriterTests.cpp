/*
 * Pins down the exact bytes the JSON writer produces for strings, numbers, containers and sorted
 * keys, and what it leaves behind when it fails. Most tests compare a table of values with literal
 * texts. The string tests also compare against a slow reference writer kept here, and the number
 * tests against doubleDescription, using generated input with fixed seeds. Several tests parse the
 * output again, since written text has to stay readable. The append functions add to a string that
 * already holds something, so the tests start from a prefix and expect it to be kept, even after
 * an error.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "model/JSONNumberText.hpp"
#include "model/JSONValue.hpp"
#include "model/JSONWriter.hpp"
#include "platform/text/Utf.hpp"

namespace vevu {
namespace {

// The expected text is a std::string because some cases join it from parts at run time.
struct WriteCase {
    JSONValue value;
    std::string expected;
};

TEST(JSONWriter, StringsAreEscapedLikeThePlatformEncoder) {
    const WriteCase cases[] = {
        {JSONValue("a/b"), R"("a\/b")"},
        {JSONValue("q\"b\\s"), R"("q\"b\\s")"},
        {JSONValue("\n\r\t\b\f"), R"("\n\r\t\b\f")"},
        {JSONValue(std::string("\x01\x1f\x00", 3)), R"("\u0001\u001f\u0000")"},
        {JSONValue("\x7f"), "\"\x7f\""},
        {JSONValue("caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"), "\"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80\""},
        {JSONValue("line\xe2\x80\xa8sep"), "\"line\xe2\x80\xa8sep\""},
        {JSONValue(""), R"("")"},
    };
    for (const WriteCase& c : cases) EXPECT_EQ(toJSONText(c.value), c.expected);
}

TEST(JSONWriter, IllFormedUtf8IsWrittenAsReplacementCharacters) {
    const std::string fffd = "\xef\xbf\xbd";
    // The number of replacements follows how far each sequence was still valid. E2 82 is a proper
    // start that was cut off, so it gives one. In ED A0 80 the second byte is already not allowed
    // after ED, so each of the three bytes is replaced by itself.
    const WriteCase cases[] = {
        {JSONValue("a\xff"
                   "b"),
         "\"a" + fffd + "b\""},
        {JSONValue("\xe2\x82"
                   "A"),
         "\"" + fffd + "A\""},                                                     // truncated: one subpart
        {JSONValue("\xed\xa0\x80"), "\"" + fffd + fffd + fffd + "\""},             // a surrogate
        {JSONValue("\xc0\xaf"), "\"" + fffd + fffd + "\""},                        // overlong "/"
        {JSONValue("\xf4\x90\x80\x80"), "\"" + fffd + fffd + fffd + fffd + "\""},  // above U+10FFFF
        {JSONValue("end\xf0\x9f"), "\"end" + fffd + "\""},
    };
    for (const WriteCase& c : cases) {
        const std::string text = toJSONText(c.value);
        EXPECT_EQ(text, c.expected);
        EXPECT_NO_THROW(JSONValue::parse(text));  // always readable again
    }
}

// The string literal as a byte-at-a-time writer gives it: ill-formed text
// repaired first, then each byte looked at on its own.
std::string stringLiteralByteByByte(const std::string& text) {
    // Converting to UTF-16 and back is what puts the replacement characters in. Text that is
    // already valid skips the detour.
    const std::string wellFormed = text::isValidUtf8(text) ? text : text::toUtf8(text::toUtf16(text));
    std::string out = "\"";
    for (const char c : wellFormed) {
        // A plain char may be signed. A byte such as 0xC3 would then be negative, count as below
        // 0x20 and be escaped as a control character.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\' || c == '/') {
            out += '\\';
            out += c;
        } else if (byte >= 0x20) {
            out += c;
        } else {
            static const std::map<char, std::string> shortForms = {
                {'\b', "\\b"}, {'\f', "\\f"}, {'\n', "\\n"}, {'\r', "\\r"}, {'\t', "\\t"}};
            const auto shortForm = shortForms.find(c);
            static constexpr char hex[] = "0123456789abcdef";
            out += shortForm != shortForms.end() ? shortForm->second
                                                 : std::string{'\\', 'u', '0', '0', hex[byte >> 4], hex[byte & 0x0f]};
        }
    }
    return out + "\"";
}

// Long runs of plain text are skipped several bytes at a time: every byte
// that needs a look (escapes, multi-byte sequences whole, cut or ill formed)
// must be caught at every offset within such a run.
TEST(JSONWriter, StringsOfEveryMixWriteAsEachByteOnItsOwnWould) {
    // The pieces mix plain text, escapes, whole characters of two to four bytes, cut sequences and
    // forbidden ones. The NUL is built with a count because a literal holding just a NUL would
    // become an empty string.
    const std::vector<std::string> pieces = {"a",
                                             "Zq09+=",
                                             "/",
                                             "\"",
                                             "\\",
                                             "\n",
                                             std::string(1, '\0'),
                                             "\x1f",
                                             " ",
                                             "~\x7f",
                                             "\xc3\xa9",
                                             "\xe2\x82\xac",
                                             "\xf0\x9f\x98\x80",
                                             "\xef\xbf\xbf",
                                             "\xc3",
                                             "\xe2\x82",
                                             "\xed\xa0\x80",
                                             "\xc0\xaf",
                                             "\xf4\x90\x80\x80",
                                             "\xff",
                                             "\x80",
                                             "\xf0\x8f\xbf\xbf",
                                             "\xe0\x9f\xbf",
                                             "\xf4\x8f\xbf\xbf"};
    // The fixed seed gives the same sequence of random numbers in each run, so the round number in
    // a failure message is enough to find the case again.
    std::mt19937 random(20261216);
    for (int round = 0; round < 4000; ++round) {
        // The plain run is 0 to 23 bytes long and receives up to three pieces, so both the empty
        // string and runs without any special byte occur.
        std::string text(random() % 24, 'p');
        const std::size_t count = random() % 4;
        for (std::size_t i = 0; i < count; ++i) {
            // The position may be the very end, hence the + 1. It may also fall inside a piece
            // inserted earlier, which splits a valid character and yields further ill-formed
            // sequences.
            text.insert(random() % (text.size() + 1), pieces[random() % pieces.size()]);
        }
        std::string written = "prefix";
        appendJSONString(written, text);
        ASSERT_EQ(written, "prefix" + stringLiteralByteByByte(text)) << "round " << round;
    }
}

TEST(JSONWriter, ABytePlacedAnywhereInALongRunIsFound) {
    // Plain runs are skipped many bytes at a time: a byte that needs a look
    // must be found at every place relative to those steps, and at the end.
    const std::vector<std::string> pieces = {"/", "\"", "\\", "\x01", "\x7f", "\xc3\xa9", "\xe2\x82", "\xff"};
    for (const std::string& piece : pieces) {
        // The lengths lie just below, at and just above 16 bytes, and beyond two and at four times
        // that, so the piece meets full blocks as well as remainders.
        for (std::size_t length : {15u, 16u, 17u, 33u, 64u}) {
            // The upper bound is included so that the piece is also placed after the last plain
            // byte, where a cut sequence ends together with the text.
            for (std::size_t at = 0; at <= length; ++at) {
                std::string text(length, 'Q');
                text.insert(at, piece);
                std::string written;
                appendJSONString(written, text);
                ASSERT_EQ(written, stringLiteralByteByByte(text)) << length << " at " << at;
            }
        }
    }
}

TEST(JSONWriter, NumbersAreIntegersWhenIntegralAndShortestOtherwise) {
    const double twoTo63 = 9223372036854775808.0;
    // Whole numbers from -2^63 up to but not including 2^63 are written as plain integers. 2^63
    // itself no longer fits a signed 64-bit integer and takes the exponent form, as does 1e20.
    // Negative zero loses its sign. Fractions use the fewest digits that read back exactly, with
    // an exponent below 0.0001.
    const WriteCase cases[] = {
        {JSONValue(1.0), "1"},
        {JSONValue(-0.0), "0"},
        {JSONValue(3.0), "3"},
        {JSONValue(1e2), "100"},
        {JSONValue(-twoTo63), "-9223372036854775808"},
        {JSONValue(9223372036854774784.0), "9223372036854774784"},  // largest double below 2^63
        {JSONValue(9007199254740992.0), "9007199254740992"},
        {JSONValue(twoTo63), "9.223372036854776e+18"},
        {JSONValue(-twoTo63 * 2), "-1.8446744073709552e+19"},
        {JSONValue(1e20), "1e+20"},
        {JSONValue(1.5e300), "1.5e+300"},
        {JSONValue(std::numeric_limits<double>::max()), "1.7976931348623157e+308"},
        {JSONValue(0.1), "0.1"},
        {JSONValue(1.5), "1.5"},
        {JSONValue(-12.75), "-12.75"},
        {JSONValue(123.456), "123.456"},
        {JSONValue(0.0001), "0.0001"},
        {JSONValue(0.00012), "0.00012"},
        {JSONValue(0.00001), "1e-05"},
        {JSONValue(1e-7), "1e-07"},
        {JSONValue(-2.5e-10), "-2.5e-10"},
        {JSONValue(5e-324), "5e-324"},
        {JSONValue(1000000000000000.5), "1000000000000000.5"},
        {JSONValue(1700000000000.25), "1700000000000.25"},
    };
    for (const WriteCase& c : cases) {
        const std::string text = toJSONText(c.value);
        EXPECT_EQ(text, c.expected);
        // Reading the text back must give the same double. Negative zero passes although it is
        // written as "0", because the two zeros compare equal.
        EXPECT_EQ(*JSONValue::parse(text).numberValue(), *c.value.numberValue()) << text;
    }
}

TEST(JSONWriter, ANumberWithAFractionIsWrittenAsItsDescription) {
    // Only whole numbers are laid out differently by the two (no ".0", and
    // integers up to 2^63); every other double has one shortest text.
    std::mt19937_64 random(20261217);
    // The fixed values sit on the edges: the neighbours of 0.0001, where the layout changes to an
    // exponent, the smallest positive double, and 4503599627370495.5, which is 2^52 - 0.5 and the
    // largest double that still has a fraction.
    std::vector<double> values = {0.0001, std::nextafter(0.0001, 0.0), std::nextafter(0.0001, 1.0), 0.5,
                                  1e-5,   4503599627370495.5,          -4503599627370495.5,         5e-324};
    for (int i = 0; i < 20000; ++i) {
        // Random bit patterns spread over the whole range of exponents, from tiny to huge. Copying
        // the bytes is the well-defined way to view an integer's bits as a double.
        const std::uint64_t bits = random();
        double d = 0;
        std::memcpy(&d, &bits, sizeof d);
        values.push_back(d);
        // Random bits rarely give numbers with a short decimal text, so quotients are added: up to
        // eight digits divided by a power of ten from 10^0 to 10^23.
        values.push_back(static_cast<double>(random() % 100000000) /
                         std::pow(10.0, static_cast<double>(random() % 24)));
    }
    for (const double d : values) {
        // Random bits also yield NaN and infinity, which appendJSONNumber has no text for. Whole
        // numbers are left out as well, which covers every finite double of magnitude 2^52 or
        // more.
        if (!std::isfinite(d) || std::trunc(d) == d) continue;
        std::string written;
        appendJSONNumber(written, d);
        ASSERT_EQ(written, doubleDescription(d));
    }
}

TEST(DoubleDescription, IsShortestWithAPointAfterWholeNumbersUpTo2To53) {
    const double twoTo53 = 9007199254740992.0;
    const double inf = std::numeric_limits<double>::infinity();
    // Unlike the JSON form, this one keeps the sign of negative zero, marks whole numbers with
    // ".0" and has texts for infinity and NaN. The plain layout includes 2^53 itself. The next
    // double, 2^53 + 2, already takes an exponent.
    const std::pair<double, std::string> cases[] = {
        {0.0, "0.0"},
        {-0.0, "-0.0"},
        {1.0, "1.0"},
        {-3.0, "-3.0"},
        {1765900800.0, "1765900800.0"},
        {1765900800.123, "1765900800.123"},
        {1765900800000.0 / 1000, "1765900800.0"},
        {1765900800001.0 / 1000, "1765900800.001"},
        {0.1, "0.1"},
        {-12.75, "-12.75"},
        {0.0001, "0.0001"},
        {0.00001, "1e-05"},
        {-2.5e-10, "-2.5e-10"},
        {1e15, "1000000000000000.0"},
        {twoTo53, "9007199254740992.0"},
        {twoTo53 + 2, "9.007199254740994e+15"},
        {1e16, "1e+16"},
        {1.5e300, "1.5e+300"},
        {inf, "inf"},
        {-inf, "-inf"},
        {std::numeric_limits<double>::quiet_NaN(), "nan"},
    };
    for (const auto& [value, expected] : cases) {
        EXPECT_EQ(doubleDescription(value), expected);
        // Non-finite values are not read back, since NaN would never compare equal to itself.
        if (std::isfinite(value)) {
            EXPECT_EQ(std::stod(expected), value) << expected;  // reads back
        }
    }
}

TEST(JSONWriter, ParsedNumbersComeBackInIntegerFormWhenIntegral) {
    // A value keeps the double and not the spelling it was read from, so 1.0 and 1e0 both become 1
    // and 1E2 becomes 100.
    EXPECT_EQ(toJSONText(JSONValue::parse("[1.0,1e0,1,1.5,-0.0,1E2]")), "[1,1,1,1.5,0,100]");
}

TEST(JSONWriter, NonFiniteNumbersAreATypedErrorAndLeaveTheOutputAlone) {
    for (double bad : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                       std::numeric_limits<double>::quiet_NaN()}) {
        std::string out = "prefix";
        // The bad number comes after a good member and inside a nested array, so the fault is not
        // at the start of the value. The text must still be back at its prefix afterwards, with
        // nothing half written.
        const JSONValue value = JSONObject{{"ok", JSONValue(1)}, {"bad", JSONArray{JSONValue(bad)}}};
        try {
            appendJSONText(out, value);
            FAIL();
        } catch (const JSONEncodeError& error) {
            EXPECT_EQ(error.kind(), JSONEncodeError::Kind::nonFiniteNumber);
        }
        EXPECT_EQ(out, "prefix");
    }
}

// An object held on its own is written as the same object held in a value,
// in stored or sorted order, after what the text held; a fault leaves the
// text as it was.
TEST(JSONWriter, AnObjectHeldOnItsOwnWritesAsTheValueHoldingIt) {
    // The keys are stored out of order and one string needs both escaping and repair, so sorting
    // and string handling are exercised below the top level as well.
    const JSONObject nested{{"d", JSONValue("x/\"\xff")}, {"c", JSONArray{JSONValue(2.5), JSONValue()}}};
    const std::vector<JSONObject> objects = {
        JSONObject{},
        JSONObject{{"b", JSONValue(1)}, {"a", JSONValue(nested)}, {"\xc3\xa9", JSONValue(true)}},
        JSONObject{{"z", JSONArray{JSONValue(nested), JSONValue(JSONObject{})}}},
    };
    for (const JSONObject& object : objects) {
        for (const bool sorted : {false, true}) {
            std::string out = "[";
            appendJSONObjectText(out, object, {.sortedKeys = sorted});
            // The expected text comes from the writer for whole values, so this test fixes that
            // the two ways agree. The exact texts are fixed by other tests.
            EXPECT_EQ(out, "[" + toJSONText(JSONValue(object), {.sortedKeys = sorted}));
        }
    }
    std::string out = "prefix";
    const JSONObject bad{{"ok", JSONValue(1)}, {"bad", JSONArray{JSONValue(std::nan(""))}}};
    EXPECT_THROW(appendJSONObjectText(out, bad), JSONEncodeError);
    EXPECT_EQ(out, "prefix");
}

TEST(JSONWriter, KeysInStoredOrderOrSortedByCodePoint) {
    JSONObject inner{{"d", JSONValue(1)}, {"c", JSONValue(2)}};
    const JSONValue value = JSONObject{{"b", JSONValue(1)},
                                       {"a", JSONValue(inner)},
                                       {"\xc3\xa9", JSONValue(3)},
                                       {"B", JSONValue(0)},
                                       {"z", JSONArray{JSONValue(inner)}}};
    EXPECT_EQ(toJSONText(value), "{\"b\":1,\"a\":{\"d\":1,\"c\":2},\"\xc3\xa9\":3,\"B\":0,\"z\":[{\"d\":1,\"c\":2}]}");
    // Sorting reaches nested objects, including those inside arrays, while the array elements keep
    // their places. By code point "B" comes before "a", and the accented letter comes after "z".
    EXPECT_EQ(toJSONText(value, {.sortedKeys = true}),
              "{\"B\":0,\"a\":{\"c\":2,\"d\":1},\"b\":1,\"z\":[{\"c\":2,\"d\":1}],\"\xc3\xa9\":3}");
}

TEST(JSONWriter, CompactContainersAndScalars) {
    // No spaces or line breaks appear anywhere, and keys are escaped by the same rules as string
    // values.
    const WriteCase cases[] = {
        {JSONValue(), "null"},
        {JSONValue(true), "true"},
        {JSONValue(false), "false"},
        {JSONValue(JSONArray{}), "[]"},
        {JSONValue(JSONObject{}), "{}"},
        {JSONValue(JSONArray{JSONValue(JSONArray{}), JSONValue(JSONObject{}), JSONValue()}), "[[],{},null]"},
        {JSONValue(JSONObject{{"a/b", JSONValue("/")}}), R"({"a\/b":"\/"})"},
    };
    for (const WriteCase& c : cases) EXPECT_EQ(toJSONText(c.value), c.expected);
}

TEST(JSONWriter, ReadAndWrittenAgainGivesAnEqualValue) {
    const char* text =
        R"({"s":"x\u00e9\ud83d\ude00\/\"","n":[0,-1,2.5,1e-9,1e300],"o":{"k":[true,false,null]},"e":{}})";
    const JSONValue once = JSONValue::parse(text);
    const std::string written = toJSONText(once);
    EXPECT_TRUE(JSONValue::parse(written) == once);
    EXPECT_EQ(toJSONText(JSONValue::parse(written)), written);
}

}  // namespace
}  // namespace vevu
