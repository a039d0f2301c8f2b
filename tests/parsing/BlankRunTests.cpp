// Blank runs around markers and date phrases: the answers on ordinary text,
// and long runs (the shape that once made the patterns backtrack from every
// position inside the run) read in one pass.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "CaptureTestSupport.hpp"
#include "parsing/CaptureParser.hpp"
#include "parsing/WhenParser.hpp"
#include "support/TimeFixtures.hpp"

namespace vevu {
namespace {

using fixtures::kWednesday10;
using fixtures::localMs;
using fixtures::newYork;

// Long enough that a pattern trying every start inside the run would take
// minutes; a pass that reads the run once takes a blink.
constexpr std::size_t kLongRun = 200'000;

// Serves the two tables whose answer is a text; the weekday table has its own type because its
// answer is yes or no.
struct TextCase {
    const char* input;
    const char* expected;
};

TEST(BlankRuns, MarkersLeaveNoBlanksBeforeLineEnds) {
    // Blanks before a line end go, even inside backticks, but line breaks between texts stay, so
    // an empty line survives, and so does a blank at the start of a later line. Tags remain in the
    // text, whereas the brain, repeat and day markers are taken out. The blanks they leave behind
    // must go too, as in the "call" row.
    for (const TextCase& c : std::vector<TextCase>{
             {"a  \nb", "a\nb"},
             {"a \t \nb", "a\nb"},
             {"a #x\nb", "a #x\nb"},
             {"a #x #y \t\nb #z", "a #x #y\nb #z"},
             {"a\n\nb", "a\n\nb"},
             {"a \n \n b", "a\n\n b"},
             {"  \n", ""},
             {"a  b\t\tc", "a b c"},
             {"call /work ~daily !2025-01-02 \nthen", "call\nthen"},
             {"x `a  \n` #t \ny", "x `a\n` #t\ny"},
         }) {
        EXPECT_EQ(CaptureParser::parse(c.input, newYork()).text, c.expected) << c.input;
    }
}

TEST(BlankRuns, RemovingADayMarkerTakesTheBlanksBeforeIt) {
    // A marker takes the blanks before it and leaves those after it, so "a \t !2025-01-02 b"
    // becomes "a b" with a single space. At the start of a line there is nothing before it, and it
    // takes the blank behind it instead. Text glued to a letter, a one-digit month and anything in
    // backticks are no markers and stay untouched.
    for (const TextCase& c : std::vector<TextCase>{
             {"a !2025-01-02", "a"},
             {"a \t !2025-01-02 b", "a b"},
             {"!2025-01-02 a", "a"},
             {"a\n!2025-01-02\tb", "a\nb"},
             {"a\n !2025-01-02", "a\n"},
             {"a!2025-01-02", "a!2025-01-02"},
             {"a  !2025-1-02", "a  !2025-1-02"},
             {"a !2025-01-02 b !2025-03-04", "a b"},
             {"`a !2025-01-02` b !2025-01-02", "`a !2025-01-02` b"},
         }) {
        EXPECT_EQ(CaptureParser::setDate(c.input, std::nullopt), c.expected) << c.input;
    }
}

TEST(BlankRuns, AnAmbiguousWeekdayNeedsAQuietEnding) {
    struct Case {
        const char* input;
        bool read;
    };
    // These short names are also everyday words. After one, only tags, mentions and a single
    // closing mark may follow: "#x" is fine, but "#x y" leaves a plain word, ".." is one mark too
    // many, and a lone "#" is no tag. A leading "on" lifts the restriction, as "on sun then more"
    // shows, while "the sun" is refused even at the end.
    for (const Case& c : std::vector<Case>{
             {"meet sat", true},
             {"meet sat.", true},
             {"meet sat ?  ", true},
             {"meet sat #x @y", true},
             {"meet sat #x.", true},
             {"meet sat\t#x  @y !", true},
             {"meet sat #x y", false},
             {"meet sat x", false},
             {"meet sat ..", false},
             {"meet sat #", false},
             {"meet sat # x", false},
             {"meet sat. #x", true},
             {"the sun", false},
             {"on sun then more", true},
             {"wed \n", true},
         }) {
        EXPECT_EQ(WhenParser::parse(c.input, kWednesday10, 8, newYork()).has_value(), c.read) << c.input;
    }
}

TEST(BlankRuns, LongRunsReadInOnePass) {
    // Spaces and tabs are both tried, since either can form the run in front of a line break or a
    // marker.
    const std::string spaces(kLongRun, ' ');
    const std::string tabs(kLongRun, '\t');
    EXPECT_EQ(CaptureParser::parse("a" + spaces + "b", newYork()).text, "a b");
    EXPECT_EQ(CaptureParser::parse("a" + tabs + "\nb", newYork()).text, "a\nb");
    // Without a marker the text must come back with its whole run intact. Parsing the same text
    // shrinks the run to one space.
    EXPECT_EQ(CaptureParser::setDate("a" + spaces + "b", std::nullopt), "a" + spaces + "b");
    EXPECT_EQ(CaptureParser::setDate("a" + spaces + "!2025-01-02", std::nullopt), "a");

    std::string markers;
    // One round adds 22 characters, so the loop makes about nine thousand groups of three markers.
    // All of them are removed, and the blanks between them must close up to a single space, or to
    // none before a line break.
    for (std::size_t i = 0; markers.size() < kLongRun; ++i) markers += "/a ~daily !2025-01-01 ";
    EXPECT_EQ(CaptureParser::parse("x " + markers + "y", newYork()).text, "x y");
    EXPECT_EQ(CaptureParser::parse("x " + markers + "\ny", newYork()).text, "x\ny");

    for (const char* weekday : {"sat", "wed", "sun"}) {
        // The "x" comes only after the whole run, so the reader has to cross all of it before it
        // can refuse the weekday.
        const std::string tail = std::string(weekday) + spaces + "x";
        EXPECT_FALSE(WhenParser::parse(tail, kWednesday10, 8, newYork()).has_value()) << weekday;
        // The same run followed by a full stop is a quiet ending, which shows that the length
        // alone is no reason to refuse.
        EXPECT_TRUE(WhenParser::parse(std::string(weekday) + spaces + ".", kWednesday10, 8, newYork()).has_value())
            << weekday;
    }
}

}  // namespace
}  // namespace vevu
