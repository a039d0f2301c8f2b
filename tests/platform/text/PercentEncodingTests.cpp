#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/text/PercentEncoding.hpp"

namespace {

using vevu::text::percentDecoded;
using vevu::text::percentEncodeKeepingAlphanumerics;

TEST(PercentEncoding, KeepsLettersMarksAndNumbersOfEveryScriptAndEncodesTheRest) {
    struct Case {
        std::string text;
        std::string alsoKept;
        std::optional<std::string> encoded;
    };
    const std::vector<Case> cases = {
        {"Anna’s MacBook", "", "Anna%E2%80%99s%20MacBook"},
        {"", "", ""},
        {"e\u0301", "", "e\u0301"},  // a combining mark stays with its letter
        {"Ⅻ½²٣", "", "Ⅻ½²٣"},        // numbers of every kind, not only digits
        {"a-b_c.d~e", "", "a%2Db%5Fc%2Ed%7Ee"},
        {"abc/1-x_y", "-_", "abc%2F1-x_y"},
        {"日本 語", "", "日本%20語"},
        {"😀", "", "%F0%9F%98%80"},
        {"%41+", "", "%2541%2B"},
        {std::string("nul\0x", 5), "", "nul%00x"},
        {std::string("bad \xC3", 5), "", std::nullopt},
        {std::string("\xED\xA0\x80", 3), "", std::nullopt},  // an encoded surrogate is not UTF-8
    };
    for (const Case& each : cases) {
        EXPECT_EQ(percentEncodeKeepingAlphanumerics(each.text, each.alsoKept), each.encoded) << each.text;
    }
}

TEST(PercentEncoding, DecodesWhatTheEncoderWrites) {
    for (const std::string text : {"", "a.b", "a/b c", "%", "日本 語", "e\u0301", "😀", "\u2028"}) {
        const std::optional<std::string> encoded = percentEncodeKeepingAlphanumerics(text, "-_");
        ASSERT_TRUE(encoded) << text;
        EXPECT_EQ(percentDecoded(*encoded), text) << *encoded;
    }
    EXPECT_EQ(percentDecoded("%2e%2E%41"), "..A");  // either case of hex digits
    EXPECT_EQ(percentDecoded("a.b"), "a.b");        // characters that need no escape pass
}

TEST(PercentEncoding, DecodingKeepsEveryByteOfWellFormedText) {
    EXPECT_EQ(percentDecoded("%F0%9F%8E%99%2F%25"), "\xF0\x9F\x8E\x99/%");
    EXPECT_EQ(percentDecoded("%00"), std::string(1, '\0'));
    EXPECT_EQ(percentDecoded("%ED%A0%80"), std::nullopt);  // a surrogate
}

TEST(PercentEncoding, RefusesBrokenEscapesAndBytesThatAreNoText) {
    for (const std::string bad : {"%", "%2", "%G0", "a%2", "%FF", "%C3", "%ED%A0%80", "%%41"}) {
        EXPECT_EQ(percentDecoded(bad), std::nullopt) << bad;
    }
}

}  // namespace
