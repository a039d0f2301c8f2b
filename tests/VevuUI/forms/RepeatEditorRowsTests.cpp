/*
 * Checks the rows that edit a RepeatRule: a choice picker, a count stepper with its label, a unit
 * picker and the weekday toggles. The rows do not keep an edit themselves. They report the rule it
 * would make through a callback, and show it only after setRule hands it back. RowsOwner plays the
 * owner in that loop, recording each report and, unless told not to, storing it at once. Most
 * tests start from a rule, work one control, and compare both the report and what is then shown.
 */
#include "forms/RepeatEditorRows.hpp"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ComboBoxPicking.hpp"
#include "forms/FormRowTitle.hpp"
#include "forms/RepeatDayToggles.hpp"
#include "model/JSONValue.hpp"
#include "support/WidgetProbe.hpp"
#include "support/WidgetTest.hpp"

using namespace vevu;
using Unit = RepeatRule::Unit;

namespace {

using fixtures::pickEntry;

// The JSON in unknown() repeats this number as text. The two must stay equal, because replacing an
// unknown rule is expected to carry this anchor over.
constexpr double anchor = 1749650400000;

// The helpers below leave the anchor out unless one is passed, so a case that names it is also
// about keeping it.
RepeatRule none() { return RepeatRule(RepeatRule::None{}, std::nullopt); }
RepeatRule daily(std::optional<double> at = std::nullopt) { return RepeatRule(RepeatRule::Daily{}, at); }
RepeatRule weekly(std::optional<double> at = std::nullopt) { return RepeatRule(RepeatRule::Weekly{}, at); }
RepeatRule monthly(std::optional<double> at = std::nullopt) { return RepeatRule(RepeatRule::Monthly{}, at); }
RepeatRule weekdays(std::vector<int> days, std::optional<double> at = std::nullopt) {
    return RepeatRule(RepeatRule::Weekdays{std::move(days)}, at);
}
RepeatRule interval(int every, Unit unit, std::optional<double> at = std::nullopt) {
    return RepeatRule(RepeatRule::Interval{every, unit}, at);
}
RepeatRule custom(int every, Unit unit, std::vector<int> days, std::optional<double> at = std::nullopt) {
    return RepeatRule(RepeatRule::Custom{every, unit, std::move(days)}, at);
}
RepeatRule times() { return RepeatRule(RepeatRule::Times{3, RepeatRule::Period::week}, anchor); }
// Built from JSON with a kind that none of the other helpers makes, to check that such a rule is
// shown and passed on without loss.
RepeatRule unknown() { return RepeatRule(JSONValue::parse(R"({"kind":"fortnightly","anchorAt":1749650400000})")); }

// Rows whose owner either stores each reported rule (as the todo editor
// does) or leaves the rule as it was.
struct RowsOwner {
    // Declared before the rows because the callback uses both of these members, so they have to
    // exist first and go last.
    std::vector<RepeatRule> reported;
    bool follows = true;
    RepeatEditorRows rows;

    // The callback captures this and calls back into rows, so an owner must stay in place, and the
    // rows must not report while they are being constructed. When following, setRule runs inside
    // the report itself, so the rows have to cope with their rule changing before the callback
    // returns.
    explicit RowsOwner(RepeatRule rule, std::optional<std::string> weekStart = std::nullopt)
        : rows(std::move(rule), weekStart, [this](const RepeatRule& next) {
              reported.push_back(next);
              if (follows) rows.setRule(next);
          }) {
        rows.resize(420, rows.sizeHint().height());
    }
};

// Gives -1 when no entry has exactly this text.
int entryIndex(const QComboBox& combo, const QString& text) { return combo.findText(text); }

// The name of what assistive technology reads as the control's label.
QString labelOf(QWidget& control) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&control);
    // A control without an accessible interface or without a label reads as an empty string, which
    // then fails the caller's comparison with the expected name.
    if (accessible == nullptr) return {};
    const auto labels = accessible->relations(QAccessible::Label);
    return labels.isEmpty() ? QString() : labels.front().first->text(QAccessible::Name);
}

// The toggle button of a weekday.
WeekdayButton& dayButton(RepeatDayToggles& toggles, int day) {
    for (WeekdayButton* button : toggles.buttons()) {
        if (button->day() == day) return *button;
    }
    throw std::logic_error("no button for the day");
}

// The days come in button order, which is ascending only while the week starts on Sunday; the
// tests that compare with sorted days leave the week start unset.
std::vector<int> onDays(RepeatDayToggles& toggles) {
    std::vector<int> days;
    for (WeekdayButton* button : toggles.buttons()) {
        if (button->isOn()) days.push_back(button->day());
    }
    return days;
}

