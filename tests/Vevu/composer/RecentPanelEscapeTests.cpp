// The recent list inside the real capture panel: Escape on an open thought
// goes back to the list and the panel stays; the next Escape hides it.
#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

#include "RecentScreenFixture.hpp"
#include "Vevu/shell/PanelController.hpp"
#include "Vevu/shell/VevuPanel.hpp"

namespace vevu {
namespace recent_panel_escape_tests {

class RecentPanelEscapeTest : public fixtures::RecentScreenTest {
protected:
    void SetUp() override {
        RecentScreenTest::SetUp();
        PanelController::suppressedUntil.reset();
    }

    RecentHomeScreen* home = new RecentHomeScreen(*model, [this] { return CardMoment{now, calendar}; });
    std::unique_ptr<PanelController> controller = std::make_unique<PanelController>(
        *model, parts.rt.clock,
        PanelController::Options{
            .content = home, .cursor = [] { return QPoint(3, 597); }, .trayAvailable = [] { return false; }});
};

TEST_F(RecentPanelEscapeTest, EscapeOnAnOpenThoughtReturnsToTheListAndThePanelStays) {
    model->notes.set({thought("note-1", "First", nowAtStart), thought("note-2", "Second", nowAtStart - 1)});
    model->selectNote("note-2");
    controller->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller->panel().isActiveWindow(); }, 5000));
    settle();
    ASSERT_EQ(home->page(), RecentHomeScreen::Page::detail);
    home->detail().backButton().setFocus();

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    settle();
    EXPECT_TRUE(controller->panel().isVisible());
    EXPECT_EQ(model->selectedNoteId.get(), std::nullopt);
    EXPECT_EQ(home->page(), RecentHomeScreen::Page::list);
    EXPECT_EQ(PanelController::suppressedUntil, std::nullopt);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(controller->panel().isVisible());
}

}  // namespace recent_panel_escape_tests
}  // namespace vevu
