// The form rows that edit a todo's repeat rule: the "Repeat" picker, then,
// by the rule's kind, the interval row (a count and a unit) and the weekday
// toggles. The rows hold no rule of their own: each control reports one
// complete new rule through `change`, and the rows keep showing the rule
// they were given until the owner sets the stored one.
//
//   auto* rows = new RepeatEditorRows(RepeatRule::of(todo), settings.weekStart,
//                                     [this](const RepeatRule& rule) { store(rule); });
#pragma once

#include <QWidget>

#include <functional>
#include <optional>
#include <string>

#include "planning/RepeatRule.hpp"

class QComboBox;
class QFormLayout;
class QSpinBox;

namespace vevu {

class FormRowTitle;
class RepeatDayToggles;

class RepeatEditorRows : public QWidget {
public:
    using ChangeAction = std::function<void(const RepeatRule& rule)>;

    RepeatEditorRows(RepeatRule rule, const std::optional<std::string>& weekStart, ChangeAction change,
                     QWidget* parent = nullptr);

    // The stored rule; the rows show it.
    void setRule(RepeatRule rule);
    [[nodiscard]] const RepeatRule& rule() const { return rule_; }
    void setWeekStart(const std::optional<std::string>& weekStart);

    [[nodiscard]] QComboBox& choicePicker() const { return *choicePicker_; }
    [[nodiscard]] QSpinBox& everyStepper() const { return *everyStepper_; }
    [[nodiscard]] FormRowTitle& everyLabel() const { return *everyLabel_; }
    [[nodiscard]] QComboBox& unitPicker() const { return *unitPicker_; }
    [[nodiscard]] RepeatDayToggles& dayToggles() const { return *dayToggles_; }

private:
    void buildChoiceRow();
    void buildIntervalRows();
    // Hands the new rule to the owner, then shows the stored rule again, so
    // a control the owner did not follow snaps back.
    void report(const RepeatRule& next);
    void showRule();

    RepeatRule rule_;
    ChangeAction change_;
    QFormLayout* form_;
    QComboBox* choicePicker_ = nullptr;
    FormRowTitle* everyLabel_ = nullptr;
    QSpinBox* everyStepper_ = nullptr;
    QComboBox* unitPicker_ = nullptr;
    RepeatDayToggles* dayToggles_ = nullptr;
};

}  // namespace vevu
