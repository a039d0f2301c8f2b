/*
 * Covers patterns that are compiled as fixed parts of the program: they work like a normal regex,
 * appear in a list with their source and options, and end the process when they do not compile. An
 * ordinary regex with a bad pattern lives on and carries an error text instead.
 */
#include "platform/text/StaticRegex.hpp"

#include <gtest/gtest.h>

#include <algorithm>

using namespace vevu::text;

TEST(StaticRegex, MatchesAsARegexAndIsListed) {
    const StaticRegex hashTag(R"(#(\w+))", RegexOption::caseInsensitive);
    EXPECT_EQ(hashTag.replaceAll("a #Tag b", "<$1>"), "a <Tag> b");
    const std::vector<StaticRegex::Source> all = StaticRegex::all();
    const auto listed =
        std::find_if(all.begin(), all.end(), [](const StaticRegex::Source& s) { return s.pattern == R"(#(\w+))"; });
    ASSERT_NE(listed, all.end());
    EXPECT_EQ(listed->options, RegexOption::caseInsensitive);
}

TEST(StaticRegexDeathTest, APatternThatDoesNotCompileStopsTheProgramNamingIt) {
    // In this style the child process runs the test binary afresh instead of continuing from a
    // fork, which matters once other threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The log line names the pattern and ICU's reason.
    EXPECT_DEATH(StaticRegex("tag(unclosed"), "fault: .*U_REGEX_MISMATCHED_PAREN.*tag\\(unclosed");
}

TEST(Regex, CompileErrorSaysWhyAndWhere) {
    const Regex broken("ab[c");
    EXPECT_FALSE(broken.isValid());
    EXPECT_NE(broken.compileError().find("U_REGEX"), std::string::npos) << broken.compileError();
    EXPECT_NE(broken.compileError().find("offset"), std::string::npos);
    // A pattern that compiles leaves the error text empty.
    EXPECT_EQ(Regex("abc").compileError(), "");
}
