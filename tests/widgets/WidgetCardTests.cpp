// A placed card's chrome: a click anywhere (a corner, the "Open Vevu"
// label) opens the card's one link through the opener; a press and move
// beyond the drag distance moves the card, saves it there and opens
// nothing; the context menu adds the other widget or removes this one, from
// the mouse or the Menu key; to assistive technology the card is one button
// with its widget's name and description, whose press opens the link.
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WidgetHostFixture.hpp"
#include "support/WidgetProbe.hpp"
#include "widgets/VevuWidgetView.hpp"

namespace vevu {
namespace widget_card_tests {

using namespace widgets;
using fixtures::WidgetHostTest;

// Cards are placed the way a command line would place them, through the host's own argument
// handling, so every test also depends on that path.
class WidgetCardTest : public WidgetHostTest {
protected:
    // The host is made on the first call only, so a second call adds its card to the same host.
    // The newest card is the last in the list. The reference is good only as long as the host
    // keeps that card.
    WidgetCard& placed(const char* which) {
        if (!host) makeHost();
        host->handleArguments({"--add", which});
        WidgetCard& card = *host->cards().back();
        EXPECT_TRUE(fixtures::showAndWait(card));
        return card;
    }
    // Null means either that no item has this title or that the item has no submenu, so callers
    // assert before using the result.
    static QMenu* submenu(QMenu& menu, const QString& title) {
        for (QAction* action : menu.actions()) {
            if (action->text() == title) return action->menu();
        }
        return nullptr;
    }
    static QAction* action(QMenu& menu, const QString& title) {
        for (QAction* item : menu.actions()) {
            if (item->text() == title) return item;
        }
        return nullptr;
    }
};

TEST_F(WidgetCardTest, AClickAnywhereOpensTheSameOneLink) {
    WidgetCard& quick = placed("quick");
    const auto& view = dynamic_cast<const QuickVevuWidgetView&>(quick.view());
    // The label's rectangle is in the view's coordinates, while the clicks go to the card, so the
    // point has to be translated.
    const QPoint label = view.mapTo(&quick, view.lines().open.center().toPoint());
    // The spots are near two opposite corners, on the label, and at 172, 80, the middle of a 344
    // by 160 card.
    const std::vector<QPoint> spots = {{10, 10}, {quick.width() - 6, quick.height() - 6}, label, {172, 80}};
    const std::string placedBefore = fixtures::readText(placementPath);
    const QPoint before = quick.pos();
    for (const QPoint spot : spots) {
        QTest::mouseClick(&quick, Qt::LeftButton, {}, spot);
    }
    nextTurns();
    // Four clicks must give exactly four links: a click that opened twice would fail here just
    // like one that opened nothing.
    EXPECT_EQ(opened, std::vector<std::string>(spots.size(), "vevu://capture"));
    // With or without the app installed, the opener is all a click reaches.
    EXPECT_EQ(fixtures::readText(placementPath), placedBefore);
    EXPECT_EQ(quick.pos(), before) << "a click moves nothing";

    opened.clear();
    WidgetCard& voice = placed("voice");
    QTest::mouseClick(&voice, Qt::LeftButton, {}, {80, 80});
    // On a card of 160 by 160 this is close to the bottom left corner.
    QTest::mouseClick(&voice, Qt::LeftButton, {}, {3, 157});
    nextTurns();
    EXPECT_EQ(opened, (std::vector<std::string>{"vevu://voice", "vevu://voice"}));
}

TEST_F(WidgetCardTest, ADragMovesTheCardSavesItThereAndOpensNothing) {
    WidgetCard& card = placed("voice");
    const QPoint before = card.pos();
    const int drag = QApplication::startDragDistance();

    // A wobble within the drag distance is still a click.
    QTest::mousePress(&card, Qt::LeftButton, {}, {40, 40});
    // With a drag distance of 10, for instance, the pointer goes from 40 to 49, which is 9 pixels
    // and one short of a drag.
    QTest::mouseMove(&card, {40 + drag - 1, 40});
    QTest::mouseRelease(&card, Qt::LeftButton, {}, {40 + drag - 1, 40});
    nextTurns();
    EXPECT_EQ(opened.size(), 1U);
    EXPECT_EQ(card.pos(), before);

    opened.clear();
    QTest::mousePress(&card, Qt::LeftButton, {}, {40, 40});
    // The pointer goes to 70, 20 within the card. Once the card has followed by 30 and -20, that
    // same screen point is 40, 40 within it, which is why the release below uses the press
    // position.
    QTest::mouseMove(&card, {40 + 30, 40 - 20});
    // The card moved under the pointer: the release is where the press was.
    QTest::mouseRelease(&card, Qt::LeftButton, {}, {40, 40});
    nextTurns();
    EXPECT_TRUE(opened.empty()) << "a drag opens nothing";
    EXPECT_EQ(card.pos(), before + QPoint(30, -20));
    // Comparing the whole list also shows that the drag changed the card's entry and did not add a
    // second one.
    EXPECT_EQ(PlacementFile(placementPath).read().placements,
              (std::vector<WidgetPlacement>{{"VoiceVevuWidget", before.x() + 30, before.y() - 20}}));
}

TEST_F(WidgetCardTest, TheContextMenuAddsEitherWidgetAndRemovesThisOne) {
    WidgetCard& quick = placed("quick");
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, {20, 20}, quick.mapToGlobal(QPoint(20, 20)));
    // sendEvent delivers before it returns, so the menu can be fetched on the next line. That
    // works only while the card opens its menu without blocking; a menu run with exec() would hold
    // the test here.
    QApplication::sendEvent(&quick, &rightClick);
    QMenu* menu = quick.openMenu();
    ASSERT_NE(menu, nullptr);
    QMenu* add = submenu(*menu, QStringLiteral("Add Widget"));
    ASSERT_NE(add, nullptr);
    std::vector<QString> names;
    std::vector<QString> tips;
    for (QAction* item : add->actions()) {
        names.push_back(item->text());
        tips.push_back(item->toolTip());
    }
    EXPECT_EQ(names, (std::vector<QString>{"Quick Vevu", "Voice Vevu"}));
    EXPECT_EQ(tips, (std::vector<QString>{"Vevu a thought from the desktop.", "Vevu a voice thought."}));
    ASSERT_NE(action(*menu, QStringLiteral("Remove Widget")), nullptr);

