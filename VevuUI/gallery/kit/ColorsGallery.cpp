// Every colour role as a filled chip beside its name.
#include <QGridLayout>

#include <memory>

#include "gallery/Gallery.hpp"
#include "kit/ColorFill.hpp"
#include "kit/ColorTable.hpp"
#include "kit/TextLabel.hpp"

namespace {

constexpr int chipSize = 18;
// Counts pairs of chip and name, not grid columns: three pairs take up six columns of the grid.
constexpr int columns = 3;

// The names are written out by hand, because C++ offers no plain way to turn an enumerator into
// text. A renamed role must be changed on both sides of its line.
QString roleName(vevu::ColorRole role) {
    using vevu::ColorRole;
    // There is no default branch on purpose of checking: compilers that warn about unhandled
    // enumerators can then point out a role that was added without a name.
    switch (role) {
        case ColorRole::accent: return QStringLiteral("accent");
        case ColorRole::accentText: return QStringLiteral("accentText");
        case ColorRole::accentFill: return QStringLiteral("accentFill");
        case ColorRole::forest: return QStringLiteral("forest");
        case ColorRole::forestFill: return QStringLiteral("forestFill");
        case ColorRole::forestButton: return QStringLiteral("forestButton");
        case ColorRole::amber: return QStringLiteral("amber");
        case ColorRole::canvas: return QStringLiteral("canvas");
        case ColorRole::surface: return QStringLiteral("surface");
        case ColorRole::primary: return QStringLiteral("primary");
        case ColorRole::secondary: return QStringLiteral("secondary");
        case ColorRole::tertiary: return QStringLiteral("tertiary");
        case ColorRole::quaternary: return QStringLiteral("quaternary");
        case ColorRole::label: return QStringLiteral("label");
        case ColorRole::secondaryLabel: return QStringLiteral("secondaryLabel");
        case ColorRole::tertiaryLabel: return QStringLiteral("tertiaryLabel");
        case ColorRole::quaternaryLabel: return QStringLiteral("quaternaryLabel");
        case ColorRole::separator: return QStringLiteral("separator");
        case ColorRole::link: return QStringLiteral("link");
        case ColorRole::quaternaryFill: return QStringLiteral("quaternaryFill");
        case ColorRole::windowBackground: return QStringLiteral("windowBackground");
        case ColorRole::controlBackground: return QStringLiteral("controlBackground");
        case ColorRole::selectedContentBackground: return QStringLiteral("selectedContentBackground");
        case ColorRole::selectedContentText: return QStringLiteral("selectedContentText");
        case ColorRole::red: return QStringLiteral("red");
        case ColorRole::indigo: return QStringLiteral("indigo");
        case ColorRole::white: return QStringLiteral("white");
    }
    // Reached only for a value that matches no case. The result is a null string, so the sheet
    // would still show the colour but with a blank name beside it.
    return {};
}

std::unique_ptr<QWidget> colorSheet() {
    auto sheet = std::make_unique<QWidget>();
    auto* grid = new QGridLayout(sheet.get());
    grid->setContentsMargins(0, 0, 0, 0);
    int index = 0;
    // The order of the sheet is the order in which allColorRoles() lists the roles, filled row by
    // row. The grid needs no row count, since it grows as cells are added.
    for (const vevu::ColorRole role : vevu::allColorRoles()) {
        const int row = index / columns;
        // The factor of two leaves a cell for the name after each chip. Index 7 gives row 2 and
        // column 2, with its name in column 3.
        const int column = (index % columns) * 2;
        auto* chip = new vevu::ColorFill(role);
        // The fixed size keeps the grid from stretching the chip when the name beside it is wider
        // or taller.
        chip->setFixedSize(chipSize, chipSize);
        grid->addWidget(chip, row, column);
        // Names are drawn in the label role and not in the role they describe, so the name of a
        // pale colour such as white does not take on that colour.
        grid->addWidget(new vevu::TextLabel(roleName(role), vevu::TextStyle::footnote, vevu::ColorRole::label), row,
                        column + 1);
        ++index;
    }
    return sheet;
}

vevu::gallery::Samples colorSamples() { return {{"roles", colorSheet}}; }

// Registered as a static object. The single sample holds all roles, so a role added to
// allColorRoles() appears without a change to this list.
const vevu::gallery::Family family("Colors", colorSamples);

}  // namespace
