// The settling date picker with each choice of components.
#include <memory>

#include "forms/SettlingDatePicker.hpp"
#include "gallery/Gallery.hpp"

namespace {

// Both the width here and the moment below are constants, so the picture does not change with the
// day it is made.
constexpr int sampleWidth = 320;
// 2025-06-11 10:00 in New York.
constexpr double sampleDate = 1749650400000;

// The save callback ignores the date and calls done() before it returns, so a save started from
// the sample ends at once and nothing is stored.
std::unique_ptr<QWidget> picker(const QString& title, vevu::DateComponents components) {
    auto widget = std::make_unique<vevu::SettlingDatePicker>(
        title, sampleDate, components, [](double /*date*/, vevu::SettlingDatePicker::SaveDone done) { done(); });
    widget->setFixedWidth(sampleWidth);
    return widget;
}

vevu::gallery::Samples settlingDatePickerSamples() {
    using vevu::DateComponents;
    return {
        {"day", [] { return picker(QStringLiteral("Due"), DateComponents::date); }},
        {"time", [] { return picker(QStringLiteral("Due time"), DateComponents::hourAndMinute); }},
        {"dayAndTime", [] { return picker(QStringLiteral("Remind me"), DateComponents::dateAndTime); }},
    };
}

// This is a static object that gets the function, not a finished list.
const vevu::gallery::Family family("SettlingDatePicker", settlingDatePickerSamples);

}  // namespace
