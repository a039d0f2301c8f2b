/*
 * Edits a repeat rule through a choice picker, an interval stepper with a unit picker, and weekday
 * toggles. Each control derives a new rule from rule_ and passes it to report, which hands it to
 * the owner's callback but does not store it; rule_ changes only through setRule. Both paths end
 * in showRule, which writes rule_ into the controls and hides the rows that do not apply. A change
 * the owner does not set back is therefore undone on screen.
 */
#include "forms/RepeatEditorRows.hpp"

#include <QComboBox>
#include <QFormLayout>
#include <QSignalBlocker>
#include <QSpinBox>

#include <algorithm>
#include <array>
#include <utility>
#include <variant>

#include "forms/FormRowTitle.hpp"
#include "forms/RepeatDayToggles.hpp"
#include "forms/RepeatText.hpp"
#include "forms/SpinBoxName.hpp"

namespace vevu {

namespace {

// The unit picker is filled in this order, so a row's index is also the index into this array,
// both when reading a pick and when showing a unit.
constexpr std::array<RepeatRule::Unit, 3> units{RepeatRule::Unit::day, RepeatRule::Unit::week, RepeatRule::Unit::month};

[[nodiscard]] QString unitTitle(RepeatRule::Unit unit) {
    switch (unit) {
        case RepeatRule::Unit::day: return QStringLiteral("Days");
        case RepeatRule::Unit::week: return QStringLiteral("Weeks");
        case RepeatRule::Unit::month: return QStringLiteral("Months");
    }
    return {};
}

// The days the toggles show: a weekdays rule's, and a custom rule's while it
// counts weeks.
[[nodiscard]] const std::vector<int>* shownDays(const RepeatRule& rule) {
    // A custom rule that counts days or months returns null, which hides the toggles; one that
    // counts weeks goes on to rule.days(), as do the other kinds of rule.
    if (const auto* custom = std::get_if<RepeatRule::Custom>(&rule.kind())) {
        if (custom->unit != RepeatRule::Unit::week) return nullptr;
    }
    return rule.days();
}

[[nodiscard]] int indexOf(RepeatRule::Choice choice) {
    const auto* found = std::find(allRepeatChoices.begin(), allRepeatChoices.end(), choice);
    return static_cast<int>(found - allRepeatChoices.begin());
}

[[nodiscard]] int indexOf(RepeatRule::Unit unit) {
    const auto* found = std::find(units.begin(), units.end(), unit);
    return static_cast<int>(found - units.begin());
}

}  // namespace

RepeatEditorRows::RepeatEditorRows(RepeatRule rule, const std::optional<std::string>& weekStart, ChangeAction change,
                                   QWidget* parent)
    : QWidget(parent), rule_(std::move(rule)), change_(std::move(change)), form_(new QFormLayout(this)) {
    form_->setContentsMargins(0, 0, 0, 0);
    form_->setLabelAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    buildChoiceRow();
    buildIntervalRows();
    dayToggles_ = new RepeatDayToggles({}, weekStart, [this](int day) { report(rule_.togglingDay(day)); });
    form_->addRow(dayToggles_);
    // This comes last because showRule touches the pickers, the stepper and the toggles, which
    // must all exist by then.
    showRule();
}

void RepeatEditorRows::buildChoiceRow() {
    choicePicker_ = new QComboBox;
    choicePicker_->setAccessibleName(QStringLiteral("Repeat"));
    for (const RepeatRule::Choice choice : allRepeatChoices) {
        choicePicker_->addItem(toQString(title(choice)), toQString(rawValue(choice)));
    }
    // activated: the user's picks only, the current entry picked again too.
    connect(choicePicker_, &QComboBox::activated, this, [this](int index) {
        // The picker was filled from allRepeatChoices in order, so the index maps straight back to
        // a choice. The check keeps -1, or an index past the end, from reaching the array.
        if (index < 0 || index >= static_cast<int>(allRepeatChoices.size())) return;
        report(rule_.choosing(allRepeatChoices[static_cast<std::size_t>(index)]));
    });
    form_->addRow(new FormRowTitle(QStringLiteral("repeat"), QStringLiteral("Repeat"), *choicePicker_), choicePicker_);
}

void RepeatEditorRows::buildIntervalRows() {
    everyStepper_ = new QSpinBox;
    everyLabel_ = new FormRowTitle(QString(), QString(), *everyStepper_);
    // The range is set before valueChanged is connected: a new spin box holds 0, so a minimum of 1
    // raises its value and emits the signal. A handler connected earlier would report an edit
    // nobody made, while the toggles do not exist yet.
    everyStepper_->setRange(1, RepeatRule::kMaxEvery);
    everyStepper_->setSingleStep(1);
    // Typing "12" reports 12 once, on Enter or when focus leaves.
    everyStepper_->setKeyboardTracking(false);
    // Named after its label once a rule with an interval is shown.
    setSpinBoxAccessibleName(*everyStepper_, QStringLiteral("Interval"));
    connect(everyStepper_, &QSpinBox::valueChanged, this, [this](int every) { report(rule_.withEvery(every)); });
    form_->addRow(everyLabel_, everyStepper_);

    unitPicker_ = new QComboBox;
    unitPicker_->setAccessibleName(QStringLiteral("Unit"));
    for (const RepeatRule::Unit unit : units) unitPicker_->addItem(unitTitle(unit), toQString(rawValue(unit)));
    connect(unitPicker_, &QComboBox::activated, this, [this](int index) {
        if (index < 0 || index >= static_cast<int>(units.size())) return;
        report(rule_.withUnit(units[static_cast<std::size_t>(index)]));
    });
    form_->addRow(new FormRowTitle(QString(), QStringLiteral("Unit"), *unitPicker_), unitPicker_);
}

void RepeatEditorRows::setRule(RepeatRule rule) {
    rule_ = std::move(rule);
    showRule();
}

void RepeatEditorRows::setWeekStart(const std::optional<std::string>& weekStart) {
    dayToggles_->setWeekStart(weekStart);
}

void RepeatEditorRows::report(const RepeatRule& next) {
    // The owner may call setRule from inside the callback, and showRule then shows that rule. If
    // it keeps the old rule, the same call puts the control back: a stepper moved from 2 to 3
    // returns to 2.
    if (change_) change_(next);
    showRule();
}

void RepeatEditorRows::showRule() {
    const QSignalBlocker quietChoice(choicePicker_);
    // setValue emits valueChanged for changes made in code too. Unblocked, showing a rule with
    // another interval would report it as a user's edit and call showRule again from within
    // itself. The blockers lift when the function returns.
    const QSignalBlocker quietStepper(everyStepper_);
    const QSignalBlocker quietUnit(unitPicker_);

    // A rule without a choice of its own (times, unknown) shows "none".
    choicePicker_->setCurrentIndex(indexOf(rule_.choice().value_or(RepeatRule::Choice::none)));

    const std::optional<RepeatRule::Interval> interval = rule_.cadence();
    // Without an interval, the stepper and the unit picker keep their last values, which go unseen
    // because both rows are hidden below.
    if (interval) {
        const QString label = toQString(RepeatRule::everyLabel(interval->every, interval->unit));
        everyLabel_->setText(label);
        setSpinBoxAccessibleName(*everyStepper_, label);
        everyStepper_->setValue(interval->every);
        unitPicker_->setCurrentIndex(indexOf(interval->unit));
    }
    // Naming the field widget hides the whole row, its title included.
    form_->setRowVisible(everyStepper_, interval.has_value());
    form_->setRowVisible(unitPicker_, interval.has_value());

    const std::vector<int>* days = shownDays(rule_);
    // The toggles are filled only when there are days to show. Otherwise they keep the earlier
    // ones while hidden, and the next rule with days overwrites them.
    if (days != nullptr) dayToggles_->setDays(*days);
    form_->setRowVisible(dayToggles_, days != nullptr);
}

}  // namespace vevu
