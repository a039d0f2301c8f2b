// The row of waiting files: absent when there are none, one chip per file
// in order, sideways scrolling instead of a second line, and a removal that
// names only the file whose button was clicked.
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Vevu/composer/PendingChip.hpp"
#include "Vevu/composer/PendingStrip.hpp"
#include "kit/SymbolButton.hpp"
#include "support/WidgetProbe.hpp"
#include "support/WidgetTest.hpp"

namespace vevu {
namespace pending_strip_tests {

// Builds a file whose id and name are chosen by the caller, because the strip reports removals by
// id while the chips show the name. The ten bytes and the missing duration are the same for each
// file.
ComposerFile textFile(const std::string& id, const std::string& name) {
    return ComposerFile{id, name, "text/plain", std::vector<std::uint8_t>(10, 'a'), std::nullopt, std::nullopt};
}

// Ids and names count from 0, so textFiles(3) holds "pending-0" to "pending-2". Two calls give
// equal files under equal ids.
std::vector<ComposerFile> textFiles(int count) {
    std::vector<ComposerFile> files;
    for (int i = 0; i < count; ++i) {
        files.push_back(textFile("pending-" + std::to_string(i), "file " + std::to_string(i) + ".txt"));
    }
    return files;
}

// Reads the names from the chips rather than from the list passed in, so a comparison covers both
// which files have a chip and their order.
std::vector<std::string> namesOf(const PendingStrip& strip) {
    std::vector<std::string> names;
    for (const PendingChip* chip : strip.chips()) names.push_back(chip->file().filename);
    return names;
}

// A composer-like column: the strip between two rows.
struct Column {
    // The window is held by value and becomes the parent of the three widgets once they are in its
    // layout, so it deletes them when the column goes.
    QWidget window;
    QWidget* above = new QWidget;
    PendingStrip* strip;
    QWidget* below = new QWidget;
    explicit Column(PendingStrip::Remove onRemove) : strip(new PendingStrip(std::move(onRemove))) {
        auto* layout = new QVBoxLayout(&window);
        // With no margins and no spacing, the y of the lower row is just the sum of the heights
        // above it: 20 without the strip, 20 + 30 with it.
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        above->setFixedHeight(20);
        below->setFixedHeight(20);
        layout->addWidget(above);
        layout->addWidget(strip);
        layout->addWidget(below);
        // The stretch takes up what is left of the 200, so the rows stay packed at the top.
        layout->addStretch(1);
        window.resize(300, 200);
    }
};

using PendingStripTest = fixtures::WidgetTest;

TEST_F(PendingStripTest, NoFilesNoRow) {
    Column column([](const std::string&) {});
    ASSERT_TRUE(fixtures::showAndWait(column.window));
    EXPECT_FALSE(column.strip->isVisible());
    EXPECT_EQ(column.below->y(), 20);

    column.strip->setFiles(textFiles(1));
    // Layouts are redone through posted events, so the event loop has to run once before positions
    // are read.
    QTest::qWait(0);
    EXPECT_TRUE(column.strip->isVisible());
    EXPECT_EQ(column.below->y(), 20 + 30);

    column.strip->setFiles({});
    QTest::qWait(0);
    EXPECT_FALSE(column.strip->isVisible());
    // The lower row moves up only when the layout runs again, which may take more than the one
    // turn above.
    EXPECT_TRUE(QTest::qWaitFor([&] { return column.below->y() == 20; }));
}

TEST_F(PendingStripTest, ClickingARemoveButtonReportsOnlyThatFile) {
    std::vector<std::string> removed;
    Column column([&](const std::string& id) { removed.push_back(id); });
    column.strip->setFiles(textFiles(3));
    ASSERT_TRUE(fixtures::showAndWait(column.window));
    EXPECT_EQ(namesOf(*column.strip), (std::vector<std::string>{"file 0.txt", "file 1.txt", "file 2.txt"}));
    QWidget* button = fixtures::findByAccessibleName(column.window, "Remove file 1.txt");
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !removed.empty(); }));
    // One more turn gives a second report the chance to arrive, so the exact comparison below also
    // catches a click that is reported twice.
    QTest::qWait(0);
    EXPECT_EQ(removed, std::vector<std::string>{"pending-1"});
}

// The model's list after a removal: the chips of the files that stay are
// the same widgets, in the new order.
TEST_F(PendingStripTest, ChipsOfFilesThatStayAreKept) {
    PendingStrip strip([](const std::string&) {});
    auto files = textFiles(3);
    strip.setFiles(files);
    const auto before = strip.chips();
    files.erase(files.begin() + 1);
    // From 0, 1, 2 the removal leaves 0, 2 and the swap makes 2, 0. That is why the new first chip
    // must be the old third, and the new second the old first.
    std::swap(files[0], files[1]);
    strip.setFiles(files);
    const auto after = strip.chips();
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[0], before[2]);
    EXPECT_EQ(after[1], before[0]);
    EXPECT_EQ(namesOf(strip), (std::vector<std::string>{"file 2.txt", "file 0.txt"}));

    // A file changed under the same id (a transcript came) gets a new chip.
    files[1].transcript = "hello";
    strip.setFiles(files);
    // The change to one file must not disturb its neighbour: the first chip is still the same
    // widget.
    EXPECT_EQ(strip.chips()[0], before[2]);
    EXPECT_NE(strip.chips()[1], before[0]);
}

TEST_F(PendingStripTest, MoreChipsThanFitScrollSideways) {
    Column column([](const std::string&) {});
    column.strip->setFiles(textFiles(12));
    ASSERT_TRUE(fixtures::showAndWait(column.window));
    const auto chips = column.strip->chips();
    ASSERT_EQ(chips.size(), 12u);
    for (const PendingChip* chip : chips) EXPECT_EQ(chip->y(), chips.front()->y());
    // QRect::right() is the last column inside the chip, so + 1 is the first free one and 8 the
    // gap between chips.
    for (std::size_t i = 1; i < chips.size(); ++i) EXPECT_EQ(chips[i]->x(), chips[i - 1]->geometry().right() + 1 + 8);
    EXPECT_EQ(column.strip->height(), 30);
    QScrollBar* bar = column.strip->horizontalScrollBar();
    // A maximum above 0 means that the row is wider than the viewport and can scroll, even though
    // the bar itself stays hidden.
    EXPECT_GT(bar->maximum(), 0);
    EXPECT_FALSE(bar->isVisible());

    // The wheel moves the row sideways.
    const QPoint middle = column.strip->viewport()->rect().center();
    // A vertical turn of -120, one notch of an ordinary wheel towards the user. It goes to the
    // viewport, where a scroll area receives its wheel events, and sendEvent returns only after it
    // is handled, so the bar can be read right away.
    QWheelEvent wheel(middle, column.strip->viewport()->mapToGlobal(middle), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(column.strip->viewport(), &wheel);
    EXPECT_GT(bar->value(), 0);
}

}  // namespace pending_strip_tests
}  // namespace vevu
