// The repeat editor rows for each kind of rule, and the weekday toggles on
// their own.
#include <memory>

#include "forms/RepeatDayToggles.hpp"
#include "forms/RepeatEditorRows.hpp"
#include "gallery/Gallery.hpp"

namespace {

// The rows get this width, and so do the toggles, except in the "narrow" sample.
constexpr int sampleWidth = 360;

using vevu::RepeatRule;

// Takes the bare kind and wraps it in a rule, so samples can pass alternatives such as None or
// Times directly. The change callback ignores its rule, since nobody edits a picture.
std::unique_ptr<QWidget> rows(const RepeatRule::Kind& kind, std::optional<std::string> weekStart = std::nullopt) {
    auto widget = std::make_unique<vevu::RepeatEditorRows>(RepeatRule(kind, std::nullopt), weekStart,
                                                           [](const RepeatRule& /*rule*/) {});
    widget->setFixedWidth(sampleWidth);
    return widget;
}

// The width is a parameter because "narrow" halves it from 360 to 180, which shows how the toggles
// fit into less room.
std::unique_ptr<QWidget> toggles(std::vector<int> days, std::optional<std::string> weekStart, int width) {
    auto widget = std::make_unique<vevu::RepeatDayToggles>(std::move(days), weekStart, [](int /*day*/) {});
    widget->setFixedWidth(width);
    return widget;
}

vevu::gallery::Samples repeatEditorRowsSamples() {
    using Unit = RepeatRule::Unit;
    return {
        {"none", [] { return rows(RepeatRule::None{}); }},
        {"weekdays",
         [] {
             return rows(RepeatRule::Weekdays{{1, 2, 3, 4, 5}});
         }},
        {"interval",
         [] {
             return rows(RepeatRule::Interval{3, Unit::week});
         }},
        {"customWeeks",
         [] {
             // The same days, 1 and 4, appear again in "customMonths"; there the unit is month and
             // the count 1, so the two pictures show how the rows treat days under each unit.
             return rows(RepeatRule::Custom{2, Unit::week, {1, 4}}, "monday");
         }},
        {"customMonths",
         [] {
             return rows(RepeatRule::Custom{1, Unit::month, {1, 4}});
         }},
        {"times",
         [] {
             return rows(RepeatRule::Times{3, RepeatRule::Period::week});
         }},
    };
}

vevu::gallery::Samples repeatDayTogglesSamples() {
    return {
        {"sundayFirst",
         [] {
             // Days 0 and 6 are the ends of the range these samples use, so both outer toggles are
             // lit here.
             return toggles({0, 3, 6}, std::nullopt, 360);
         }},
        {"mondayFirst",
         [] {
             return toggles({1, 2, 3, 4, 5}, std::string("monday"), 360);
         }},
        {"narrow", [] { return toggles({3}, std::nullopt, 180); }},
    };
}

// Two families share this file, so their variables need different names.
const vevu::gallery::Family rowsFamily("RepeatEditorRows", repeatEditorRowsSamples);
const vevu::gallery::Family togglesFamily("RepeatDayToggles", repeatDayTogglesSamples);

}  // namespace
