/*
 * Builds the gallery samples of the small list blocks: panels, empty lines and section headings.
 * The Family object at the end hands the gallery a function that returns sample names paired with
 * builders. Most builders make their blocks straight from literal text, while the "panel" one goes
 * through screenSample, which opens and seeds a sample vault and then passes its model to
 * commitments. Both routes end in column, which gives the blocks their common width and their
 * owner.
 */
#include <QVBoxLayout>
#include <QWidget>

#include <initializer_list>
#include <memory>
#include <optional>

#include "Vevu/gallery/screens/ScreenSample.hpp"
#include "Vevu/screens/common/EmptyLine.hpp"
#include "Vevu/screens/common/Panel.hpp"
#include "Vevu/screens/common/SectionHeading.hpp"
#include "gallery/Gallery.hpp"
#include "kit/TextLabel.hpp"

namespace {

using vevu::EmptyLine;
using vevu::Panel;
using vevu::SectionHeading;

// A column of the width a list screen has, holding the blocks.
std::unique_ptr<QWidget> column(std::initializer_list<QWidget*> blocks) {
    // Adding a block to the layout makes the holder its parent, so callers pass bare pointers and
    // the returned pointer frees the whole tree.
    auto holder = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(holder.get());
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(12);
    for (QWidget* block : blocks) layout->addWidget(block);
    // With 12 pixels of margin on either side, the 380 pixel width leaves 356 for a block, however
    // wide its text would like to be.
    holder->setFixedWidth(vevu::gallery::screenSampleWidth);
    return holder;
}

// The Today page's commitments panel over the sample vault's open todos.
std::unique_ptr<QWidget> commitments(vevu::AppModel& model) {
    auto* rows = new QWidget;
    auto* layout = new QVBoxLayout(rows);
    layout->setContentsMargins(0, 0, 0, 0);
    int open = 0;
    for (const vevu::Todo& todo : model.todos.get()) {
        if (todo.isAwait()) continue;
        ++open;
        layout->addWidget(new vevu::TextLabel(QString::fromStdString(todo.title), vevu::TextStyle::body));
    }
    return column({new Panel(QStringLiteral("Commitments"), QString::number(open) + QStringLiteral(" open"), rows)});
}

vevu::gallery::Samples listBlocksSamples() {
    return {
        {"panel",
         [] {
             return vevu::gallery::screenSample(
                 [](vevu::fixtures::VaultSeeder& seed) {
                     seed.todo("Send the invoice to Northwind", seed.nowMs());
                     seed.todo("Renew the passport before the trip in March, with photos and the old one");
                 },
                 commitments);
         }},
        {"panelNoMeta",
         [] {
             return column({new Panel(QStringLiteral("Worth remembering"), std::nullopt,
                                      new EmptyLine(QStringLiteral("Nothing to look back on yet.")))});
         }},
        {"emptyLineWraps",
         [] {
             return column({new EmptyLine(QStringLiteral(
                 "Nothing is waiting on anyone right now. When you ask someone for something, it shows up here "
                 "so you can check on it later without keeping it in your head."))});
         }},
        {"sectionHeadings",
         [] {
             return column({new SectionHeading(QStringLiteral("Open")),
                            new SectionHeading(QStringLiteral("Done"), QStringLiteral("12")),
                            new SectionHeading(QStringLiteral("Waiting on Mia Chen and the whole catering team"),
                                               QStringLiteral("3 active"))});
         }},
    };
}

// Its constructor runs at static initialization, too early for widgets, so it is given the
// function and not finished samples.
const vevu::gallery::Family family("ListBlocks", listBlocksSamples);

}  // namespace
