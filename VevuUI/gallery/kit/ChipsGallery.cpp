// Brain marks in their forms and sizes, the brain glyph, and chips of every
// kind in a wrapping flow, selected and not, with the chips that lead on.
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <memory>
#include <optional>
#include <string>

#include "gallery/Gallery.hpp"
#include "kit/BrainGlyph.hpp"
#include "kit/BrainMark.hpp"
#include "kit/FlowLayout.hpp"
#include "kit/MoreChip.hpp"
#include "kit/TokenChip.hpp"
#include "model/Brain.hpp"

namespace {

constexpr int sampleWidth = 260;

// The id is the same for each brain made here, so these brains differ only in name, colour and
// emoji. The optional is taken by value and moved on to avoid a second copy.
vevu::Brain brain(const char* name, const char* color, std::optional<std::string> emoji) {
    return vevu::Brain::personal("gallery", name, color, std::move(emoji), std::nullopt, 0);
}

// One row of marks at a size: a dot, an emoji, the two drawn marks, text
// that is not a mark's name, and a colour that does not parse.
QWidget* markRow(double size) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    struct Mark {
        const char* color;
        std::optional<std::string> emoji;
    };
    // "code" and "Code" differ only in case: the first names a drawn mark and the second is
    // ordinary text. Keep both, as together they show that the name is matched exactly.
    const Mark marks[] = {{"#2A9D8F", std::nullopt}, {"#E76F51", "🧠"}, {"#264653", "code"},
                          {"#E9C46A", "triforce"},   {"#8E44AD", "Code"}, {"not a colour", "🌱"}};
    for (const Mark& mark : marks) {
        // Stays empty for the mark that has no emoji. Otherwise it is a view into the strings of
        // marks, which live until this function returns.
        std::optional<std::string_view> emoji;
        if (mark.emoji) emoji = *mark.emoji;
        layout->addWidget(new vevu::BrainMark(mark.color, emoji, size, vevu::TextStyle::body));
    }
    layout->addWidget(new vevu::BrainGlyph);
    // The stretch takes up the spare width, so the marks stay together at the start of the row
    // instead of spreading out.
    layout->addStretch();
    return row;
}

std::unique_ptr<QWidget> marks() {
    auto sheet = std::make_unique<QWidget>();
    auto* column = new QVBoxLayout(sheet.get());
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    // The same row is built at three sizes, so each form can be compared down a column as well as
    // along a line.
    for (const double size : {16.0, 20.0, 32.0}) column->addWidget(markRow(size));
    sheet->setFixedWidth(sampleWidth);
    return sheet;
}

// The brain, tag and person chips get the same flag, so the plain and selected samples can be
// compared chip by chip.
std::unique_ptr<QWidget> chips(bool selected) {
    auto container = std::make_unique<QWidget>();
    auto* flow = new vevu::FlowLayout(6, container.get());
    flow->setContentsMargins(0, 0, 0, 0);
    // The factories return unique pointers. release() gives up that ownership because the layout
    // makes the chip a child of the container, and two owners would delete it twice.
    flow->addWidget(vevu::TokenChip::forBrain(brain("Work", "#2A9D8F", "🧠"), selected).release());
    flow->addWidget(vevu::TokenChip::forBrain(brain("Side project", "#264653", "code"), selected).release());
    flow->addWidget(vevu::TokenChip::forBrain(brain("Home", "", std::nullopt), selected).release());
    flow->addWidget(vevu::TokenChip::forTag(QStringLiteral("plans"), selected).release());
    // The slash, the ampersand and the tag characters are part of the name. They show how the chip
    // treats text that could be read as markup.
    flow->addWidget(vevu::TokenChip::forTag(QStringLiteral("R&D/<b>q3</b>"), selected).release());
    flow->addWidget(vevu::TokenChip::forPerson(QStringLiteral("émile"), selected).release());
    flow->addWidget(vevu::TokenChip::forPerson(QStringLiteral("Mia Chen"), selected).release());
    // These two chips do not depend on selected, so they are built alike in both samples.
    flow->addWidget(new vevu::MoreChip(QStringLiteral("Brain"), true));
    flow->addWidget(new vevu::MoreChip(QStringLiteral("Add tag"), false));
    container->setFixedWidth(sampleWidth);
    return container;
}

vevu::gallery::Samples markSamples() { return {{"forms", marks}}; }

vevu::gallery::Samples chipSamples() {
    return {{"plain", [] { return chips(false); }}, {"selected", [] { return chips(true); }}};
}

// Marks and chips are separate families, so each set is listed under its own name.
const vevu::gallery::Family markFamily("BrainMark", markSamples);
const vevu::gallery::Family chipFamily("TokenChip", chipSamples);

}  // namespace