class RepeatEditorRowsTest : public fixtures::WidgetTest {};

TEST_F(RepeatEditorRowsTest, ThePickerListsTheSevenChoicesInOrderWithTheirExactTitles) {
    RowsOwner owner(none());
    // The order matters as well as the wording, so the titles are read by index and compared as
    // one list.
    QComboBox& picker = owner.rows.choicePicker();
    QStringList titles;
    for (int index = 0; index < picker.count(); ++index) titles << picker.itemText(index);
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Doesn\u2019t repeat"), QStringLiteral("Every day"),
                                   QStringLiteral("Every week"), QStringLiteral("Every month"),
                                   QStringLiteral("Specific weekdays"), QStringLiteral("Every N\u2026"),
                                   QStringLiteral("Custom")}));
    EXPECT_EQ(picker.accessibleName(), QStringLiteral("Repeat"));
    EXPECT_EQ(labelOf(picker), QStringLiteral("Repeat"));
    EXPECT_TRUE(fixtures::unnamedInteractiveWidgets(owner.rows).empty());
}

TEST_F(RepeatEditorRowsTest, EachKindShowsItsChoiceAndItsRows) {
    struct Case {
        const char* name;
        RepeatRule rule;
        QString shown;
        bool interval;
        bool days;
    };
    // A rule of kind times or of an unknown kind has no entry of its own and shows as not
    // repeating. A custom rule shows its days only when it counts in weeks, although the one in
    // months holds days too.
    const Case cases[] = {
        {"none", none(), QStringLiteral("Doesn\u2019t repeat"), false, false},
        {"daily", daily(), QStringLiteral("Every day"), false, false},
        {"weekly", weekly(), QStringLiteral("Every week"), false, false},
        {"monthly", monthly(), QStringLiteral("Every month"), false, false},
        {"weekdays", weekdays({1, 3}), QStringLiteral("Specific weekdays"), false, true},
        {"interval", interval(3, Unit::day), QStringLiteral("Every N\u2026"), true, false},
        {"custom in weeks", custom(2, Unit::week, {1, 4}), QStringLiteral("Custom"), true, true},
        {"custom in months", custom(2, Unit::month, {1, 4}), QStringLiteral("Custom"), true, false},
        {"times", times(), QStringLiteral("Doesn\u2019t repeat"), false, false},
        {"unknown", unknown(), QStringLiteral("Doesn\u2019t repeat"), false, false},
    };
    // One owner goes through all the cases, so each rule must also hide what the one before it
    // showed: the unit and stepper appear for the custom rule in months and have to be gone again
    // for times.
    RowsOwner owner(weekdays({1}));
    // A child widget counts as visible only once its window is shown, so without this the checks
    // below that expect true would fail.
    ASSERT_TRUE(fixtures::showAndWait(owner.rows));
    for (const Case& test : cases) {
        owner.rows.setRule(test.rule);
        EXPECT_EQ(owner.rows.choicePicker().currentText(), test.shown) << test.name;
        EXPECT_EQ(owner.rows.everyStepper().isVisible(), test.interval) << test.name;
        EXPECT_EQ(owner.rows.unitPicker().isVisible(), test.interval) << test.name;
        EXPECT_EQ(owner.rows.everyLabel().isVisible(), test.interval) << test.name;
        EXPECT_EQ(owner.rows.dayToggles().isVisible(), test.days) << test.name;
    }
    // Setting a rule is not an edit. If it were reported, a following owner would set it again
    // from inside its own callback.
    EXPECT_TRUE(owner.reported.empty());
}

