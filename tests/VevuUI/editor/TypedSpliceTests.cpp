/*
 * Checks how typedSplice reduces an edit to the smallest replacement, a range of the old text and
 * the new text for it, and how withLineFeeds unifies line ends. The new text is never passed
 * whole: typedSplice gets its length and a callback that reads a range of it. A reported window,
 * given as position, units removed and units added, limits the comparison when it fits the two
 * lengths.
 */
#include "editor/TypedSplice.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace vevu;

namespace {

struct SpliceCase {
    const char* name;
    std::u16string before;
    std::u16string after;
    // Empty when no change was reported, so the whole texts are compared.
    std::optional<ReportedChange> window;
    // Empty when the two texts are equal.
    std::optional<TypedSplice> expected;
};

// Qt's windows as the document reports them: the last block end counted,
// format-only changes, and windows that do not fit (compared whole).
TEST(TypedSplice, NarrowsTheReportedWindowToWhatDiffers) {
    // In "window too short", the text grows from 6 to 7 units while the window claims 1 for 1, so
    // it cannot fit. Comparing whole strips "ab" and "ef" and leaves 2 units replaced by "ZZZ".
    const std::vector<SpliceCase> cases = {
        {"typed in the middle", u"abc", u"abXc", ReportedChange{2, 0, 1}, TypedSplice{{2, 0}, u"X"}},
        {"deleted backwards", u"abc", u"ac", ReportedChange{1, 1, 0}, TypedSplice{{1, 1}, u""}},
        {"last block end counted", u"ab", u"abc", ReportedChange{0, 3, 4}, TypedSplice{{2, 0}, u"c"}},
        {"line end typed", u"ab", u"a\nb", ReportedChange{1, 0, 1}, TypedSplice{{1, 0}, u"\n"}},
        {"selection replaced", u"hello world", u"hello there", ReportedChange{6, 5, 5}, TypedSplice{{6, 5}, u"there"}},
        {"same letter typed again", u"aa", u"aaa", ReportedChange{2, 0, 1}, TypedSplice{{2, 0}, u"a"}},
        {"formats only", u"abc", u"abc", ReportedChange{0, 3, 3}, std::nullopt},
        {"empty document filled", u"", u"xyz", ReportedChange{0, 1, 4}, TypedSplice{{0, 0}, u"xyz"}},
        {"window too short, compared whole", u"abcdef", u"abZZZef", ReportedChange{2, 1, 1},
         TypedSplice{{2, 2}, u"ZZZ"}},
        {"no window", u"one two", u"one, two", std::nullopt, TypedSplice{{3, 0}, u","}},
        {"typed at the end, block end counted", u"ab", u"abc", ReportedChange{2, 1, 2}, TypedSplice{{2, 0}, u"c"}},
        {"window past both ends", u"ab", u"abc", ReportedChange{9, 4, 4}, TypedSplice{{2, 0}, u"c"}},
    };
    for (const SpliceCase& c : cases) {
        // substr throws when the start lies past the end, so a window at 9 in a text of 3 also
        // proves that no such read is made.
        const auto shown = [&c](TextRange range) { return c.after.substr(range.location, range.length); };
        EXPECT_EQ(typedSplice(c.before, c.after.size(), c.window, shown), c.expected) << c.name;
    }
}

// Only the window is read when it fits: a long note costs what the change
// costs.
TEST(TypedSplice, ReadsOnlyTheWindowWhenItFits) {
    const std::u16string before(10000, u'a');
    std::u16string after = before;
    after.insert(5000, u"b");
    std::size_t read = 0;
    const auto shown = [&](TextRange range) {
        read += range.length;
        return after.substr(range.location, range.length);
    };
    EXPECT_EQ(typedSplice(before, after.size(), ReportedChange{5000, 0, 1}, shown), (TypedSplice{{5000, 0}, u"b"}));
    // The sum covers every call, so a second read or a wider one would fail here.
    EXPECT_EQ(read, 1u);
}

TEST(TypedSplice, PastedLineEndsBecomeLineFeeds) {
    // A carriage return joins only a line feed right after it: "\r\r\n" is two line ends, and so
    // is "\n\r". The separator U+2028 is left as it is.
    const std::vector<std::pair<std::u16string, std::u16string>> cases = {
        {u"a\r\nb", u"a\nb"}, {u"a\rb", u"a\nb"},     {u"a\r\r\nb", u"a\n\nb"},
        {u"\r", u"\n"},       {u"a\n\rb", u"a\n\nb"}, {u"a\u2028b", u"a\u2028b"},
    };
    for (const auto& [pasted, expected] : cases) EXPECT_EQ(withLineFeeds(pasted), expected);
}

}  // namespace
