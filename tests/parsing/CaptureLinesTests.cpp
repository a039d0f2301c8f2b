// The per-line readings: todo lines, await lines and lines outside code, and
// the one reading that holds them.
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "CaptureTestSupport.hpp"
#include "parsing/CaptureParser.hpp"
#include "support/TimeFixtures.hpp"

namespace vevu {
namespace {

using fixtures::newYork;

// Keeps just the text of each result, in order, so one list comparison shows a line that is
// missing, extra or out of place. Tags, people and repeats are lost here, so the tests check those
// on the captures themselves.
std::vector<std::string> texts(const std::vector<ParsedCapture>& parsed) {
    std::vector<std::string> out;
    for (const ParsedCapture& p : parsed) out.push_back(p.text);
    return out;
}

using Texts = std::vector<std::string>;

TEST(CaptureLines, TodoLines) {
    const char* text =
        "Plan for the week #work\n"
        "- [ ] call Bob #acme\n"
        "plain line\n"
        "   todo: pay rent   \n"
        "```\n"
        "- [ ] inside a fence\n"
        "```\n"
        "water plants ~weekly\n"
        "- [ ] \n"
        "await: Anna\n"
        "- [ ] `code ~daily` review\n";
    const std::vector<ParsedCapture> todos = CaptureParser::todoLines(text, newYork(), true);
    EXPECT_EQ(texts(todos), (Texts{"call Bob #acme", "pay rent", "water plants", "`code ~daily` review"}));
    // Stops the test on a wrong count, as the indexing below would read past the end.
    ASSERT_EQ(todos.size(), 4u);
    EXPECT_EQ(todos[0].tagNames, Texts{"acme"});
    EXPECT_EQ(todos[2].recurrence, TodoRecurrence::weekly);
    EXPECT_EQ(todos[3].recurrence, TodoRecurrence::none);
}

TEST(CaptureLines, AnAwaitTriggerStopsATodoLineOnlyWhenAwaitsAreOn) {
    EXPECT_EQ(texts(CaptureParser::todoLines("await: invoice ~monthly", newYork(), true)), Texts{});
    EXPECT_EQ(texts(CaptureParser::todoLines("await: invoice ~monthly", newYork(), false)), Texts{"await: invoice"});
}

TEST(CaptureLines, AwaitLines) {
    const char* text = "await: Anna sends the deck\nnotes\nwaiting: @Bo signs\npark: taxes\n```\nawait: x\n```";
    // The awaits switch rules over the later-lines switch: off and on together still give nothing.
    EXPECT_EQ(texts(CaptureParser::awaitLines(text, newYork(), false, true)), Texts{});
    EXPECT_EQ(texts(CaptureParser::awaitLines(text, newYork(), true, false)), Texts{"Anna sends the deck"});
    const std::vector<ParsedCapture> all = CaptureParser::awaitLines(text, newYork(), true, true);
    EXPECT_EQ(texts(all), (Texts{"Anna sends the deck", "@Bo signs", "taxes"}));
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[1].personNames, Texts{"Bo"});
    // The keyword picks the marker, so "park:" gives parked. The fenced "await: x" adds no fourth
    // entry.
    EXPECT_EQ(all[2].explicitAwait, AwaitMarker::parked);
}

TEST(CaptureLines, AwaitLinesCountFromTheFirstLineOutsideCode) {
    // The fence fills the first three lines, yet the await after it counts as the first line, so
    // it is read with later lines off.
    EXPECT_EQ(texts(CaptureParser::awaitLines("```\nx\n```\nawait: after the fence", newYork(), true, false)),
              Texts{"after the fence"});
    EXPECT_EQ(texts(CaptureParser::awaitLines("await:", newYork(), true, true)), Texts{});
}

TEST(CaptureLines, LinesOutsideCode) {
    // A closing fence may be indented by spaces or a tab. The third fence is never closed, so "d"
    // counts as code and is left out.
    EXPECT_EQ(CaptureParser::linesOutsideCode("  a  \n```js\nb\n  ```\nc\n \t```\nd"), (Texts{"  a  ", "c"}));
    // Empty text is one empty line, not an empty list.
    EXPECT_EQ(CaptureParser::linesOutsideCode(""), Texts{""});
    EXPECT_EQ(CaptureParser::linesOutsideCode("a ```b``` c\nd"), (Texts{"a ```b``` c", "d"}));
}

// One reading of a text gives what the separate calls give, for both settings
// of later await lines.
TEST(CaptureReading, MatchesTheSeparateReadings) {
    for (const char* text : {
             "",
             "plain thought",
             "todo: call Bob tomorrow #work",
             "await: Anna sends the deck\n- [ ] follow up\nwaiting: @ben replies",
             "Plan\nwaiting: @ben replies !2025-03-04\npark: the garden ~weekly",
             "```\nawait: inside\n```\nawait: after the fence\n- [ ] `code` review",
             "await:\nwaiting: later only",
             "  park: lead spaces\r\n- [ ] crlf line\r\n",
             "/work/q1 buy milk ~daily\nawait: @ann",
             "park: one line ~weekly @ann #t",
             "  todo: lead spaces on one line",
             "\tawait: a tab first ",
             "```await: all code```",
             "- [ ] buy milk !2025-03-04",
         }) {
        for (const bool laterAwaits : {false, true}) {
            const CaptureReading reading = CaptureParser::read(text, newYork(), laterAwaits);
            EXPECT_EQ(reading.whole, CaptureParser::parse(text, newYork(), true, laterAwaits)) << text;
            EXPECT_EQ(reading.todoLines, CaptureParser::todoLines(text, newYork(), true)) << text;
            // A span owns nothing, so the reading stays in a named variable while it is used. The
            // copy into a vector is there because spans have no equality operator.
            const std::span<const ParsedCapture> awaits = reading.awaitLinesRead(laterAwaits);
            EXPECT_EQ(std::vector<ParsedCapture>(awaits.begin(), awaits.end()),
                      CaptureParser::awaitLines(text, newYork(), true, laterAwaits))
                << text << " later: " << laterAwaits;
        }
    }
}

}  // namespace
}  // namespace vevu
