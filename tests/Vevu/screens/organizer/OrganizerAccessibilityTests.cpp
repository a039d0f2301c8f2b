// The editor sheets for keyboard and assistive technology: every control is
// named, and Tab walks the sheet in the order it reads, entering each grid
// once.
#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "OrganizerFixture.hpp"
#include "Vevu/screens/organizer/BrainEditor.hpp"
#include "Vevu/screens/organizer/TagEditor.hpp"
#include "support/WidgetProbe.hpp"

namespace vevu {
namespace {

// Opens real editor sheets over the fixture's vault and checks what a keyboard or screen reader
// user meets. One test goes through the new, own and shared forms of both editors and reports
// interactive widgets without a name. The other two use tabWalk, which sends real Tab keys and
// collects the name at each stop. The brains and tags are seeded before their editors are made,
// because an editor is given only an id.
class OrganizerAccessibilityTest : public fixtures::OrganizerTest {
protected:
    // The names focus visits, Tab after Tab from the name field, until it
    // comes back there.
    std::vector<std::string> tabWalk(OrganizerSheet& sheet) {
        std::vector<std::string> names;
        QWidget* start = sheet.nameField();
        press(start, Qt::Key_Home);
        start->setFocus(Qt::OtherFocusReason);
        settle();
        // The limit ends the walk if focus never returns to the name field. The longest walk
        // expected here has eight stops, well below it.
        for (int step = 0; step < 20; ++step) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            settle();
            QWidget* focused = QApplication::focusWidget();
            // Leaving on null also protects the next step, which sends its key to whatever widget
            // has focus.
            if (focused == nullptr || focused == start) break;
            // The picker reads as its current entry, labelled "Nested under".
            const QString given = focused->accessibleName();
            names.push_back((given.isEmpty() ? readingOf(*focused).name : given).toStdString());
        }
        return names;
    }
};

TEST_F(OrganizerAccessibilityTest, EveryControlOfEveryFormIsNamed) {
    const Brain work = seedBrain("Work");
    Brain family = Brain::personal("brain-family", "Family", "#2A9D8F", std::nullopt, std::nullopt, now() - 10);
    // Set before seeding, so that the vault's copy is shared and the editor opens in its read-only
    // form.
    family.sharedId = "share-family";
    seedBrain(family);
    const Tag ideas = seedTag("ideas");
    seedTag(Tag{"tag-team", "team", std::nullopt, "share-team", now() - 10});

    std::vector<std::unique_ptr<OrganizerSheet>> sheets;
    sheets.push_back(std::make_unique<BrainEditor>(model(), NewBrain{}));
    sheets.push_back(std::make_unique<BrainEditor>(model(), work.id));
    sheets.push_back(std::make_unique<BrainEditor>(model(), family.id));
    sheets.push_back(std::make_unique<TagEditor>(model(), NewTag{}));
    sheets.push_back(std::make_unique<TagEditor>(model(), ideas.id));
    sheets.push_back(std::make_unique<TagEditor>(model(), std::string("tag-team")));
    for (std::unique_ptr<OrganizerSheet>& sheet : sheets) {
        open(sheet);
        for (QWidget* unnamed : fixtures::unnamedInteractiveWidgets(*sheet)) {
            // Records the failure without stopping, so one run lists the unnamed widgets of all
            // six sheets.
            ADD_FAILURE() << sheet->objectName().toStdString() << ": an unnamed " << unnamed->metaObject()->className();
        }
        sheet->close();
    }
}

TEST_F(OrganizerAccessibilityTest, TabFollowsTheBrainEditorsOrderAndEntersEachGridOnce) {
    const Brain work = seedBrain("Work");
    auto editor = std::make_unique<BrainEditor>(model(), work.id);
    open(editor);
    // The name field is the start and so is not listed. Each grid gives a single entry, its
    // current cell; if Tab stopped at every one of the 24 colours, the walk would reach its limit
    // before Save.
    EXPECT_EQ(tabWalk(*editor),
              (std::vector<std::string>{"Color 2 of 24", "No emoji", "Nested under", "Share on " + webHost(),
                                        "Make Default", "Remove Brain…", "Cancel", "Save"}));
}

TEST_F(OrganizerAccessibilityTest, TabFollowsTheTagEditorsOrder) {
    const Tag ideas = seedTag("ideas");
    auto editor = std::make_unique<TagEditor>(model(), ideas.id);
    open(editor);
    EXPECT_EQ(tabWalk(*editor), (std::vector<std::string>{"Nested under", "Remove Tag…", "Cancel", "Save"}));
}

}  // namespace
}  // namespace vevu
