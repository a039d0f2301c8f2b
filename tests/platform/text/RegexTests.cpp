/*
 * Pins down what the regex wrapper promises to callers, on top of ICU's matching rules. Positions
 * go in and come out as start and length in UTF-16 units, while plain yes/no tests, captures and
 * replacements are also run on UTF-8 strings. The cases go from bounds and character classes
 * through broken patterns, templates and groups to searches limited by a start index or a region.
 * The last test uses one compiled pattern from several threads at once.
 */
#include "platform/text/Regex.hpp"

#include <gtest/gtest.h>

#include <thread>

#include "platform/text/Utf.hpp"

using namespace vevu::text;

namespace {

// Reduces matches to their bounds, so that one vector comparison checks number, order and position
// together.
std::vector<Utf16Range> wholeRanges(const std::vector<RegexMatch>& matches) {
    std::vector<Utf16Range> ranges;
    for (const RegexMatch& m : matches) ranges.push_back(m.range());
    return ranges;
}

}  // namespace

TEST(Regex, MatchBoundsAreUtf16Units) {
    const std::u16string text = u"\U0001F600 #tag\U0001F389 done";
    const Regex tag("#(\\p{L}+)");
    const auto match = tag.firstMatch(text);
    ASSERT_TRUE(match);
    // The second number is a length, not an end. The emoji takes units 0 and 1 and the space unit
    // 2, so "#" stands at 3 and "#tag" is 4 units long. The second emoji is no letter and ends the
    // run.
    EXPECT_EQ(match->range(), (Utf16Range{3, 4}));
    EXPECT_EQ(match->group(1), (Utf16Range{4, 3}));
    EXPECT_EQ(match->groupText(text, 1), u"tag");

    // "." takes a whole surrogate pair.
    const auto dot = Regex("^.$").firstMatch(u"\U0001F600");
    ASSERT_TRUE(dot);
    EXPECT_EQ(dot->range(), (Utf16Range{0, 2}));
}

TEST(Regex, IcuLineTerminatorBehaviour) {
    // "$" also matches before one final line terminator, without multiline.
    const auto item = Regex("^- (.*)$").captures("- a\r");
    // The "\r" stays out of the group because "." does not take it and "$" accepts the position
    // before it. The result holds the groups only, without the whole match.
    ASSERT_TRUE(item);
    EXPECT_EQ(*item, std::vector<std::string>{"a"});
    EXPECT_TRUE(Regex("a$").matches("a\n"));
    EXPECT_TRUE(Regex("a$").matches("a\u2028"));
    // Only the last terminator is passed over: after "a" two of them follow, so "$" fails there.
    EXPECT_FALSE(Regex("a$").matches("a\n\n"));
    EXPECT_EQ(Regex("```.*$").firstMatchText("a ```code\n"), "```code");

    // "." stops at CR, NEL and U+2028.
    for (const char* text : {"# a\u2028b", "# a\rb", "# a\u0085b", "# a\nb"}) {
        // The run ends at the terminator with "b" still to come, so "$" cannot match. With dotAll
        // the run goes on to the end of the text.
        EXPECT_FALSE(Regex("^# .+$").matches(text)) << text;
        EXPECT_TRUE(Regex("^# .+$", RegexOption::dotAll).matches(text)) << text;
    }
    EXPECT_TRUE(Regex("^b$", RegexOption::multiline).matches("a\nb\nc"));
    EXPECT_FALSE(Regex("^b$").matches("a\nb\nc"));
}

TEST(Regex, UnicodeClasses) {
    struct Case {
        const char* pattern;
        const char* text;
        bool found;
    };
    // The last case fails because a combining accent is a mark, not a letter, so the same visible
    // word matches only in its precomposed form.
    const Case cases[] = {
        {"^\\s$", "\u2028", true},        {"^\\s$", "\u0085", true},
        {"^\\s$", "\x0b", true},          {"^\\s$", "\u00a0", true},
        {"^\\s$", "\u200b", false},       {"^\\d\\.", "\u0663.", true},  // Arabic-Indic three
        {"^\\d$", "\u0967", true},                                       // Devanagari one
        {"^\\p{L}+$", "caf\u00e9", true}, {"^\\p{L}+$", "cafe\u0301", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Regex(c.pattern).matches(c.text), c.found) << c.pattern << " on " << c.text;
    }
}

