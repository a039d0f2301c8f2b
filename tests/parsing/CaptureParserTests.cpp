#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CaptureTestSupport.hpp"
#include "parsing/CaptureParser.hpp"
#include "support/TimeFixtures.hpp"

namespace vevu {
namespace {

using fixtures::localMs;
using fixtures::newYork;

// A ParsedCapture with only the text set; the cases add what they expect.
struct Expect {
    // Fields that a case does not set keep their defaults and are compared too, so a tag or flag
    // the parser adds by mistake fails the case.
    ParsedCapture value;
    explicit Expect(std::string text) { value.text = std::move(text); }
    // Each setter returns the same object, so calls chain on a temporary. That is sound because
    // plain and withAwaits copy the value out before the temporary ends.
    Expect& tags(std::vector<std::string> names) {
        value.tagNames = std::move(names);
        return *this;
    }
    Expect& people(std::vector<std::string> names) {
        value.personNames = std::move(names);
        return *this;
    }
    // Leaving this call out expects no brain at all, which is not the same as a brain with an
    // empty name.
    Expect& brain(std::string name) {
        value.brainName = std::move(name);
        return *this;
    }
    Expect& dated(double ms) {
        value.datedAt = ms;
        return *this;
    }
    Expect& todo() {
        value.explicitTodo = true;
        return *this;
    }
    Expect& await(AwaitMarker marker) {
        value.explicitAwait = marker;
        return *this;
    }
    Expect& repeat(TodoRecurrence r) {
        value.recurrence = r;
        return *this;
    }
};

struct ParseCase {
    // Points at a string literal, which lives as long as the program, so GoogleTest can keep the
    // case until the test runs.
    const char* text;
    bool awaits;
    bool laterAwaits;
    ParsedCapture expected;
};

// Awaits are off here, so "await:" and its kin are expected to stay in the text as typed.
ParseCase plain(const char* text, const Expect& e) { return {text, false, false, e.value}; }
ParseCase withAwaits(const char* text, const Expect& e, bool later = false) { return {text, true, later, e.value}; }

// The tables below share this suite, so each needs its own prefix for GoogleTest to tell them
// apart.
class Parse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(Parse, Reads) {
    const ParseCase& c = GetParam();
    // Compares the whole capture at once. A mismatch is printed through PrintTo from the support
    // header, followed by the input text.
    EXPECT_EQ(CaptureParser::parse(c.text, newYork(), c.awaits, c.laterAwaits), c.expected) << c.text;
}

INSTANTIATE_TEST_SUITE_P(TodoTriggers, Parse,
                         ::testing::Values(plain("todo: call Bob", Expect("call Bob").todo()),
                                           plain("TODO:call Bob", Expect("call Bob").todo()),
                                           plain("- [ ] call Bob", Expect("call Bob").todo()),
                                           plain("* [ ] call Bob", Expect("call Bob").todo()),
                                           plain("+ [ ]call Bob", Expect("call Bob").todo()),
                                           plain("[ ] call Bob", Expect("call Bob").todo()),
                                           plain("\n\n  todo: call Bob", Expect("call Bob").todo()),
                                           plain("- [x] call Bob", Expect("- [x] call Bob")),
                                           plain("call Bob todo: later", Expect("call Bob todo: later")),
                                           // Nothing follows the colon: no trigger.
                                           plain("todo:", Expect("todo:")),
                                           plain("todo:\nbuy milk", Expect("buy milk").todo()),
                                           // A second trigger on the first line stays as text.
                                           plain("todo: todo: x", Expect("todo: x").todo())));

INSTANTIATE_TEST_SUITE_P(
    AwaitTriggers, Parse,
    ::testing::Values(withAwaits("await: Anna sends the deck",
                                 Expect("Anna sends the deck").await(AwaitMarker::waiting)),
                      withAwaits("Waiting:Anna", Expect("Anna").await(AwaitMarker::waiting)),
                      withAwaits("Park: taxes", Expect("taxes").await(AwaitMarker::parked)),
                      withAwaits("parked: taxes", Expect("parked: taxes")),
                      plain("await: Anna sends the deck", Expect("await: Anna sends the deck")),
                      // A todo trigger wins and leaves the await keyword as text.
                      withAwaits("todo: await: x", Expect("await: x").todo()),
                      // An await is never a todo, repeat or not.
                      withAwaits("await: invoice ~monthly",
                                 Expect("invoice").await(AwaitMarker::waiting).repeat(TodoRecurrence::monthly))));

// A repeat must stand as a word of its own: "~dailyish" runs on and "x~daily" starts inside a
// word, so both stay as text. With several repeats all are cut out and the last one counts, so
// "pay ~daily ~monthly" is monthly.
INSTANTIATE_TEST_SUITE_P(
    Repeats, Parse,
    ::testing::Values(plain("water plants ~Weekly", Expect("water plants").todo().repeat(TodoRecurrence::weekly)),
                      plain("~daily standup", Expect("standup").todo().repeat(TodoRecurrence::daily)),
                      plain("pay ~daily ~monthly", Expect("pay").todo().repeat(TodoRecurrence::monthly)),
                      plain("~dailyish", Expect("~dailyish")), plain("x~daily", Expect("x~daily"))));

// Tags stay in the text and are listed once, in the first spelling, whatever the case. Colors of
// 3, 6 or 8 hex digits and numbers of up to three digits are no tags, while the four characters of
// "#2024" or "#cafe" are. A path keeps three levels, so "#a/b/c/d" gives "a/b/c", and "#fff/abc"
// is a tag because the whole name is not a color.
INSTANTIATE_TEST_SUITE_P(
    Tags, Parse,
    ::testing::Values(plain("#work then #Work and #WORK", Expect("#work then #Work and #WORK").tags({"work"})),
                      plain("#fff #a1b2c3 #ff00ff80 #facade #12", Expect("#fff #a1b2c3 #ff00ff80 #facade #12")),
                      plain("#2024 #cafe #1234", Expect("#2024 #cafe #1234").tags({"2024", "cafe", "1234"})),
                      plain("#a/b/c/d", Expect("#a/b/c/d").tags({"a/b/c"})),
                      plain("#fff/abc", Expect("#fff/abc").tags({"fff/abc"})),
                      plain("and/or x#y", Expect("and/or x#y")),
                      plain("#work_stuff-2 #q3.", Expect("#work_stuff-2 #q3.").tags({"work_stuff-2", "q3"}))));

// People stay in the text, but brain markers are cut out. Of two brains both go and the last is
// used: "/work x /home" leaves "x" with "home". A brain takes at most three levels, so "/a/b/c/d
// x" leaves "/d x". An "@" inside a word, as in a mail address, names nobody.
INSTANTIATE_TEST_SUITE_P(
    PeopleAndBrains, Parse,
    ::testing::Values(
        plain("ask @Anna and @anna, then @Bo", Expect("ask @Anna and @anna, then @Bo").people({"Anna", "Bo"})),
        plain("mail a@b.com", Expect("mail a@b.com")), plain("/a/b/c/d x", Expect("/d x").brain("a/b/c")),
        plain("/work x /home", Expect("x").brain("home")),
        plain("idea /work #acme @Sam", Expect("idea #acme @Sam").tags({"acme"}).people({"Sam"}).brain("work"))));

// A marked day is stored as noon local time, hence offset -5 in winter and -4 in July. A marker
// for a day that does not exist is still cut from the text, so "!2025-02-30" alone leaves nothing
// and sets no date.
INSTANTIATE_TEST_SUITE_P(
    DayMarkers, Parse,
    ::testing::Values(plain("!2025-02-30", Expect("")),
                      plain("leap !2024-02-29", Expect("leap").dated(localMs(2024, 2, 29, 12, 0, -5))),
                      plain("a !2025-01-05 b !2025-01-06", Expect("a b").dated(localMs(2025, 1, 6, 12, 0, -5))),
                      // The last valid marker wins; an invalid later one changes nothing.
                      plain("a !2025-07-04 b !2025-02-30", Expect("a b").dated(localMs(2025, 7, 4, 12, 0, -4))),
                      // Other decimal digits make a marker but no day.
                      plain("x !\u0662\u0660\u0662\u0665-\u0660\u0663-\u0660\u0664 y", Expect("x y"))));

INSTANTIATE_TEST_SUITE_P(Code, Parse,
                         ::testing::Values(plain("see `#nope /x` and ```\n#also @no\n``` #yes",
                                                 Expect("see `#nope /x` and ```\n#also @no\n``` #yes").tags({"yes"})),
                                           // Right after a code span a new outside piece starts.
                                           plain("`code`#tag", Expect("`code`#tag").tags({"tag"})),
                                           plain("x ```open /brain #t", Expect("x ```open /brain #t")),
                                           // A fence in mid-line is code but no fence line.
                                           plain("intro ```x``` \n- [ ] a", Expect("intro ```x```")),
                                           plain("Intro\n```\n- [ ] not a todo ~daily\n```",
                                                 Expect("Intro\n```\n- [ ] not a todo ~daily\n```"))));

// Runs of blanks shrink to one and blanks before a line break go, but one blank at the start of a
// later line stays. Cutting "/work" from "/work y" therefore leaves " y". Only the ends of the
// whole text are trimmed fully.
INSTANTIATE_TEST_SUITE_P(Blanks, Parse,
                         ::testing::Values(plain("a   b", Expect("a b")), plain("a \t \nb", Expect("a\nb")),
                                           plain("x\n/work y", Expect("x\n y").brain("work")),
                                           plain("x\n    indented", Expect("x\n indented")),
                                           plain("  \n x \n  ", Expect("x"))));

INSTANTIATE_TEST_SUITE_P(MarkerLines, Parse,
                         ::testing::Values(
                             // A later todo line leaves the text, but its markers count.
                             plain("Notes\n- [ ] call Bob #work", Expect("Notes").tags({"work"})),
                             plain("Notes\n- [ ] water /home !2025-03-04 @Kim ~daily",
                                   Expect("Notes")
                                       .people({"Kim"})
                                       .brain("home")
                                       .dated(localMs(2025, 3, 4, 12, 0, -5))
                                       .todo()
                                       .repeat(TodoRecurrence::daily)),
                             plain("Title\n- [ ] a\n\nmore", Expect("Title\n\nmore")),
                             plain("Title\n\n- [ ] a\n\nmore", Expect("Title\n\nmore")),
                             // Only a blank right after a dropped line can go with it.
                             plain("Title\n- [ ] a\n\n\nmore", Expect("Title\n\n\nmore")),
                             plain("Title\n- [ ] a\n- [ ] b\nmore", Expect("Title\nmore")),
                             // Await lines after the first only with laterAwaits.
                             withAwaits("Plan\nawait: Anna", Expect("Plan\nawait: Anna")),
                             withAwaits("Plan\nawait: Anna @Anna", Expect("Plan").people({"Anna"}), true),
                             plain("Plan\nawait: Anna", Expect("Plan\nawait: Anna"))));

TEST(CaptureParser, EmptyTextGivesAnEmptyCapture) {
    EXPECT_EQ(CaptureParser::parse("", newYork(), true, true), ParsedCapture{});
    // Also covers the call that leaves the last two arguments to their defaults.
    EXPECT_EQ(CaptureParser::parse("", newYork()).recurrence, TodoRecurrence::none);
}

TEST(CaptureParser, HashColorsAndNumbers) {
    struct Case {
        const char* name;
        bool color;
        bool number;
    };
    // The names come without the "#". "123" is both a color and a number, "12" only a number, and
    // "1234" neither. Full-width digits are not accepted as digits, and an empty name is neither.
    for (const Case& c : std::vector<Case>{{"fff", true, false},
                                           {"FFF", true, false},
                                           {"a1b2c3", true, false},
                                           {"ff00ff80", true, false},
                                           {"123", true, true},
                                           {"12", false, true},
                                           {"1", false, true},
                                           {"1234", false, false},
                                           {"fffff", false, false},
                                           {"ffg", false, false},
                                           {"\uFF11\uFF12", false, false},
                                           {"", false, false},
                                           {"ab/c", false, false}}) {
        EXPECT_EQ(CaptureParser::isHashColor(c.name), c.color) << c.name;
        EXPECT_EQ(CaptureParser::isHashNumber(c.name), c.number) << c.name;
    }
}

TEST(CaptureParser, TriggerConstantsAreThePublicPatterns) {
    EXPECT_EQ(CaptureParser::todoTrigger, R"(^\s*(?:todo:|(?:[-*+]\s+)?\[ \])(?:\s+|(?=\S)))");
    EXPECT_EQ(CaptureParser::awaitTrigger, R"(^\s*(await|waiting|park):(?:\s+|(?=\S)))");
}

}  // namespace
}  // namespace vevu
