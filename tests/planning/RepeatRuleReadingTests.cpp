// Reading stored repeat rules: whatever is stored reads as some rule, keeps
// its raw JSON, and never reaches an integer conversion out of range.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "model/JSONValue.hpp"
#include "model/JSONWriter.hpp"
#include "planning/RepeatRule.hpp"
#include "support/TodoFixtures.hpp"

namespace vevu {
namespace {

using Unit = RepeatRule::Unit;
using Period = RepeatRule::Period;

// kind holds the whole expected reading, with its counts and days, and anchorAt is empty where no
// usable anchor is stored.
struct ReadCase {
    const char* stored;
    RepeatRule::Kind kind;
    std::optional<double> anchorAt;
};

// The fixture adds nothing; the suites instantiated below feed the one TEST_P. Their names carry
// the suite prefix, which keeps them apart from the plain TESTs that use the same suite name with
// the default fixture.
class RepeatRuleReading : public ::testing::TestWithParam<ReadCase> {};

TEST_P(RepeatRuleReading, ReadsKindAndAnchorAndKeepsTheRawValue) {
    const ReadCase& c = GetParam();
    const JSONValue stored = JSONValue::parse(c.stored);
    const RepeatRule rule = RepeatRule::parse(stored);
    EXPECT_TRUE(rule.kind() == c.kind) << c.stored;
    EXPECT_EQ(rule.anchorAt(), c.anchorAt) << c.stored;
    // The raw value has to survive even where the reading differs from it: a stored every of 150
    // reads as 99 but must still be written as 150.
    EXPECT_EQ(toJSONText(rule.raw()), toJSONText(stored)) << c.stored;
    EXPECT_EQ(toJSONText(rule.toJSON()), toJSONText(stored)) << c.stored;
    EXPECT_EQ(RepeatRule::fromJSON(stored), rule) << c.stored;
}

// A kind that is a string but not recognised is kept inside Unknown; a missing kind, or one that
// is not a string, such as 7, leaves Unknown empty. Matching is case-sensitive, so "Daily" is not
// daily.
INSTANTIATE_TEST_SUITE_P(NotAnObjectOrNoKind, RepeatRuleReading,
                         ::testing::Values(ReadCase{R"("daily")", RepeatRule::Unknown{}, std::nullopt},
                                           ReadCase{"{}", RepeatRule::Unknown{}, std::nullopt},
                                           ReadCase{"[1]", RepeatRule::Unknown{}, std::nullopt},
                                           ReadCase{"null", RepeatRule::Unknown{}, std::nullopt},
                                           ReadCase{R"({"kind":7})", RepeatRule::Unknown{}, std::nullopt},
                                           // The anchor is read even when the kind is not.
                                           ReadCase{R"({"anchorAt":5})", RepeatRule::Unknown{}, 5.0},
                                           ReadCase{R"({"kind":"Daily"})", RepeatRule::Unknown{"Daily"}, std::nullopt},
                                           ReadCase{R"({"kind":"yearly","every":2})", RepeatRule::Unknown{"yearly"},
                                                    std::nullopt}));

// Zero counts as no anchor but a negative number is kept, so the reading must test for zero and
// not for sign. The string "5" is not converted to a number.
INSTANTIATE_TEST_SUITE_P(
    SimpleKindsAndAnchors, RepeatRuleReading,
    ::testing::Values(ReadCase{R"({"kind":"none","anchorAt":5})", RepeatRule::None{}, 5.0},
                      ReadCase{R"({"kind":"daily","anchorAt":1749650400000})", RepeatRule::Daily{}, 1749650400000.0},
                      ReadCase{R"({"kind":"weekly","anchorAt":0})", RepeatRule::Weekly{}, std::nullopt},
                      ReadCase{R"({"kind":"weekly","anchorAt":-86400000})", RepeatRule::Weekly{}, -86400000.0},
                      ReadCase{R"({"kind":"monthly","anchorAt":"5"})", RepeatRule::Monthly{}, std::nullopt}));

// Counts are rounded to the nearest whole number and held within 1 to 99 for an interval and 1 to
// 30 for times: 0.4 gives 1, 2.5 gives 3, 150 gives 99 and 45 gives 30. A count that is not a
// number reads as 1. Units and periods must match exactly; "Week" falls back to day and "Month" to
// week.
INSTANTIATE_TEST_SUITE_P(
    Counts, RepeatRuleReading,
    ::testing::Values(
        ReadCase{R"({"kind":"interval","every":0.4})", RepeatRule::Interval{1, Unit::day}, std::nullopt},
        ReadCase{R"({"kind":"interval","every":1.49})", RepeatRule::Interval{1, Unit::day}, std::nullopt},
        ReadCase{R"({"kind":"interval","every":2.5,"unit":"week"})", RepeatRule::Interval{3, Unit::week}, std::nullopt},
        ReadCase{R"({"kind":"interval","every":150,"unit":"month"})", RepeatRule::Interval{99, Unit::month},
                 std::nullopt},
        ReadCase{R"({"kind":"interval","every":"3","unit":"Week"})", RepeatRule::Interval{1, Unit::day}, std::nullopt},
        ReadCase{R"({"kind":"interval","every":true})", RepeatRule::Interval{1, Unit::day}, std::nullopt},
        // Far beyond any integer: clamped as a double, never converted first.
        ReadCase{R"({"kind":"interval","every":1e300})", RepeatRule::Interval{99, Unit::day}, std::nullopt},
        ReadCase{R"({"kind":"interval","every":-1e300})", RepeatRule::Interval{1, Unit::day}, std::nullopt},
        ReadCase{R"({"kind":"times","count":45,"period":"month"})", RepeatRule::Times{30, Period::month}, std::nullopt},
        ReadCase{R"({"kind":"times","count":1e300})", RepeatRule::Times{30, Period::week}, std::nullopt},
        ReadCase{R"({"kind":"times","count":3,"period":"Month"})", RepeatRule::Times{3, Period::week}, std::nullopt},
        ReadCase{R"({"kind":"times"})", RepeatRule::Times{1, Period::week}, std::nullopt}));

// Days must be whole numbers from 0 to 6. In the first case 1.5, 7, -1 and the string "2" are
// dropped and the repeated 1 merges, leaving 1 and 3; a fraction is not rounded as a count would
// be. With no day left, weekdays falls back to 1 through 5 and a custom weekly rule to 1, while a
// custom rule by day stays without days.
INSTANTIATE_TEST_SUITE_P(
    Days, RepeatRuleReading,
    ::testing::Values(
        ReadCase{R"({"kind":"weekdays","days":[1,1.5,7,-1,"2",3,1]})", RepeatRule::Weekdays{{1, 3}}, std::nullopt},
        ReadCase{R"({"kind":"weekdays","days":[6,0,6.0,1e300]})", RepeatRule::Weekdays{{0, 6}}, std::nullopt},
        ReadCase{R"({"kind":"weekdays","days":[]})", RepeatRule::Weekdays{{1, 2, 3, 4, 5}}, std::nullopt},
        ReadCase{R"({"kind":"weekdays","days":"1,2"})", RepeatRule::Weekdays{{1, 2, 3, 4, 5}}, std::nullopt},
        ReadCase{R"({"kind":"weekdays","days":[9]})", RepeatRule::Weekdays{{1, 2, 3, 4, 5}}, std::nullopt},
        ReadCase{R"({"kind":"custom","unit":"day"})", RepeatRule::Custom{1, Unit::day, {}}, std::nullopt},
        ReadCase{R"({"kind":"custom","every":2,"unit":"week"})", RepeatRule::Custom{2, Unit::week, {1}}, std::nullopt},
        ReadCase{R"({"kind":"custom","every":2,"unit":"week","days":[4,1],"anchorAt":7})",
                 RepeatRule::Custom{2, Unit::week, {1, 4}}, 7.0},
        ReadCase{R"({"kind":"custom","every":3,"unit":"month","days":[2]})", RepeatRule::Custom{3, Unit::month, {2}},
                 std::nullopt},
        // Without a unit the unit is days, so no day defaults in.
        ReadCase{R"({"kind":"custom","every":2})", RepeatRule::Custom{2, Unit::day, {}}, std::nullopt}));

TEST(RepeatRuleReading, NumbersThatAreNotFiniteReadAsAbsent) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // JSON text cannot express infinity or NaN, so these values are built directly. Infinity
    // counts as missing and gives 1, unlike 1e300, which is clamped to 99.
    const RepeatRule interval(JSONValue(JSONObject{{"kind", "interval"}, {"every", inf}, {"anchorAt", nan}}));
    EXPECT_TRUE(interval.kind() == RepeatRule::Kind(RepeatRule::Interval{1, Unit::day}));
    EXPECT_EQ(interval.anchorAt(), std::nullopt);