TEST_F(RepeatEditorRowsTest, PickingAChoiceReportsTheRuleItMakes) {
    struct Case {
        const char* name;
        RepeatRule from;
        QString choice;
        RepeatRule expected;
    };
    // What the old rule already holds is reused and the rest is filled in. Custom from an interval
    // of 3 months keeps the 3 but switches to weeks and takes days 1 and 4, while custom from
    // weekdays 2 and 5 keeps those days and takes every 2 weeks. Picking the entry already shown
    // still reports: that is how a times rule, displayed as not repeating, is really turned into
    // none. The anchor survives each change except the one to none.
    const Case cases[] = {
        {"times replaced", times(), QStringLiteral("Every day"), daily(anchor)},
        {"times picked as none", times(), QStringLiteral("Doesn\u2019t repeat"), none()},
        {"unknown replaced", unknown(), QStringLiteral("Every week"), weekly(anchor)},
        {"workdays by default", daily(anchor), QStringLiteral("Specific weekdays"), weekdays({1, 2, 3, 4, 5}, anchor)},
        {"custom days kept", custom(3, Unit::week, {0, 6}), QStringLiteral("Specific weekdays"), weekdays({0, 6})},
        {"every 2 days by default", none(), QStringLiteral("Every N\u2026"), interval(2, Unit::day)},
        {"custom cadence kept", custom(4, Unit::month, {2}), QStringLiteral("Every N\u2026"), interval(4, Unit::month)},
        {"custom from weekly", weekly(anchor), QStringLiteral("Custom"), custom(2, Unit::week, {1, 4}, anchor)},
        {"custom from interval", interval(3, Unit::month), QStringLiteral("Custom"), custom(3, Unit::week, {1, 4})},
        {"custom from weekdays", weekdays({2, 5}), QStringLiteral("Custom"), custom(2, Unit::week, {2, 5})},
        {"custom unchanged", custom(5, Unit::day, {3}, anchor), QStringLiteral("Custom"),
         custom(5, Unit::day, {3}, anchor)},
        {"none drops the anchor", monthly(anchor), QStringLiteral("Doesn\u2019t repeat"), none()},
        {"monthly keeps it", daily(anchor), QStringLiteral("Every month"), monthly(anchor)},
    };
    for (const Case& test : cases) {
        // A fresh owner for each case, since the report is stored and would change the starting
        // rule of the next one.
        RowsOwner owner(test.from);
        pickEntry(owner.rows.choicePicker(), entryIndex(owner.rows.choicePicker(), test.choice));
        ASSERT_EQ(owner.reported.size(), 1U) << test.name;
        EXPECT_EQ(owner.reported.front(), test.expected) << test.name;
        // The anchor is compared on its own too, so the check holds whatever rule equality takes
        // into account.
        EXPECT_EQ(owner.reported.front().anchorAt(), test.expected.anchorAt()) << test.name;
    }
}

TEST_F(RepeatEditorRowsTest, NothingNewShowsUntilTheOwnerStoresTheRule) {
    RowsOwner owner(weekly());
    owner.follows = false;
    ASSERT_TRUE(fixtures::showAndWait(owner.rows));
    pickEntry(owner.rows.choicePicker(), entryIndex(owner.rows.choicePicker(), QStringLiteral("Custom")));
    ASSERT_EQ(owner.reported.size(), 1U);
    // The picker goes back to the stored rule after the pick, so the screen does not promise a
    // change the owner has not accepted.
    EXPECT_EQ(owner.rows.choicePicker().currentText(), QStringLiteral("Every week"));
    EXPECT_FALSE(owner.rows.everyStepper().isVisible());

    owner.rows.setRule(owner.reported.front());
    EXPECT_EQ(owner.rows.choicePicker().currentText(), QStringLiteral("Custom"));
    EXPECT_EQ(owner.rows.everyLabel().text(), QStringLiteral("Every 2 weeks"));
    EXPECT_EQ(onDays(owner.rows.dayToggles()), (std::vector<int>{1, 4}));

    // A click on a day changes no button until the owner stores the rule.
    QTest::mouseClick(&dayButton(owner.rows.dayToggles(), 3), Qt::LeftButton);
    // The report starts from the stored days 1 and 4 and adds 3, even though the button for 3
    // stays off until that rule is set.
    EXPECT_EQ(owner.reported.back(), custom(2, Unit::week, {1, 3, 4}));
    EXPECT_EQ(onDays(owner.rows.dayToggles()), (std::vector<int>{1, 4}));
}

TEST_F(RepeatEditorRowsTest, TheStepperLabelReadsTheEveryCountInItsUnit) {
    struct Case {
        RepeatRule rule;
        QString label;
    };
    // A count of 1 is worded without its number and in the singular; from 2 on the number and the
    // plural appear.
    const Case cases[] = {
        {interval(1, Unit::day), QStringLiteral("Every day")},
        {interval(1, Unit::week), QStringLiteral("Every week")},
        {custom(1, Unit::month, {1}), QStringLiteral("Every month")},
        {interval(2, Unit::day), QStringLiteral("Every 2 days")},
        {custom(2, Unit::week, {1}), QStringLiteral("Every 2 weeks")},
        {interval(99, Unit::month), QStringLiteral("Every 99 months")},
    };
    RowsOwner owner(none());
    for (const Case& test : cases) {
        owner.rows.setRule(test.rule);
        EXPECT_EQ(owner.rows.everyLabel().text(), test.label);
        // The stepper shows a bare number, so its accessible name and its label both have to carry
        // the whole phrase and change with each rule.
        EXPECT_EQ(fixtures::readAccessible(owner.rows.everyStepper()).name, test.label);
        EXPECT_EQ(labelOf(owner.rows.everyStepper()), test.label);
        // Only rules with a count and a unit have a cadence to read here; each case is an interval
        // or a custom rule.
        EXPECT_EQ(owner.rows.everyStepper().value(), test.rule.cadence()->every);
    }
}

