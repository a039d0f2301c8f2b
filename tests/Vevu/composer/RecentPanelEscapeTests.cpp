// The recent list inside the real capture panel, under a capture field as
// on the panel's main screen: Escape on an open thought goes back to the
// list and the panel stays, wherever the focus is in the panel; the next
// Escape hides the panel.
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "RecentScreenFixture.hpp"
#include "Vevu/composer/ThoughtDetail.hpp"
#include "Vevu/shell/PanelController.hpp"
#include "Vevu/shell/VevuPanel.hpp"
#include "kit/IconTextButton.hpp"

namespace vevu {
namespace recent_panel_escape_tests {

// The panel's main screen: a capture field over the recent list.
struct MainScreen {
    QWidget* page = new QWidget;
    QLineEdit* field = new QLineEdit;
    RecentHomeScreen* home;
    MainScreen(AppModel& model, CardClock clock) : home(new RecentHomeScreen(model, std::move(clock))) {
        auto* column = new QVBoxLayout(page);
        column->addWidget(field);
        column->addWidget(home, 1);
    }
};

class RecentPanelEscapeTest : public fixtures::RecentScreenTest {
protected:
    void SetUp() override {
        RecentScreenTest::SetUp();
        PanelController::suppressedUntil.reset();
    }

    MainScreen content{*model, [this] { return CardMoment{now, calendar}; }};
    std::unique_ptr<PanelController> controller = std::make_unique<PanelController>(
        *model, parts.rt.clock,
        PanelController::Options{
            .content = content.page, .cursor = [] { return QPoint(3, 597); }, .trayAvailable = [] { return false; }});
};

TEST_F(RecentPanelEscapeTest, EscapeOnAnOpenThoughtReturnsToTheListAndThePanelStays) {
    model->notes.set({thought("note-1", "First", nowAtStart), thought("note-2", "Second", nowAtStart - 1)});
    controller->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller->panel().isActiveWindow(); }, 5000));

    // The focus in the capture field, and on the page's own back button.
    for (const bool onThePage : {false, true}) {
        model->selectNote("note-2");
        settle();
        ASSERT_EQ(content.home->page(), RecentHomeScreen::Page::detail);
        QWidget* focused = content.field;
        if (onThePage) focused = &content.home->detail().backButton();
        focused->setFocus();
        content.field->clear();

        QTest::keyClick(focused, Qt::Key_Escape);
        settle();
        EXPECT_TRUE(controller->panel().isVisible()) << onThePage;
        EXPECT_EQ(model->selectedNoteId.get(), std::nullopt) << onThePage;
        EXPECT_EQ(content.home->page(), RecentHomeScreen::Page::list) << onThePage;
        EXPECT_EQ(PanelController::suppressedUntil, std::nullopt) << onThePage;
    }

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(controller->panel().isVisible());
}

}  // namespace recent_panel_escape_tests
}  // namespace vevu
