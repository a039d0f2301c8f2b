// The small parts of the todo screens: the check in its three looks and at
// the first frame of its celebration, the voice waveform, template rows and
// the two add-item lines.
#include <memory>
#include <string>
#include <vector>

#include "gallery/Gallery.hpp"
#include "kit/AddSubItemField.hpp"
#include "kit/AddThoughtTodoField.hpp"
#include "kit/DoneCheckGlyph.hpp"
#include "kit/TodoTemplateRow.hpp"
#include "kit/Waveform.hpp"

namespace {

constexpr int rowWidth = 240;

// The glyph is always built with the same colours and the same last two arguments, so the samples
// differ only in look, size and celebration.
std::unique_ptr<QWidget> check(vevu::DoneCheckGlyph::Look look, int side, bool celebrating = false) {
    using vevu::ColorRole;
    auto glyph = std::make_unique<vevu::DoneCheckGlyph>(
        look, vevu::DoneCheckGlyph::Colors{ColorRole::forest, ColorRole::tertiary, ColorRole::accent}, 0, true);
    if (celebrating) {
        // Room for the ring as it spreads.
        const int margin = vevu::DoneCheckGlyph::haloMargin(side);
        // The margins and the larger fixed size belong together. With a side of 64 and a margin of
        // 10, say, the widget is 84 wide and the area inside the margins is still 64. Changing one
        // without the other would change the size left for the check.
        glyph->setContentsMargins(margin, margin, margin, margin);
        glyph->setCelebrate(1);
        glyph->setFixedSize(side + 2 * margin, side + 2 * margin);
        return glyph;
    }
    glyph->setFixedSize(side, side);
    return glyph;
}

// "done-large" and "celebration-start" use the same look and side, so the celebration is the only
// difference between them.
vevu::gallery::Samples checkSamples() {
    using Look = vevu::DoneCheckGlyph::Look;
    return {
        {"open", [] { return check(Look::open, 24); }},
        {"proposed", [] { return check(Look::proposed, 24); }},
        {"done", [] { return check(Look::done, 24); }},
        {"done-large", [] { return check(Look::done, 64); }},
        {"celebration-start", [] { return check(Look::done, 64, true); }},
    };
}

// Takes the levels by value and moves them into the widget. The width stays fixed however many
// levels there are, so 16 and 24 of them share the same 240.
std::unique_ptr<QWidget> waveform(std::vector<double> levels) {
    auto result = std::make_unique<vevu::Waveform>(std::move(levels), vevu::ColorRole::accent);
    result->setFixedSize(rowWidth, 32);
    return result;
}

// The silent sample needs round brackets: (24, 0) makes 24 zeros, while braces would make a list
// of the two values 24 and 0.
vevu::gallery::Samples waveformSamples() {
    return {
        {"speaking",
         [] {
             // The levels include 0 and 1 and also 1.4, so the picture shows what happens to a
             // level above 1.
             return waveform({0.1, 0.4, 0.8, 1, 0.6, 0.3, 0.05, 0.5, 0.9, 0.7, 0.2, 0, 0.35, 0.65, 1.4, 0.45});
         }},
        {"silent", [] { return waveform(std::vector<double>(24, 0)); }},
    };
}

// The name and the title are separate arguments because the samples need them equal, different and
// with the title left empty.
std::unique_ptr<QWidget> templateRow(const char* name, const char* title, std::size_t items) {
    vevu::TodoTemplate todoTemplate;
    todoTemplate.id = "gallery";
    todoTemplate.name = name;
    todoTemplate.title = title;
    // The index serves as the id, so the ids within a template are distinct ("0", "1", "2") while
    // the step titles are all alike. With items at 0 the loop does not run and the list stays
    // empty.
    for (std::size_t i = 0; i < items; ++i) todoTemplate.items.push_back({std::to_string(i), "Step"});
    auto row = std::make_unique<vevu::TodoTemplateRow>(todoTemplate);
    row->setFixedWidth(rowWidth);
    return row;
}

// The counts 0, 12 and 1 cover no steps, several and a single one. The long title in "titled"
// tests how the row copes with text that is wide for 240 pixels.
vevu::gallery::Samples templateRowSamples() {
    return {
        {"empty", [] { return templateRow("Weekly review", "Weekly review", 0); }},
        {"titled", [] { return templateRow("Trip", "Pack for the trip and check the tickets twice", 12); }},
        {"one", [] { return templateRow("Groceries", "", 1); }},
    };
}

// Accepts either kind of field, sets the width and returns it as a plain widget. The height is
// left to the field itself.
template <class Field>
std::unique_ptr<QWidget> sized(std::unique_ptr<Field> field) {
    field->setFixedWidth(rowWidth);
    return field;
}

vevu::gallery::Samples addFieldSamples() {
    // Each sample copies this handler instead of referring to it, because the samples are called
    // after this function has returned.
    const auto ignore = [](const QString&) {};
    return {
        {"subItem-empty",
         [ignore] { return sized(std::make_unique<vevu::AddSubItemField>(QString(), false, ignore)); }},
        {"subItem-draft",
         [ignore] {
             return sized(std::make_unique<vevu::AddSubItemField>(QStringLiteral("Chargers"), false, ignore));
         }},
        {"thoughtTodo", [ignore] { return sized(std::make_unique<vevu::AddThoughtTodoField>(ignore)); }},
    };
}

// Four families from one set of small parts. Each pairs a name with its own samples function, so a
// part can be added without touching the others.
const vevu::gallery::Family checkFamily("DoneCheckGlyph", checkSamples);
const vevu::gallery::Family waveformFamily("Waveform", waveformSamples);
const vevu::gallery::Family templateRowFamily("TodoTemplateRow", templateRowSamples);
const vevu::gallery::Family addFieldFamily("AddItemFields", addFieldSamples);

}  // namespace
