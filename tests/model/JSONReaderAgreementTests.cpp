// JSONValue::parse against an independent reader (nlohmann's): on every text
// of a corpus of valid and hostile JSON both give the same value, or both
// refuse it with the same kind of error.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "model/JSONValue.hpp"
#include "model/JSONWriter.hpp"
#include "support/ReferenceJSONReader.hpp"
#include "support/TextFixtures.hpp"

namespace vevu {
namespace {

using fixtures::repeated;

// The value's text, or the kind of error reading refused it with.
struct Reading {
    // One of the two is set and the other is empty, depending on whether the text was accepted.
    std::optional<std::string> text;
    std::optional<JSONParseError::Kind> error;
};

// Runs either reader through the same steps so that the results can be compared field by field.
// Only JSONParseError is turned into a result; another exception leaves the helper and fails the
// test.
template <class Read>
Reading readWith(Read read, std::string_view text) {
    try {
        const JSONValue value = read(text);
        // Written with keys in the order read and strings byte for byte, so
        // the comparison is stricter than JSONValue's equality.
        return {toJSONText(value), std::nullopt};
    } catch (const JSONParseError& error) {
        return {std::nullopt, error.kind()};
    }
}

// Makes a text fit for a failure message: at most its first 120 bytes, with bytes outside
// printable ASCII shown as hex. A longer text ends with its full size.
std::string printable(std::string_view text) {
    std::string shown;
    for (const char c : text.substr(0, 120)) {
        // Where char is signed, the byte FF would be negative and would print with extra leading
        // digits; as an unsigned char it prints as \xFF.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F) {
            shown += c;
        } else {
            // An escape takes four characters and the closing NUL, so eight bytes are enough.
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            shown += escaped;
        }
    }
    if (text.size() > 120) shown += "... (" + std::to_string(text.size()) + " bytes)";
    return shown;
}

// The independent reader sets the expectation. If just one of them accepts the text, both
// comparisons fail, and the message shows the value as well as the error kind.
void expectAgreement(std::string_view text) {
    const Reading expected = readWith(referenceParseJSON, text);
    const Reading actual = readWith(JSONValue::parse, text);
    EXPECT_EQ(actual.text, expected.text) << printable(text);
    EXPECT_EQ(actual.error, expected.error) << printable(text);
}

// Depth 2 with "[", "1" and "]" gives [[1]]. An empty close leaves the brackets open, which makes
// a text that is both deep and cut short.
std::string wrappedIn(std::size_t depth, std::string_view open, std::string_view inner, std::string_view close) {
    return repeated(open, depth) + std::string(inner) + repeated(close, depth);
}

std::vector<std::string> numberTexts() {
    // The first group steps across the limits of signed and unsigned 64-bit integers, then come
    // doubles that overflow or shrink toward zero, and very long digit runs. A number too large is
    // also put inside lists and objects, with and without a syntax fault after it, so that the
    // agreement covers which of the two decides. The last group is not JSON at all, such as 01, +1
    // and .5.
    return {"0",
            "-0",
            "-0.0",
            "9223372036854775807",
            "9223372036854775808",
            "-9223372036854775808",
            "-9223372036854775809",
            "18446744073709551615",
            "18446744073709551616",
            "123456789012345678901234567890",
            "-123456789012345678901234567890",
            "9007199254740993",
            "1e308",
            "1.7976931348623157e308",
            "1.7976931348623158e308",
            "1.7976931348623159e308",
            "1e309",
            "-1e309",
            "1e400",
            "1E400",
            "1.5e99999999999999999999",
            "0e99999999999",
            "4.9e-324",
            "2e-324",
            "1e-400",
            "-1e-400",
            "0.1",
            "1E2",
            "1e+2",
            "1e-2",
            "1" + std::string(400, '0'),
            "-1" + std::string(400, '0'),
            "1" + std::string(300, '0') + ".5",
            "0." + std::string(400, '0') + "1",
            "[1e400,2,-1e999,{\"a\":123456789012345678901234567890}]",
            "{\"big\":18446744073709551616,\"small\":-9223372036854775809}",
            "[1e400 2]",
            "[1e400,]",
            "-",
            "1.",
            ".5",
            "+1",
            "01",
            "-01",
            "00",
            "1e",
            "1e+",
            "1.e3",
            "0x10",
            "NaN",
            "Infinity",
            "-Infinity",
            "1_000"};
}

std::vector<std::string> stringTexts() {
    // Escaped surrogates come alone, paired, in reverse order and before other escapes, since a
    // high one means something only with the low one after it. Raw bytes follow: control
    // characters, and UTF-8 that is too long for its character (C0 80), encodes a surrogate (ED A0
    // 80), passes U+10FFFF (F4 90 80 80) or breaks off early (E2 82).
    return {"\"\\ud800\"",
            "\"\\udc00\"",
            "\"\\ud800\\udc00\"",
            "\"\\uD83D\\uDE00\"",
            "\"\\ud800\\u0041\"",
            "\"\\ud800\\\\\"",
            "\"\\ud83dx\"",
            "\"\\ud800\\ud800\"",
            "\"\\udfff\\ud800\"",
            "\"\\ud800\"x",
            "[\"\\ud800\",1]",
            "{\"\\udc00\":1}",
            "\"\\u00e9\\u00E9\"",
            "\"\\u0000\"",
            "\"\\\"\\\\\\/\\b\\f\\n\\r\\t\"",
            "\"\\x\"",
            "\"\\u12\"",
            "\"\\uZZZZ\"",
            "\"\\",
            "\"abc",
            "\"\x01\"",
            "\"\t\"",
            "\"\n\"",
            "\"\x7F\"",
            "\"\xFF\"",
            "\"\xC0\x80\"",
            "\"\xC1\xBF\"",
            "\"\xED\xA0\x80\"",
            "\"\xF4\x90\x80\x80\"",
            "\"\xF5\x80\x80\x80\"",
            "\"\xE2\x82\"",
            "\"\xE2\x82\xAC\"",
            "\"\xF0\x9F\x98\x80\"",
            "\"\xC3\xA9\"",
            "\xC3\xA9",
            "'a'"};
}

std::vector<std::string> structureTexts() {
    // Duplicate keys appear with other keys in between and with é in both normal forms, because
    // the order and spelling that survive are compared too. The byte order mark stands at the
    // start, doubled, cut short, after a space and at the end. Texts with a NUL inside are given a
    // length, as a plain literal would end at the first NUL.
    return {"",
            " ",
            "{",
            "}",
            "[",
            "]",
            "[]",
            "{}",
            "[1,]",
            "[,1]",
            "[1,,2]",
            "{\"a\":1,}",
            "{,}",
            "{\"a\" 1}",
            "{\"a\":}",
            "{1:2}",
            "{\"a\":1 \"b\":2}",
            "{\"a\":1,\"b\"}",
            "[1 2]",
            "[1:2]",
            "{\"a\":[1,{\"b\":null}],\"c\":{\"d\":[]}}",
            "null",
            "nul",
            "nulll",
            "true",
            "tru",
            "True",
            "false",
            "[true,false,null]",
            " \t\r\n[ 1 , 2 ]\n",
            "\x0C[]",
            "{\"a\":1,\"a\":2}",
            "{\"a\":1,\"b\":2,\"a\":3}",
            "{\"a\":{\"x\":1},\"a\":[2]}",
            "{\"\xC3\xA9\":1,\"e\xCC\x81\":2}",
            "{\"e\xCC\x81\":1,\"b\":0,\"\xC3\xA9\":2}",
            "{" + repeated("\"k\":0,", 50) + "\"k\":1}",
            "\xEF\xBB\xBF{}",
            "\xEF\xBB\xBF",
            "\xEF\xBB\xBF \"a\" ",
            "\xEF\xBB\xBF\xEF\xBB\xBF{}",
            "\xEF\xBB{}",
            " \xEF\xBB\xBF{}",
            "{}\xEF\xBB\xBF",
            "{} ",
            "{}x",
            "{}{}",
            "1 2",
            "[1]]",
            "{}}",
            "\"a\"\"b\"",
            std::string("{}\0", 3),
            std::string("{}\0garbage", 10),
            std::string("1 \0 2", 5),
            std::string("[1\0]", 4),
            std::string("\"a\0\"", 4),
            std::string("\0", 1),
            std::string(" \0{}", 4)};
}

std::vector<std::string> depthTexts() {
    // Taken from the reader's own constant, so the cases stay on both sides of the limit if it
    // changes.
    const std::size_t limit = kMaxJSONDepth;
    // Lists, objects and a mix of both are tried just within and just past the limit. Others add a
    // second fault, such as 1,, before or after the point where the depth is exceeded, so both
    // readers must report the same one. Brackets inside a string are not nesting, so twice the
    // limit is harmless there.
    return {wrappedIn(limit - 1, "[", "1", "]"),
            wrappedIn(limit, "[", "1", "]"),
            wrappedIn(limit, "[", "", "]"),
            wrappedIn(limit + 1, "[", "", "]"),
            wrappedIn(limit + 1, "[", "1", "]"),
            wrappedIn(limit, "{\"a\":", "1", "}"),
            wrappedIn(limit, "{\"a\":", "{}", "}"),
            wrappedIn(limit + 1, "{\"a\":", "1", "}"),
            wrappedIn(limit / 2, "[{\"a\":", "[]", "}]"),
            wrappedIn(limit / 2, "[{\"a\":", "[[]]", "}]"),
            wrappedIn(limit + 1, "[", "", ""),
            wrappedIn(limit + 1, "[", "", "") + "1,,]",
            "[1,," + wrappedIn(limit + 1, "[", "", "]") + "]",
            wrappedIn(limit + 1, "[", "\"\xFF\"", "]"),
            wrappedIn(limit + 1, "[", "1e400", "]"),
            "[\"" + repeated("[", 2 * limit) + "\"]",
            repeated("[", 100000),
            repeated("{\"a\":", 100000),
            wrappedIn(limit + 1, "[", "", "]") + "x"};
}

void expectAgreementOnAll(const std::vector<std::string>& texts) {
    for (const std::string& text : texts) expectAgreement(text);
}

TEST(JSONReaderAgreement, NumbersAtTheEdgesOfIntegersAndDoubles) { expectAgreementOnAll(numberTexts()); }

TEST(JSONReaderAgreement, StringsEscapesSurrogatesAndUtf8) { expectAgreementOnAll(stringTexts()); }

TEST(JSONReaderAgreement, StructureDuplicateKeysByteOrderMarksAndTrailingBytes) {
    expectAgreementOnAll(structureTexts());
}

TEST(JSONReaderAgreement, NestingAroundTheDepthLimit) { expectAgreementOnAll(depthTexts()); }

// An empty view carries no pointer at all; it is refused like "".
TEST(JSONReaderAgreement, EmptyViewWithoutAPointer) {
    // The default view has a null data pointer; the next one has a real pointer and the same
    // length of zero.
    expectAgreement(std::string_view());
    expectAgreement(std::string_view("", 0));
}

// Large texts are read with buffers of their own rather than the ones kept
// for small texts; a fault late in a large text is found all the same.
TEST(JSONReaderAgreement, LargeTexts) {
    std::string rows = "[";
    for (int i = 0; i < 3000; ++i) {
        // Each row ends in a comma, so the array is complete only once a tail is added. The tail
        // alone decides whether the text is valid.
        rows += "{\"id\":\"row-" + std::to_string(i) + "\",\"n\":" + std::to_string(i * 7919) + ",\"data\":\"" +
                std::string(40, static_cast<char>('A' + i % 26)) + "\\n\"},";
    }
    const std::string valid = rows + "null]";
    // Holds the text above a minimum size, so that a change to the rows cannot quietly turn this
    // into a test of small texts.
    ASSERT_GT(valid.size(), 100000u);
    // The tail "]" leaves a comma with nothing after it, so that fault too comes only after 3000
    // good rows.
    expectAgreementOnAll({valid, rows + "1e400]", rows + "123456789012345678901234567890]", rows + "]",
                          rows + "\"\\ud800\"]", rows + "null] x", "\xEF\xBB\xBF" + valid});
}

// Texts of many megabytes, whose strings the reader lets go of page by page
// as it builds the value: every string, key and escape still arrives whole,
// whether it stands alone on its pages or straddles the points where memory
// is given back, and a fault far into such a text is still found.
TEST(JSONReaderAgreement, TextsOfManyMegabytes) {
    // A fixed seed lets a failure be repeated.
    std::mt19937 random(20261216);
    std::string rows = "[";
    while (rows.size() < 3 * 1024 * 1024) {
        // Lengths run from 0 to 8999 bytes, so strings fall within one page of 4096 bytes or
        // stretch over several.
        const std::size_t length = random() % 9000;
        const char letter = static_cast<char>('a' + random() % 26);
        // The size so far makes each of these keys different. The value ends in an escaped é, an
        // escaped quote and a raw é, so text that must be rewritten follows a long run that need
        // not be.
        rows += "{\"key-" + std::to_string(rows.size()) + "\":\"" + std::string(length, letter) +
                "\\u00e9\\\"\xC3\xA9\",\"empty\":\"\",\"n\":" + std::to_string(length) + ",\"" +
                std::string(random() % 40, letter) + "\":[\"" + std::string(random() % 5000, 'x') + "\",true]},";
    }
    expectAgreementOnAll({rows + "null]", rows + "\"\\ud800\"]"});
}

std::vector<std::string> corpusTexts() {
    std::vector<std::string> texts;
    for (const auto& entry : std::filesystem::directory_iterator(VEVU_JSON_TEXT_CORPUS)) {
        // Binary mode hands the bytes over unchanged, line ends included.
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream content;
        content << in.rdbuf();
        texts.push_back(content.str());
    }
    return texts;
}

TEST(JSONReaderAgreement, FuzzCorpus) {
    const std::vector<std::string> corpus = corpusTexts();
    // With no texts the loop would check nothing and the test would still pass.
    ASSERT_FALSE(corpus.empty());
    expectAgreementOnAll(corpus);
}

// Every text above with bytes changed, dropped and repeated at random
// places, from a fixed seed.
TEST(JSONReaderAgreement, MutatedTexts) {
    std::vector<std::string> seeds = corpusTexts();
    for (const auto& texts : {numberTexts(), stringTexts(), structureTexts()}) {
        seeds.insert(seeds.end(), texts.begin(), texts.end());
    }
    // Bytes that matter to JSON, the NUL that ends the literal included.
    static constexpr char kBytes[] = "{}[],:\"\\u0123456789abcdefeE+-. \t\n\xEF\xBB\xBF\xC3\xA9\xFF";
    const std::string alphabet(kBytes, sizeof kBytes);
    std::mt19937 random(20240611);
    for (const std::string& seed : seeds) {
        // An empty seed has no place to edit, and large ones are left out because each seed is
        // read forty times by both readers.
        if (seed.empty() || seed.size() > 4096) continue;
        for (int round = 0; round < 40; ++round) {
            // Each round starts again from the seed, so a text is at most three edits away from it
            // and stays close to the case it came from.
            std::string text = seed;
            const int edits = 1 + static_cast<int>(random() % 3);
            // Dropping bytes can use up a short text; the loop then ends before a remainder by
            // zero is taken, and the empty text is still compared.
            for (int e = 0; e < edits && !text.empty(); ++e) {
                const std::size_t at = random() % text.size();
                const char byte = alphabet[random() % alphabet.size()];
                // The byte is overwritten, dropped or has a new one put in front of it, so the
                // text keeps its length, shrinks or grows by one.
                switch (random() % 3) {
                    case 0: text[at] = byte; break;
                    case 1: text.erase(at, 1); break;
                    default: text.insert(at, 1, byte); break;
                }
            }
            expectAgreement(text);
        }
    }
}

// The fast reader may look a little past the end of the text; a text that
// ends right before memory that cannot be read is read all the same.
TEST(JSONReaderAgreement, TextEndingAtAnUnreadablePage) {
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    void* mapping = mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(mapping, MAP_FAILED);
    char* memory = static_cast<char*>(mapping);
    // The second page is made unreadable, so a read that crosses into it stops the program instead
    // of going unnoticed.
    ASSERT_EQ(mprotect(memory + page, page, PROT_NONE), 0);
    for (const std::string_view text :
         {std::string_view(R"({"a":[1,2,"three"]})"), std::string_view("[1e400]"), std::string_view("{\"a\":1} x")}) {
        // At gap 0 the last byte of the text is the last readable one; the other gaps leave 1, 63
        // or 64 readable bytes behind it.
        for (const std::size_t gap : {std::size_t{0}, std::size_t{1}, std::size_t{63}, std::size_t{64}}) {
            // From gap 1 on, the bytes behind the text still hold parts of an earlier placement,
            // so the reader has to go by the length it is given.
            char* start = memory + page - gap - text.size();
            // No NUL is copied after the text, so nothing but the view's size marks its end.
            std::memcpy(start, text.data(), text.size());
            expectAgreement(std::string_view(start, text.size()));
        }
    }
    munmap(mapping, 2 * page);
}

}  // namespace
}  // namespace vevu