    // The 2 survives beside NaN and negative infinity: unusable entries are dropped one by one,
    // and the default days do not step in.
    const RepeatRule weekdays(
        JSONValue(JSONObject{{"kind", "weekdays"}, {"days", JSONArray{nan, -inf, 2}}, {"anchorAt", inf}}));
    EXPECT_TRUE(weekdays.kind() == RepeatRule::Kind(RepeatRule::Weekdays{{2}}));
    EXPECT_EQ(weekdays.anchorAt(), std::nullopt);
}

TEST(RepeatRuleReading, ATodosStoredRuleWinsOverItsLegacyValue) {
    Todo todo = fixtures::openTodo("todo-1");
    // The legacy value stays daily from here on, so the later results show whether the stored rule
    // or the fallback was read.
    todo.recurrence = TodoRecurrence::daily;
    EXPECT_TRUE(RepeatRule::of(todo).kind() == RepeatRule::Kind(RepeatRule::Daily{}));

    todo.repeatRule = JSONValue(nullptr);
    EXPECT_TRUE(RepeatRule::of(todo).kind() == RepeatRule::Kind(RepeatRule::Daily{})) << "JSON null counts as absent";

    todo.repeatRule = JSONValue::parse(R"({"kind":"monthly"})");
    EXPECT_TRUE(RepeatRule::of(todo).kind() == RepeatRule::Kind(RepeatRule::Monthly{}));

    // A stored string is present but not an object, so it reads as Unknown. It does not fall back
    // to the legacy value, although both say daily.
    todo.repeatRule = JSONValue("daily");
    EXPECT_TRUE(RepeatRule::of(todo).kind() == RepeatRule::Kind(RepeatRule::Unknown{}));
}

struct LegacyCase {
    TodoRecurrence recurrence;
    const char* json;
    RepeatRule::Kind kind;
};

TEST(RepeatRuleReading, LegacyValuesStandForFixedRules) {
    const LegacyCase cases[] = {
        {TodoRecurrence::none, R"({"kind":"none"})", RepeatRule::None{}},
        {TodoRecurrence::daily, R"({"kind":"daily"})", RepeatRule::Daily{}},
        {TodoRecurrence::weekly, R"({"kind":"weekly"})", RepeatRule::Weekly{}},
        {TodoRecurrence::monthly, R"({"kind":"monthly"})", RepeatRule::Monthly{}},
        {TodoRecurrence::custom, R"({"kind":"custom","every":2,"unit":"week","days":[1,4]})",
         RepeatRule::Custom{2, Unit::week, {1, 4}}},
    };
    for (const LegacyCase& c : cases) {
        EXPECT_EQ(RepeatRule::legacyJSON(c.recurrence), JSONValue::parse(c.json)) << c.json;
        const RepeatRule rule = RepeatRule::legacy(c.recurrence);
        EXPECT_TRUE(rule.kind() == c.kind) << c.json;
        EXPECT_EQ(rule.anchorAt(), std::nullopt);
        Todo todo = fixtures::openTodo("todo-1");
        todo.recurrence = c.recurrence;
        EXPECT_EQ(RepeatRule::of(todo), rule) << c.json;
    }
    EXPECT_EQ(RepeatRule::legacy(TodoRecurrence::custom).label(std::nullopt), "Every 2 weeks on Mon, Thu");
}

TEST(RepeatRuleReading, RulesAreEqualByRawValueAsWellAsKind) {
    const RepeatRule plain = RepeatRule::parse(JSONValue::parse(R"({"kind":"daily"})"));
    // The extra member has no effect on the kind but belongs to the raw value, so two rules that
    // repeat alike can still be unequal. Code that asks only about the schedule must compare
    // kind().
    const RepeatRule extra = RepeatRule::parse(JSONValue::parse(R"({"kind":"daily","colour":"red"})"));
    EXPECT_TRUE(plain.kind() == extra.kind());
    EXPECT_FALSE(plain == extra);
    EXPECT_EQ(plain, RepeatRule::parse(JSONValue::parse(R"({"kind":"daily"})")));
}

}  // namespace
}  // namespace vevu