TEST(Regex, CaseInsensitiveUsesFullFolding) {
    // One letter of the text has to match two of the pattern, since full folding turns "ß" into
    // "ss". Comparing letter by letter could not find this.
    EXPECT_TRUE(Regex("strasse", RegexOption::caseInsensitive).matches("Straße"));
    EXPECT_TRUE(Regex("STRASSE", RegexOption::caseInsensitive).matches("straße"));
    EXPECT_TRUE(Regex("^don't forget to\\b", RegexOption::caseInsensitive).matches("DON'T FORGET TO call"));
    EXPECT_FALSE(Regex("strasse").matches("Straße"));
    EXPECT_FALSE(Regex("Don't").matches("don't"));
}

TEST(Regex, InvalidPatternFindsNothingAndChangesNothing) {
    const Regex broken("(unclosed");
    EXPECT_FALSE(broken.isValid());
    EXPECT_EQ(broken.groupCount(), 0u);
    EXPECT_FALSE(broken.matches("(unclosed"));
    EXPECT_FALSE(broken.matchesWhole("(unclosed"));
    EXPECT_FALSE(broken.firstMatch(u"(unclosed"));
    // The region spans all nine units of the text, so the empty result comes from the pattern and
    // not from the bounds.
    EXPECT_FALSE(broken.firstMatchIn(u"(unclosed", {0, 9}));
    EXPECT_TRUE(broken.allMatches(u"(unclosed").empty());
    EXPECT_FALSE(broken.captures("(unclosed"));
    // Replacing with a broken pattern hands back the input, not an empty string, so the text is
    // never lost.
    EXPECT_EQ(broken.replaceAll("(unclosed", "x"), "(unclosed");
    EXPECT_EQ(broken.replaceFirst(u"(unclosed", u"x"), u"(unclosed");
}

TEST(Regex, ReplaceWithTemplates) {
    const Regex pair("(\\w+)@(\\w+)");
    EXPECT_EQ(pair.replaceAll("a@b c@d", "$2@$1"), "b@a d@c");
    EXPECT_EQ(pair.replaceFirst("a@b c@d", "$2@$1"), "b@a c@d");
    EXPECT_EQ(pair.replaceAll("a@b", "[$0]"), "[a@b]");
    EXPECT_EQ(pair.replaceAll("no match", "$1"), "no match");
    EXPECT_EQ(pair.replaceAll("a@b", "$9"), "a@b");  // a group that does not exist
    // Without the escaping, "$1" would insert "a". Escaped, the dollar signs and the backslash
    // come out as typed.
    EXPECT_EQ(pair.replaceAll("a@b", Regex::escapeTemplate("$1 \\ $")), "$1 \\ $");
    // Each run of two or more blanks becomes one space, whatever its mix of spaces and tabs.
    EXPECT_EQ(Regex("[ \t]{2,}").replaceAll(u"a  \t b\t\tc", u" "), u"a b c");
    EXPECT_EQ(Regex("\\s+").replaceAll("x\u2028\u00a0y", " "), "x y");
    // Surrogate pairs survive replacement around them.
    EXPECT_EQ(Regex("-").replaceAll("\U0001F600-\U0001F389", "+"), "\U0001F600+\U0001F389");
}

TEST(Regex, EscapedPatternMatchesItsLiteral) {
    const std::string punctuation = "!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~ plain é \U0001F600";
    const Regex literal(Regex::escapePattern(punctuation));
    ASSERT_TRUE(literal.isValid());
    EXPECT_TRUE(literal.matchesWhole(punctuation));
    // The pattern does occur in this text, but the extra "x" in front keeps it from covering the
    // whole.
    EXPECT_FALSE(literal.matchesWhole("x" + punctuation));
}

