// Writing repeat rules, their words, and the edits of the repeat editor.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "RepeatTestSupport.hpp"
#include "model/JSONValue.hpp"
#include "model/JSONWriter.hpp"
#include "planning/RepeatRule.hpp"

namespace vevu {
namespace {

using Unit = RepeatRule::Unit;
using Period = RepeatRule::Period;
using Choice = RepeatRule::Choice;
using fixtures::repeat::kNaN;
using fixtures::repeat::rule;

// One row of the writing test: a kind built in code, the anchor handed in with it, and the JSON
// expected. The text is compared character for character, so key order is pinned too, with kind
// first and anchorAt last.
struct WriteCase {
    RepeatRule::Kind kind;
    std::optional<double> anchorAt;
    const char* written;
};

// The rows cover what json() fills in or leaves out. An anchor of 0, NaN or nothing is omitted,
// and None drops even a usable 5. Weekdays{} comes out as days 1 to 5. Custom without days gets
// [1] when its unit is week but stays [] when it is day. Interval{150} is written as 150, since
// writing does not clamp. Unknown{} is written as none yet, unlike None, keeps its anchor.
TEST(RepeatRuleWriting, WritesAFreshObjectPerKind) {
    const WriteCase cases[] = {
        {RepeatRule::None{}, 5.0, R"({"kind":"none"})"},
        {RepeatRule::Daily{}, 5.0, R"({"kind":"daily","anchorAt":5})"},
        {RepeatRule::Weekly{}, 0.0, R"({"kind":"weekly"})"},
        {RepeatRule::Monthly{}, kNaN, R"({"kind":"monthly"})"},
        {RepeatRule::Weekdays{}, std::nullopt, R"({"kind":"weekdays","days":[1,2,3,4,5]})"},
        {RepeatRule::Weekdays{{0, 6}}, std::nullopt, R"({"kind":"weekdays","days":[0,6]})"},
        {RepeatRule::Interval{150, Unit::week}, std::nullopt, R"({"kind":"interval","every":150,"unit":"week"})"},
        {RepeatRule::Times{3, Period::month}, std::nullopt, R"({"kind":"times","count":3,"period":"month"})"},
        {RepeatRule::Custom{2, Unit::week, {}}, std::nullopt,
         R"({"kind":"custom","every":2,"unit":"week","days":[1]})"},
        {RepeatRule::Custom{2, Unit::day, {}}, std::nullopt, R"({"kind":"custom","every":2,"unit":"day","days":[]})"},
        {RepeatRule::Unknown{}, 5.0, R"({"kind":"none","anchorAt":5})"},
        {RepeatRule::Unknown{"yearly"}, std::nullopt, R"({"kind":"yearly"})"},
    };
    for (const WriteCase& c : cases) {
        EXPECT_EQ(toJSONText(RepeatRule::json(c.kind, c.anchorAt)), c.written);
    }
}

// A rule built from a kind does not simply hand that kind back: kind() gives what is read from the
// written JSON, while raw() holds the JSON itself. Code that compares a built rule with the kind
// it passed in must allow for the difference.
TEST(RepeatRuleWriting, ABuiltRuleIsReadBackFromWhatWasWritten) {
    // 150 is above the limit of 99, so it tells the two views apart: kind() reports 99 while raw()
    // still says 150.
    const RepeatRule wide(RepeatRule::Interval{150, Unit::day}, std::nullopt);
    EXPECT_TRUE(wide.kind() == RepeatRule::Kind(RepeatRule::Interval{99, Unit::day}));
    EXPECT_EQ(*wide.raw().find("every"), JSONValue(150));

    // The nameless Unknown is written with kind none and so reads back as None, but its anchor was
    // written as well and survives.
    const RepeatRule unknown(RepeatRule::Unknown{}, 5.0);
    EXPECT_TRUE(unknown.kind() == RepeatRule::Kind(RepeatRule::None{}));
    EXPECT_EQ(unknown.anchorAt(), 5.0);
}

struct QuestionCase {
    const char* stored;
    bool isKnown;
    bool makesNextCopy;
    TodoRecurrence recurrence;
    // Empty when the rule matches no entry of the editor's choices, as for times and for kinds
    // that are not known.
    std::optional<Choice> choice;
};

// The four answers do not move together. A times rule is known yet makes no next copy, and it has
// no choice in the editor. The recurrence value is coarser than the kind: weekdays, interval,
// times and custom all map to custom. The last row stores a bare string instead of an object;
// although it spells weekly, it counts as unknown and not as a weekly rule.
TEST(RepeatRuleQuestions, FollowTheKind) {
    const QuestionCase cases[] = {
        {R"({"kind":"none"})", true, false, TodoRecurrence::none, Choice::none},
        {R"({"kind":"daily"})", true, true, TodoRecurrence::daily, Choice::daily},
        {R"({"kind":"weekly"})", true, true, TodoRecurrence::weekly, Choice::weekly},
        {R"({"kind":"monthly"})", true, true, TodoRecurrence::monthly, Choice::monthly},
        {R"({"kind":"weekdays"})", true, true, TodoRecurrence::custom, Choice::weekdays},
        {R"({"kind":"interval"})", true, true, TodoRecurrence::custom, Choice::interval},
        {R"({"kind":"times"})", true, false, TodoRecurrence::custom, std::nullopt},
        {R"({"kind":"custom"})", true, true, TodoRecurrence::custom, Choice::custom},
        {R"({"kind":"yearly"})", false, false, TodoRecurrence::none, std::nullopt},
        {R"("weekly")", false, false, TodoRecurrence::none, std::nullopt},
    };
    for (const QuestionCase& c : cases) {
        const RepeatRule r = rule(c.stored);
        EXPECT_EQ(r.isKnown(), c.isKnown) << c.stored;
        EXPECT_EQ(r.makesNextCopy(), c.makesNextCopy) << c.stored;
        EXPECT_EQ(r.recurrence(), c.recurrence) << c.stored;
        EXPECT_EQ(r.choice(), c.choice) << c.stored;
    }
}

// One row of the label test. An empty label means the rule has nothing to show, which differs from
// an empty string.
struct RuleLabelCase {
    const char* stored;
    std::optional<std::string> weekStart;
    std::optional<std::string> label;
};

// Days 1 to 5 in whatever order shorten to "Weekdays", while any other set in the rows is spelled
// out. A count of 1 drops the number, so every 1 week reads "Every week". Missing fields fall
// back: interval to days, times to a week. Custom adds its days only for weeks, so every 2 months
// with days [2] is just "Every 2 months".
TEST(RepeatRuleWords, LabelsEveryKind) {
    // No week start at all means Sunday first. The capitalised "Monday" row also gets Sunday
    // first, because the match is exact.
    const std::optional<std::string> sunday;
    const std::optional<std::string> monday = "monday";
    const RuleLabelCase cases[] = {
        {R"({"kind":"none"})", sunday, std::nullopt},
        {R"({"kind":"yearly"})", sunday, std::nullopt},
        {R"({"kind":"daily"})", sunday, "Every day"},
        {R"({"kind":"weekly"})", sunday, "Every week"},
        {R"({"kind":"monthly"})", sunday, "Every month"},
        {R"({"kind":"weekdays","days":[5,4,3,2,1]})", sunday, "Weekdays"},
        {R"({"kind":"weekdays","days":[1,2,3,4,5,6]})", sunday, "Mon, Tue, Wed, Thu, Fri, Sat"},
        {R"({"kind":"weekdays","days":[0,6]})", sunday, "Sun, Sat"},
        {R"({"kind":"weekdays","days":[0,6]})", "Monday", "Sun, Sat"},
        {R"({"kind":"weekdays","days":[0,6]})", monday, "Sat, Sun"},
        {R"({"kind":"interval","every":1,"unit":"week"})", sunday, "Every week"},
        {R"({"kind":"interval","every":3,"unit":"week"})", sunday, "Every 3 weeks"},
        {R"({"kind":"interval","every":2})", sunday, "Every 2 days"},
        {R"({"kind":"interval","every":12,"unit":"month"})", sunday, "Every 12 months"},
        {R"({"kind":"times","count":1})", sunday, "1 time a week"},
        {R"({"kind":"times","count":3,"period":"month"})", sunday, "3 times a month"},
        {R"({"kind":"custom","every":2,"unit":"week","days":[1,4]})", sunday, "Every 2 weeks on Mon, Thu"},
        {R"({"kind":"custom","every":1,"unit":"week","days":[0,1]})", sunday, "Every week on Sun, Mon"},
        {R"({"kind":"custom","every":1,"unit":"week","days":[0,1]})", monday, "Every week on Mon, Sun"},
        {R"({"kind":"custom","every":3,"unit":"day"})", sunday, "Every 3 days"},
        {R"({"kind":"custom","every":2,"unit":"month","days":[2]})", sunday, "Every 2 months"},
    };
    for (const RuleLabelCase& c : cases) {
        EXPECT_EQ(rule(c.stored).label(c.weekStart), c.label) << c.stored << " " << c.weekStart.value_or("nil");
    }
}

// Days run from 0 for Sunday to 6 for Saturday. From {9, 2, 2, -1, 0} the 9 and -1 fall outside
// that range and the second 2 is a repeat, leaving 0 and 2. Their order comes from dayOrder() and
// not from the input, so a Monday start moves Sunday behind Tuesday.
TEST(RepeatRuleWords, DayListShowsOnlyRealDaysOnceInDisplayOrder) {
    EXPECT_EQ(RepeatRule::dayList({9, 2, 2, -1, 0}, std::nullopt), "Sun, Tue");
    EXPECT_EQ(RepeatRule::dayList({9, 2, 2, -1, 0}, "monday"), "Tue, Sun");
    EXPECT_EQ(RepeatRule::dayList({}, std::nullopt), "");
    EXPECT_EQ(RepeatRule::dayOrder("monday"), (std::array<int, 7>{1, 2, 3, 4, 5, 6, 0}));
    EXPECT_EQ(RepeatRule::dayOrder("sunday"), (std::array<int, 7>{0, 1, 2, 3, 4, 5, 6}));
    // The label function does not clamp its count, and 0 takes the plural. The limits of 1 to 99
    // apply when a rule is read, not here.
    EXPECT_EQ(RepeatRule::everyLabel(0, Unit::day), "Every 0 days");
}

// The comparison goes by index, so the order of allRepeatChoices is fixed here along with the ids
// and titles.
TEST(RepeatRuleWords, ChoicesHaveTheirIdsAndTitles) {
    const std::pair<const char*, const char*> expected[] = {
        {"none", "Doesn\u2019t repeat"},
        {"daily", "Every day"},
        {"weekly", "Every week"},
        {"monthly", "Every month"},
        {"weekdays", "Specific weekdays"},
        {"interval", "Every N\u2026"},
        {"custom", "Custom"},
    };
    // This has to stop the test on a mismatch, because the loop below indexes expected by the size
    // of the other list and could read past its end.
    ASSERT_EQ(allRepeatChoices.size(), std::size(expected));
    for (std::size_t i = 0; i < allRepeatChoices.size(); ++i) {
        EXPECT_EQ(rawValue(allRepeatChoices[i]), expected[i].first);
        EXPECT_EQ(title(allRepeatChoices[i]), expected[i].second);
        // The id must also lead back to the same choice, so the two directions cannot drift apart.
        EXPECT_EQ(repeatChoiceFromRawValue(expected[i].first), allRepeatChoices[i]);
    }
    // Parsing an id is exact: a capital letter or a plural gives no value instead of a near match.
    // Units and periods are separate sets, so "day" is a unit but not a period.
    EXPECT_EQ(repeatChoiceFromRawValue("None"), std::nullopt);
    EXPECT_EQ(repeatUnitFromRawValue("month"), Unit::month);
    EXPECT_EQ(repeatUnitFromRawValue("weeks"), std::nullopt);
    EXPECT_EQ(repeatPeriodFromRawValue("week"), Period::week);
    EXPECT_EQ(repeatPeriodFromRawValue("day"), std::nullopt);
}

struct EditCase {
    const char* name;
    const char* before;
    // A plain function pointer, which the capture-free lambdas below convert to. An edit can
    // therefore depend only on the rule it is given.
    RepeatRule (*edit)(const RepeatRule&);
    const char* after;  // the raw JSON of the result
};

// Carries no state of its own. The four suites below feed it, and each needs its own prefix so
// that the generated test names stay distinct.
class RepeatRuleEdits : public ::testing::TestWithParam<EditCase> {};

// An edit returns a new rule, so three things are checked: the raw text of the result, its
// equality with the same rule read from JSON, and that the starting rule still equals a fresh
// reading of its own text.
TEST_P(RepeatRuleEdits, GiveTheExpectedRule) {
    const EditCase& c = GetParam();
    const RepeatRule before = rule(c.before);
    const RepeatRule after = c.edit(before);
    EXPECT_EQ(toJSONText(after.raw()), c.after) << c.name;
    EXPECT_EQ(after, rule(c.after)) << c.name;
    EXPECT_EQ(before, rule(c.before)) << c.name << ": the receiver is unchanged";
}

// Choosing another kind writes a fresh object, so extra members such as note vanish, while
// choosing the present kind returns the rule with them intact. Whatever the new kind can use is
// carried over: days [0,3] from custom to weekdays, every 3 months from custom to interval, and
// the anchor except for none. The gaps are filled with defaults: 2 days for an interval, 2 weeks
// on days 1 and 4 for custom. Custom made from an interval keeps the count but not the unit, so
// every 3 days becomes every 3 weeks.
INSTANTIATE_TEST_SUITE_P(
    Choosing, RepeatRuleEdits,
    ::testing::Values(
        EditCase{"none drops the anchor", R"({"kind":"daily","anchorAt":5})",
                 [](const RepeatRule& r) { return r.choosing(Choice::none); }, R"({"kind":"none"})"},
        EditCase{"daily keeps the anchor", R"({"kind":"weekly","anchorAt":5,"note":"x"})",
                 [](const RepeatRule& r) { return r.choosing(Choice::daily); }, R"({"kind":"daily","anchorAt":5})"},
        EditCase{"weekdays keeps custom days", R"({"kind":"custom","every":3,"unit":"week","days":[0,3],"anchorAt":5})",
                 [](const RepeatRule& r) { return r.choosing(Choice::weekdays); },
                 R"({"kind":"weekdays","days":[0,3],"anchorAt":5})"},
        EditCase{"weekdays from daily", R"({"kind":"daily"})",
                 [](const RepeatRule& r) { return r.choosing(Choice::weekdays); },
                 R"({"kind":"weekdays","days":[1,2,3,4,5]})"},
        EditCase{"interval keeps custom cadence", R"({"kind":"custom","every":3,"unit":"month","days":[2]})",
                 [](const RepeatRule& r) { return r.choosing(Choice::interval); },
                 R"({"kind":"interval","every":3,"unit":"month"})"},
        EditCase{"interval from weekly", R"({"kind":"weekly"})",
                 [](const RepeatRule& r) { return r.choosing(Choice::interval); },
                 R"({"kind":"interval","every":2,"unit":"day"})"},
        EditCase{"custom stays itself, raw and all",
                 R"({"kind":"custom","every":2,"unit":"week","days":[1],"note":"x"})",
                 [](const RepeatRule& r) { return r.choosing(Choice::custom); },
                 R"({"kind":"custom","every":2,"unit":"week","days":[1],"note":"x"})"},
        EditCase{"custom from interval", R"({"kind":"interval","every":3,"unit":"day"})",
                 [](const RepeatRule& r) { return r.choosing(Choice::custom); },
                 R"({"kind":"custom","every":3,"unit":"week","days":[1,4]})"},
        EditCase{"custom from weekdays", R"({"kind":"weekdays","days":[2,5]})",
                 [](const RepeatRule& r) { return r.choosing(Choice::custom); },
                 R"({"kind":"custom","every":2,"unit":"week","days":[2,5]})"},
        EditCase{"custom from an unknown rule keeps its anchor", R"({"kind":"yearly","anchorAt":5})",
                 [](const RepeatRule& r) { return r.choosing(Choice::custom); },
                 R"({"kind":"custom","every":2,"unit":"week","days":[1,4],"anchorAt":5})"}));

// Removing the only day would leave a rule that names no day, so that toggle changes nothing.
// Otherwise the day is added in numeric order or taken out, and the count, unit and anchor stay. A
// kind without days comes back with even its extra members.
INSTANTIATE_TEST_SUITE_P(
    Days, RepeatRuleEdits,
    ::testing::Values(
        EditCase{"the last day stays", R"({"kind":"weekdays","days":[3]})",
                 [](const RepeatRule& r) { return r.togglingDay(3); }, R"({"kind":"weekdays","days":[3]})"},
        EditCase{"a new day is sorted in", R"({"kind":"weekdays","days":[1,3]})",
                 [](const RepeatRule& r) { return r.togglingDay(0); }, R"({"kind":"weekdays","days":[0,1,3]})"},
        EditCase{"a chosen day goes", R"({"kind":"custom","every":2,"unit":"week","days":[1,4],"anchorAt":5})",
                 [](const RepeatRule& r) { return r.togglingDay(4); },
                 R"({"kind":"custom","every":2,"unit":"week","days":[1],"anchorAt":5})"},
        EditCase{"other kinds have no days", R"({"kind":"daily","note":"x"})",
                 [](const RepeatRule& r) { return r.togglingDay(2); }, R"({"kind":"daily","note":"x"})"}));

// Counts are held to 1 to 99, so 150 becomes 99 and -4 becomes 1. A changed rule is written afresh
// and loses extra members such as color. Switching to weeks needs at least one day, hence [1] for
// a rule that had none, whereas switching to months keeps days that have no effect there. Kinds
// without a count or unit come back as they were; the times rule does not even gain a period.
INSTANTIATE_TEST_SUITE_P(
    Cadence, RepeatRuleEdits,
    ::testing::Values(EditCase{"every is clamped high", R"({"kind":"interval","every":2,"unit":"week","color":"red"})",
                               [](const RepeatRule& r) { return r.withEvery(150); },
                               R"({"kind":"interval","every":99,"unit":"week"})"},
                      EditCase{"every is clamped low", R"({"kind":"custom","every":2,"unit":"day"})",
                               [](const RepeatRule& r) { return r.withEvery(-4); },
                               R"({"kind":"custom","every":1,"unit":"day","days":[]})"},
                      EditCase{"every leaves other kinds", R"({"kind":"weekly"})",
                               [](const RepeatRule& r) { return r.withEvery(3); }, R"({"kind":"weekly"})"},
                      EditCase{"a unit keeps the days", R"({"kind":"custom","every":2,"unit":"week","days":[1,4]})",
                               [](const RepeatRule& r) { return r.withUnit(Unit::month); },
                               R"({"kind":"custom","every":2,"unit":"month","days":[1,4]})"},
                      EditCase{"weeks without days get Monday", R"({"kind":"custom","every":2,"unit":"day"})",
                               [](const RepeatRule& r) { return r.withUnit(Unit::week); },
                               R"({"kind":"custom","every":2,"unit":"week","days":[1]})"},
                      EditCase{"a unit leaves other kinds", R"({"kind":"times","count":2})",
                               [](const RepeatRule& r) { return r.withUnit(Unit::week); },
                               R"({"kind":"times","count":2})"}));

// An anchor of 0 or NaN means no anchor and removes the stored one. None and unknown rules ignore
// the call, and an unknown kind keeps its own name instead of turning into none.
INSTANTIATE_TEST_SUITE_P(
    Anchors, RepeatRuleEdits,
    ::testing::Values(EditCase{"none takes no anchor", R"({"kind":"none"})",
                               [](const RepeatRule& r) { return r.anchoredAt(7); }, R"({"kind":"none"})"},
                      EditCase{"unknown takes no anchor", R"({"kind":"yearly"})",
                               [](const RepeatRule& r) { return r.anchoredAt(7); }, R"({"kind":"yearly"})"},
                      EditCase{"a known rule takes it", R"({"kind":"daily"})",
                               [](const RepeatRule& r) { return r.anchoredAt(7); }, R"({"kind":"daily","anchorAt":7})"},
                      EditCase{"zero clears it", R"({"kind":"daily","anchorAt":7})",
                               [](const RepeatRule& r) { return r.anchoredAt(0); }, R"({"kind":"daily"})"},
                      EditCase{"not a number clears it", R"({"kind":"daily","anchorAt":7})",
                               [](const RepeatRule& r) { return r.anchoredAt(kNaN); }, R"({"kind":"daily"})"}));

}  // namespace
}  // namespace vevu