    // Index 1 is "Voice Vevu", as the names checked above show. Triggering the action doesn't
    // close the menu, so that is done separately.
    add->actions()[1]->trigger();
    menu->close();
    nextTurns();
    ASSERT_EQ(host->cards().size(), 2U);
    EXPECT_EQ(host->cards()[1]->widget().kind, "VoiceVevuWidget");
    EXPECT_TRUE(opened.empty());
}

TEST_F(WidgetCardTest, TheMenuKeyReachesRemoveWidgetWhenTheCardHasTheKeyboard) {
    WidgetCard& quick = placed("quick");
    // A second card is there so that the kind left at the end tells which one was removed.
    placed("voice");
    // Showing the voice card can take the keyboard away, so the quick card is activated again and
    // the test waits until it has the focus.
    quick.activateWindow();
    quick.setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return quick.hasFocus(); }, 2000));
    QTest::keyClick(&quick, Qt::Key_Menu);
    QMenu* menu = quick.openMenu();
    ASSERT_NE(menu, nullptr);
    // The keys must not be sent before the menu is up. Going up from the top of a QMenu leads
    // round to its last item, so one key press is enough.
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }, 2000));
    // Down to "Remove Widget" (the last item) and Return, as a user would.
    QTest::keyClick(menu, Qt::Key_Up);
    QTest::keyClick(menu, Qt::Key_Return);
    nextTurns();
    // Objects given to deleteLater() go only when their DeferredDelete event is handled, and this
    // call forces that. The name quick may refer to a destroyed card from here on, so the checks
    // below ask the host instead.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(host->cards().size(), 1U);
    EXPECT_EQ(host->cards()[0]->widget().kind, "VoiceVevuWidget");
    EXPECT_EQ(PlacementFile(placementPath).read().placements.size(), 1U);
}

TEST_F(WidgetCardTest, ToAssistiveTechnologyEachCardIsOneButtonWhosePressOpensTheLink) {
    struct Case {
        const char* which;
        QString name;
        QString description;
        std::string link;
    };
    const std::vector<Case> cases = {
        {"quick", "Quick Vevu", "Vevu a thought from the desktop.", "vevu://capture"},
        {"voice", "Voice Vevu", "Vevu a voice thought.", "vevu://voice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.which);
        // Both cases share one host and one list of opened links, so the list is emptied before
        // each card.
        opened.clear();
        WidgetCard& card = placed(c.which);
        const fixtures::AccessibleReading reading = fixtures::readAccessible(card);
        EXPECT_EQ(reading.role, QAccessible::Button);
        EXPECT_EQ(reading.name, c.name);
        // Qt keeps ownership of this interface, so the test must not delete it.
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&card);
        ASSERT_NE(accessible, nullptr);
        EXPECT_EQ(accessible->text(QAccessible::Description), c.description);
        EXPECT_TRUE(fixtures::readAccessible(card.view()).state.invisible) << "the drawing is no element of its own";
        QAccessibleActionInterface* actions = accessible->actionInterface();
        ASSERT_NE(actions, nullptr);
        EXPECT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
        // The press goes through the accessibility interface with no mouse event, so it shows that
        // the link doesn't depend on the click handling.
        actions->doAction(QAccessibleActionInterface::pressAction());
        nextTurns();
        EXPECT_EQ(opened, std::vector<std::string>{c.link});
        EXPECT_TRUE(fixtures::unnamedInteractiveWidgets(card).empty());
    }
}

}  // namespace widget_card_tests
}  // namespace vevu