TEST(Regex, GroupsThatTookNoPart) {
    const Regex either("(a)|(b)");
    EXPECT_EQ(either.groupCount(), 2u);
    const auto match = either.firstMatch(u"xb");
    ASSERT_TRUE(match);
    // An unused group has no range at all, whereas its text reads as empty. Code that must tell
    // "took no part" from "matched nothing" has to ask for the range.
    EXPECT_FALSE(match->group(1));
    EXPECT_EQ(match->group(2), (Utf16Range{1, 1}));
    EXPECT_EQ(match->groupText(u"xb", 1), u"");
    // An index above the group count of 2 gives no range instead of failing.
    EXPECT_FALSE(match->group(7));
    EXPECT_EQ(either.captures("xb"), (std::vector<std::string>{"", "b"}));
}

TEST(Regex, StartIndexAndRegion) {
    const std::u16string text = u"ab ab";
    // From an index, the earlier text is context: "^" does not match there.
    EXPECT_FALSE(Regex("^ab").firstMatch(text, 3));
    // Ranges count from the beginning of the text, not from the start index: the search from 1
    // skips the first "ab" and reports 3.
    EXPECT_EQ(Regex("ab").firstMatch(text, 1)->range(), (Utf16Range{3, 2}));
    // The lookbehind sees the space at index 2, although the search starts after it.
    EXPECT_EQ(Regex("(?<= )ab").firstMatch(text, 3)->range(), (Utf16Range{3, 2}));
    // The text has 5 units, so index 6 lies past its end and finds nothing.
    EXPECT_FALSE(Regex("ab").firstMatch(text, 6));
    // Within a region "^" and "$" anchor at its bounds and matches stay inside it.
    EXPECT_EQ(Regex("^ab").firstMatchIn(text, {3, 2})->range(), (Utf16Range{3, 2}));
    EXPECT_FALSE(Regex("ab ").firstMatchIn(text, {0, 2}));
    EXPECT_FALSE(Regex("ab$").firstMatchIn(text, {0, 4}));
    // A region that runs past the end is cut to the text: {2, 100} covers " ab", and its "b" is at
    // 4. One that starts past the end finds nothing.
    EXPECT_EQ(Regex("b").firstMatchIn(text, {2, 100})->range(), (Utf16Range{4, 1}));
    EXPECT_FALSE(Regex("b").firstMatchIn(text, {100, 1}));
}

TEST(Regex, AllMatches) {
    EXPECT_EQ(wholeRanges(Regex("a").allMatches(u"a\U0001F600a")), (std::vector<Utf16Range>{{0, 1}, {3, 1}}));
    // Empty matches move on by a whole character, never into a surrogate pair.
    EXPECT_EQ(wholeRanges(Regex("x*").allMatches(u"\U0001F600b")), (std::vector<Utf16Range>{{0, 0}, {2, 0}, {3, 0}}));
    EXPECT_TRUE(Regex("z").allMatches(u"").empty());
}

TEST(Regex, MatchesWhole) {
    EXPECT_TRUE(Regex("[a-z]+").matchesWhole("abc"));
    EXPECT_FALSE(Regex("[a-z]+").matchesWhole("abc1"));
    // The same text passes here, since a match of any part is enough.
    EXPECT_TRUE(Regex("[a-z]+").matches("abc1"));
    EXPECT_TRUE(Regex("").matchesWhole(""));
}

TEST(Regex, SharedAcrossThreads) {
    static const Regex word("\\b(\\w+)\\b");
    std::vector<std::thread> threads;
    // Sized before the first thread starts and never resized, so the references held by the
    // threads stay valid. Each thread writes only its own element and needs no lock.
    std::vector<int> ok(4, 0);
    for (std::size_t t = 0; t < ok.size(); ++t) {
        // The index is captured by value because the loop changes it while the threads run.
        threads.emplace_back([&ok, t] {
            for (int i = 0; i < 200; ++i) {
                const std::u16string text = u"one two " + toUtf16(std::to_string(i));
                if (word.allMatches(text).size() == 3 &&
                    Regex("t(w)o").captures("one two") == std::vector<std::string>{"w"}) {
                    ++ok[t];
                }
            }
        });
    }
    // The counts may be read only after the joins, and destroying a thread that was not joined
    // would end the program.
    for (auto& thread : threads) thread.join();
    for (int count : ok) EXPECT_EQ(count, 200);
}