TEST_F(RepeatEditorRowsTest, StepsReportTheNewCountWithinOneToNinetyNine) {
    struct Case {
        const char* name;
        RepeatRule from;
        Qt::Key key;
        // Empty when the key press must report nothing, as at either end of the range.
        std::optional<RepeatRule> reported;
    };
    const Case cases[] = {
        {"up", interval(2, Unit::week, anchor), Qt::Key_Up, interval(3, Unit::week, anchor)},
        {"down keeps the days", custom(3, Unit::week, {2, 6}), Qt::Key_Down, custom(2, Unit::week, {2, 6})},
        {"not below 1", interval(1, Unit::day), Qt::Key_Down, std::nullopt},
        {"not above 99", interval(99, Unit::month), Qt::Key_Up, std::nullopt},
    };
    for (const Case& test : cases) {
        RowsOwner owner(test.from);
        QTest::keyClick(&owner.rows.everyStepper(), test.key);
        if (test.reported) {
            ASSERT_EQ(owner.reported.size(), 1U) << test.name;
            EXPECT_EQ(owner.reported.front(), *test.reported) << test.name;
        } else {
            EXPECT_TRUE(owner.reported.empty()) << test.name;
        }
    }
    // From 2 up to 1 step by step: the label follows each stored rule.
    RowsOwner owner(interval(2, Unit::week));
    QTest::keyClick(&owner.rows.everyStepper(), Qt::Key_Down);
    EXPECT_EQ(owner.rows.everyLabel().text(), QStringLiteral("Every week"));
}

TEST_F(RepeatEditorRowsTest, ATypedCountIsReportedOnce) {
    RowsOwner owner(interval(2, Unit::day));
    ASSERT_TRUE(fixtures::showAndWait(owner.rows));
    QSpinBox& stepper = owner.rows.everyStepper();
    stepper.setFocus();
    // With the old 2 selected, the typed digits replace it instead of joining it.
    stepper.selectAll();
    QTest::keyClicks(&stepper, QStringLiteral("12"));
    // The value passes through 1 on the way to 12. Nothing may be reported before Return, or the
    // owner would store a count the user never meant.
    EXPECT_TRUE(owner.reported.empty());
    QTest::keyClick(&stepper, Qt::Key_Return);
    ASSERT_EQ(owner.reported.size(), 1U);
    EXPECT_EQ(owner.reported.front(), interval(12, Unit::day));
    EXPECT_EQ(owner.rows.everyLabel().text(), QStringLiteral("Every 12 days"));
}

TEST_F(RepeatEditorRowsTest, ChangingTheUnitHidesAndShowsTheDaysAndKeepsThem) {
    RowsOwner owner(custom(2, Unit::week, {1, 4}, anchor));
    ASSERT_TRUE(fixtures::showAndWait(owner.rows));
    QComboBox& unit = owner.rows.unitPicker();
    EXPECT_EQ(unit.currentText(), QStringLiteral("Weeks"));
    EXPECT_EQ(unit.accessibleName(), QStringLiteral("Unit"));
    EXPECT_EQ(labelOf(unit), QStringLiteral("Unit"));
    QStringList titles;
    for (int index = 0; index < unit.count(); ++index) titles << unit.itemText(index);
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Days"), QStringLiteral("Weeks"), QStringLiteral("Months")}));

    // Entry 0 is days. The weekday buttons disappear, but days 1 and 4 stay in the reported rule,
    // which is why going back to weeks below can show them again.
    pickEntry(unit, 0);
    EXPECT_EQ(owner.reported.back(), custom(2, Unit::day, {1, 4}, anchor));
    EXPECT_FALSE(owner.rows.dayToggles().isVisible());
    EXPECT_EQ(owner.rows.everyLabel().text(), QStringLiteral("Every 2 days"));

    pickEntry(unit, 1);
    EXPECT_EQ(owner.reported.back(), custom(2, Unit::week, {1, 4}, anchor));
    EXPECT_TRUE(owner.rows.dayToggles().isVisible());
    EXPECT_EQ(onDays(owner.rows.dayToggles()), (std::vector<int>{1, 4}));

    // An interval rule never shows days, whatever its unit.
    owner.rows.setRule(interval(2, Unit::day));
    pickEntry(unit, 1);
    EXPECT_EQ(owner.reported.back(), interval(2, Unit::week));
    EXPECT_FALSE(owner.rows.dayToggles().isVisible());
}

