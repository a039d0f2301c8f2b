// Every icon at 16 pixels beside its name, and a few tinted beside text.
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>

#include <memory>
#include <utility>

#include "gallery/Gallery.hpp"
#include "kit/Colors.hpp"
#include "kit/Icons.hpp"
#include "kit/TextLabel.hpp"

namespace {

// Pairs of icon and name in a row, so the grid has twice as many columns.
constexpr int columns = 3;

// One icon in a colour role, in a square of the given side.
class IconTile : public QWidget {
public:
    // The name is taken by value and moved into the tile, so a temporary string costs no extra
    // copy. The fixed size stops layouts from stretching the square that the icon is drawn in.
    IconTile(QString name, vevu::ColorRole role, int side) : name_(std::move(name)), role_(role) {
        setFixedSize(side, side);
    }

protected:
    void paintEvent(QPaintEvent* /*event*/) override {
        QPainter painter(this);
        // The colour is looked up at each paint with the tile itself as context, not stored when
        // the tile is made. A repaint therefore asks again for the colour that applies then.
        vevu::drawIcon(painter, rect(), name_, vevu::roleColor(role_, *this));
    }

private:
    QString name_;
    vevu::ColorRole role_;
};

std::unique_ptr<QWidget> iconSheet() {
    auto sheet = std::make_unique<QWidget>();
    auto* grid = new QGridLayout(sheet.get());
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);
    // The list is fetched once and kept, so the tile and the label at one index are sure to name
    // the same icon.
    const QStringList names = vevu::iconNames();
    for (int index = 0; index < names.size(); ++index) {
        const int row = index / columns;
        // Index 4 lands in row 1 with its icon in column 2 and its name in column 3.
        const int column = (index % columns) * 2;
        grid->addWidget(new IconTile(names[index], vevu::ColorRole::primary, 16), row, column);
        auto* name = new vevu::TextLabel(names[index], vevu::TextStyle::caption, vevu::ColorRole::secondary);
        // Keeps a long name from wrapping and making its grid row higher than the others.
        name->setLineLimit(1);
        grid->addWidget(name, row, column + 1);
    }
    return sheet;
}

// Icons in the product's colours, on a line of text as labels place them.
std::unique_ptr<QWidget> tintedLine() {
    using vevu::ColorRole;
    const std::pair<const char*, ColorRole> icons[] = {
        {"lock.fill", ColorRole::forest},         {"tag", ColorRole::accentText},
        {"person.badge.plus", ColorRole::indigo}, {"bell", ColorRole::secondary},
        {"checklist", ColorRole::secondary},      {"xmark.circle.fill", ColorRole::tertiary},
        {"plus.circle.fill", ColorRole::accent},  {"brain", ColorRole::forest},
    };
    auto line = std::make_unique<QWidget>();
    auto* row = new QHBoxLayout(line.get());
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    // fromLatin1 suits these names because they are plain ASCII. The side of 13 is smaller than
    // the 16 of the full sheet.
    for (const auto& [name, role] : icons) row->addWidget(new IconTile(QString::fromLatin1(name), role, 13));
    row->addWidget(new vevu::TextLabel(QStringLiteral("Call Mia · 3 of 5"), vevu::TextStyle::body));
    return line;
}

// The first sample takes its icons from iconNames() and the second from a fixed list, so only the
// first grows when an icon is added.
vevu::gallery::Samples iconSamples() { return {{"all16", iconSheet}, {"tinted", tintedLine}}; }

const vevu::gallery::Family family("Icons", iconSamples);

}  // namespace
