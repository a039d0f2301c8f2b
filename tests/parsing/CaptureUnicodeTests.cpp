// Non-ASCII names, decomposed characters and Windows line ends in captures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CaptureTestSupport.hpp"
#include "parsing/CaptureParser.hpp"
#include "support/TimeFixtures.hpp"

namespace vevu {
namespace {

using fixtures::newYork;

struct NamesCase {
    const char* text;
    std::vector<std::string> tags;
    std::vector<std::string> people;
    const char* cleaned;
};

class UnicodeNames : public ::testing::TestWithParam<NamesCase> {};

TEST_P(UnicodeNames, AreReadWholeOrNotAtAll) {
    const NamesCase& c = GetParam();
    const ParsedCapture parsed = CaptureParser::parse(c.text, newYork());
    EXPECT_EQ(parsed.tagNames, c.tags) << c.text;
    EXPECT_EQ(parsed.personNames, c.people) << c.text;
    EXPECT_EQ(parsed.text, c.cleaned) << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnicodeNames,
    ::testing::Values(NamesCase{"#caf\u00e9 and #Caf\u00c9", {"caf\u00e9"}, {}, "#caf\u00e9 and #Caf\u00c9"},
                      // The match would end between "e" and its accent: no tag, text kept.
                      NamesCase{"#cafe\u0301 x", {}, {}, "#cafe\u0301 x"},
                      NamesCase{"@Zo\u00eb and @zo\u00cb", {}, {"Zo\u00eb"}, "@Zo\u00eb and @zo\u00cb"},
                      NamesCase{"@Zoe\u0308", {}, {}, "@Zoe\u0308"},
                      // Hangul jamo are letters, so both spellings of a syllable match;
                      // they are one tag, as the texts are canonically equal.
                      NamesCase{"#\ud55c\uad6d #\u1112\u1161\u11ab\u1100\u116e\u11a8",
                                {"\ud55c\uad6d"},
                                {},
                                "#\ud55c\uad6d #\u1112\u1161\u11ab\u1100\u116e\u11a8"},
                      NamesCase{"#\u65e5\u672c/\u6771\u4eac #\u0645\u0631\u062d\u0628\u0627",
                                {"\u65e5\u672c/\u6771\u4eac", "\u0645\u0631\u062d\u0628\u0627"},
                                {},
                                "#\u65e5\u672c/\u6771\u4eac #\u0645\u0631\u062d\u0628\u0627"},
                      // A vowel sign is a mark, not a letter: the match would split "हि".
                      NamesCase{"#\u0939\u093f\u0902\u0926\u0940", {}, {}, "#\u0939\u093f\u0902\u0926\u0940"},
                      // A brain marker cut inside a character is left as it stands.
                      NamesCase{"x /cafe\u0301", {}, {}, "x /cafe\u0301"},
                      // "İ" lower-cases to "i̇", which differs from "i": two tags.
                      NamesCase{
                          "#\u0130stanbul #istanbul", {"\u0130stanbul", "istanbul"}, {}, "#\u0130stanbul #istanbul"},
                      // Full-width and no-break white space separate markers too.
                      NamesCase{"a\u3000#wide b\u00a0@nb", {"wide"}, {"nb"}, "a\u3000#wide b\u00a0@nb"}));

TEST(CaptureParserUnicode, DecomposedBrainAfterComposedOneKeepsTheComposedOne) {
    const ParsedCapture parsed = CaptureParser::parse("/caf\u00e9 x /cafe\u0301", newYork());
    EXPECT_EQ(parsed.brainName, std::optional<std::string>("caf\u00e9"));
    EXPECT_EQ(parsed.text, "x /cafe\u0301");
}

// Lines are split at U+000A; the CR of CR LF ends the line before it, where
// the triggers' white space and the trims take it.
TEST(CaptureParserUnicode, WindowsLineEnds) {
    struct Case {
        const char* text;
        bool awaits;
        ParsedCapture expected;
    };
    auto capture = [](std::string text) {
        ParsedCapture p;
        p.text = std::move(text);
        return p;
    };
    ParsedCapture todoMilk = capture("buy milk");
    todoMilk.explicitTodo = true;
    ParsedCapture notes = capture("Notes\r\nMore");
    notes.tagNames = {"work"};
    ParsedCapture tagged = capture("Notes\r\n#first and #second");
    tagged.tagNames = {"first", "second"};
    ParsedCapture brain = capture("x\r\n y");
    brain.brainName = "work";
    ParsedCapture await = capture("Anna\r\nsends");
    await.explicitAwait = AwaitMarker::waiting;
    ParsedCapture spaced = capture("a\r\nb");
    const std::vector<Case> cases = {
        {"todo:\r\nbuy milk\r\n", false, todoMilk},
        {"Notes\r\n- [ ] call Bob #work\r\nMore", false, notes},
        // A marker that starts a CR LF line is read like one after a bare LF.
        {"Notes\r\n#first and #second", false, tagged},
        {"x\r\n/work y", false, brain},
        {"await:\r\nAnna\r\nsends\r\n\r\n", true, await},
        {"a  \r\nb", false, capture("a \r\nb")},
        {"a\r\n\r\n", false, capture("a")},
        {"a\r\nb", false, spaced},
        // A CR-only line is not blank to the marker-line rule (only spaces and
        // tabs are), so it stays after a dropped line.
        {"Title\r\n\r\n- [ ] a\r\n\r\nb", false, capture("Title\r\n\r\n\r\nb")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CaptureParser::parse(c.text, newYork(), c.awaits, true), c.expected) << c.text;
    }
}

TEST(CaptureParserUnicode, WindowsLineEndsInTodoLines) {
    const std::vector<ParsedCapture> todos =
        CaptureParser::todoLines("Plan\r\n- [ ] call Bob #work\r\n- [ ] pay rent\r\n", newYork());
    ASSERT_EQ(todos.size(), 2u);
    EXPECT_EQ(todos[0].text, "call Bob #work");
    EXPECT_EQ(todos[0].tagNames, std::vector<std::string>{"work"});
    EXPECT_EQ(todos[1].text, "pay rent");
}

TEST(CaptureParserUnicode, IllFormedUtf8NeverBreaksTheParser) {
    const std::string text = "todo: \xff\xfe #tag \xc3";
    const ParsedCapture parsed = CaptureParser::parse(text, newYork());
    EXPECT_TRUE(parsed.explicitTodo);
    EXPECT_EQ(parsed.tagNames, std::vector<std::string>{"tag"});
}

}  // namespace
}  // namespace vevu
