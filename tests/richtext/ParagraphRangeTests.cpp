/*
 * Checks that paragraphRange widens a selection to the whole paragraphs it touches, including the
 * terminator that closes the last one. Ranges are a start and a length counted in UTF-16 units. A
 * second test ties the editor's own special characters to the same terminator rule.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "richtext/ParagraphRange.hpp"
#include "richtext/RichTextCharacters.hpp"

namespace {
using vevu::TextRange;

TEST(ParagraphRange, RunsFromAfterThePreviousTerminatorThroughTheNextOne) {
    struct Case {
        const char* name;
        std::u16string text;
        TextRange range;
        TextRange expected;
    };
    // Ends are exclusive: {0, 3} in "ab\ncd" stops just after the line feed and does not pull in
    // "cd", while {1, 3} in "ab\ncd\nef" reaches into the second paragraph and grows to {0, 6}. A
    // start beyond the text is clamped to its end, so {99, 4} gives the last paragraph, {3, 2}.
    const std::vector<Case> cases = {
        {"empty text", u"", {0, 0}, {0, 0}},
        {"first paragraph", u"abc\ndef", {1, 0}, {0, 4}},
        {"at a terminator", u"abc\ndef", {3, 0}, {0, 4}},
        {"second paragraph", u"abc\ndef", {4, 0}, {4, 3}},
        {"end of the text", u"abc\ndef", {7, 0}, {4, 3}},
        {"after a final terminator", u"abc\n", {4, 0}, {4, 0}},
        {"CR LF is one terminator", u"a\r\nb", {0, 0}, {0, 3}},
        {"inside CR LF", u"a\r\nb", {2, 0}, {0, 3}},
        {"after CR LF", u"a\r\nb", {3, 0}, {3, 1}},
        {"lone CR", u"a\rb", {2, 0}, {2, 1}},
        {"paragraph separator", u"a\u2029b", {0, 0}, {0, 2}},
        {"line separator ends nothing", u"a\u2028b\nc", {2, 0}, {0, 4}},
        {"range over two paragraphs", u"ab\ncd\nef", {1, 3}, {0, 6}},
        {"range ending on a terminator", u"ab\ncd", {0, 3}, {0, 3}},
        {"empty paragraphs", u"a\n\n\nb", {3, 0}, {3, 1}},
        {"clamped position", u"ab\ncd", {99, 4}, {3, 2}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(vevu::paragraphRange(c.text, c.range), c.expected) << c.name;
    }
}

// A line break inside a paragraph and a rule must not split it; of the units tested here only the
// line feed does.
TEST(ParagraphRange, TheEditorsOwnCharacters) {
    namespace model = vevu::RichTextModel;
    EXPECT_TRUE(vevu::isParagraphTerminator(model::lineFeed));
    EXPECT_FALSE(vevu::isParagraphTerminator(model::lineBreakUnit));
    EXPECT_FALSE(vevu::isParagraphTerminator(model::ruleUnit));
    EXPECT_EQ(model::ruleCharacterUtf8, "\xEF\xBF\xBC");
    EXPECT_EQ(model::lineBreakUtf8, "\xE2\x80\xA8");
}

}  // namespace