TEST_F(RepeatEditorRowsTest, TogglingADayAddsItInPlaceAndTheLastDayStays) {
    struct Case {
        const char* name;
        RepeatRule from;
        int day;
        RepeatRule expected;
    };
    // Adding 2 to days 1 and 4 gives 1, 2, 4 and not 1, 4, 2. Switching off the only day would
    // leave a weekday rule without days, so the same rule is reported instead, with its anchor; a
    // report is still expected in that case.
    const Case cases[] = {
        {"added in sorted place", weekdays({1, 4}), 2, weekdays({1, 2, 4})},
        {"removed", weekdays({1, 4}), 4, weekdays({1})},
        {"the only day stays", weekdays({3}, anchor), 3, weekdays({3}, anchor)},
        {"custom keeps its cadence", custom(3, Unit::week, {1, 4}, anchor), 0,
         custom(3, Unit::week, {0, 1, 4}, anchor)},
    };
    for (const Case& test : cases) {
        RowsOwner owner(test.from);
        QTest::mouseClick(&dayButton(owner.rows.dayToggles(), test.day), Qt::LeftButton);
        ASSERT_EQ(owner.reported.size(), 1U) << test.name;
        EXPECT_EQ(owner.reported.front(), test.expected) << test.name;
        // Each case starts from a rule with days and must end with one, so the expected days can
        // be read directly.
        EXPECT_EQ(onDays(owner.rows.dayToggles()), *test.expected.days()) << test.name;
    }
}

TEST_F(RepeatEditorRowsTest, ControlsOfKindsTheRowsDoNotShowReportTheRuleUnchanged) {
    for (const RepeatRule& rule : {daily(anchor), times(), unknown(), weekdays({2})}) {
        // Starts from a custom rule in weeks, which uses each of the controls, and then moves to a
        // rule that does not, so the controls may still hold values from before.
        RowsOwner owner(custom(2, Unit::week, {1, 4}));
        owner.rows.setRule(rule);
        // Only reports caused by the controls below should count.
        owner.reported.clear();
        owner.rows.everyStepper().stepUp();
        QTest::keyClick(&owner.rows.unitPicker(), Qt::Key_Down);
        // Weekday rules do use the day buttons, so there a click would rightly change the rule and
        // is left out.
        if (!rule.days()) QTest::mouseClick(&dayButton(owner.rows.dayToggles(), 6), Qt::LeftButton);
        // Without this the loop below would pass with nothing to check.
        ASSERT_FALSE(owner.reported.empty());
        for (const RepeatRule& reported : owner.reported) {
            EXPECT_EQ(reported, rule);
            // The raw form is compared as well, so an unknown kind must come back with its JSON
            // content intact.
            EXPECT_EQ(reported.raw(), rule.raw());
        }
    }
}

TEST_F(RepeatEditorRowsTest, TheWeekStartsOnMondayOnlyForExactlyMonday) {
    struct Case {
        std::optional<std::string> weekStart;
        int first;
        int last;
    };
    // The match is exact: a capital letter or a leading blank is enough to fall back to Sunday,
    // just as a missing value does.
    const Case cases[] = {
        {"monday", 1, 0}, {"Monday", 0, 6}, {"sunday", 0, 6}, {" monday", 0, 6}, {std::nullopt, 0, 6},
    };
    for (const Case& test : cases) {
        RowsOwner owner(weekdays({1}), test.weekStart);
        const auto& buttons = owner.rows.dayToggles().buttons();
        const std::string name = test.weekStart.value_or("none");
        EXPECT_EQ(buttons.front()->day(), test.first) << name;
        EXPECT_EQ(buttons.back()->day(), test.last) << name;
        // The two ends are checked above, so this covers the five positions between them. With
        // Monday first, position 5 is day 6, and the wrap to day 0 comes at the last position.
        for (std::size_t position = 1; position + 1 < buttons.size(); ++position) {
            EXPECT_EQ(buttons[position]->day(), (test.first + static_cast<int>(position)) % 7) << name;
        }
    }
    RowsOwner owner(weekdays({1}));
    // The order must also change on rows that already exist, so the buttons are read again after
    // the call.
    owner.rows.setWeekStart("monday");
    EXPECT_EQ(owner.rows.dayToggles().buttons().front()->day(), 1);
}

}  // namespace
