/*
 * Runs one table of texts through both client id checks, so that their answers can be told apart:
 * one reports a forbidden character, the other whether the whole text is usable as an id.
 */
#include <gtest/gtest.h>

#include <string>

#include "inlets/ingest/IngestClient.hpp"

namespace vevu {
namespace {

TEST(IngestClientId, AllowsLettersDigitsUnderscoreAndHyphenOnly) {
    std::string everyLetterAndDigit;
    for (char c = 'A'; c <= 'Z'; ++c) everyLetterAndDigit += c;
    for (char c = 'a'; c <= 'z'; ++c) everyLetterAndDigit += c;
    for (char c = '0'; c <= '9'; ++c) everyLetterAndDigit += c;

    struct Case {
        std::string text;
        bool invalidCharacter;
        bool clientId;
    };
    // Empty text has no forbidden character and still is no id, so neither answer can be derived
    // from the other. The id with a NUL inside is built with an explicit length of 3, since a
    // plain literal would end at the NUL and test just "a".
    const Case cases[] = {
        {"", false, false},
        {"mac-1", false, true},
        {"A_b_9", false, true},
        {everyLetterAndDigit, false, true},
        {"-_-", false, true},
        {std::string(100, 'x'), false, true},
        // Only the length rejects a long id of allowed characters.
        {std::string(101, 'x'), false, false},
        {"a b", true, false},
        {"a.b", true, false},
        {"a/b", true, false},
        {"a+b", true, false},
        {"a:b", true, false},
        {"a@b", true, false},
        {" ab", true, false},
        {"ab\n", true, false},
        {std::string("a\0b", 3), true, false},
        {"caf\u00E9", true, false},
        {"\u0661\u0662", true, false},  // digits, but not ASCII ones
        {"x\xFF", true, false},
        {std::string(101, '.'), true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IngestClient::hasInvalidClientIdCharacter(c.text), c.invalidCharacter) << c.text;
        EXPECT_EQ(IngestClient::isClientId(c.text), c.clientId) << c.text;
    }
}

}  // namespace
}  // namespace vevu
