// The panel controller driven through real widgets on the offscreen
// platform: showing, hiding and toggling, the suppression window on the
// injected clock, Escape anywhere in the app, the hide on a loss of
// activation (with the held panel, the pointer over the panel and the tray
// click that follows such a hide), the highlight on later turns, and the
// tray item that counts as hidden while no tray host shows it.
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Vevu/shell/ActivationPolicy.hpp"
#include "Vevu/shell/PanelController.hpp"
#include "Vevu/shell/VevuPanel.hpp"
#include "support/AppModelFixture.hpp"
#include "support/WidgetTest.hpp"

namespace vevu {
namespace panel_controller_tests {

// A text field that keeps the keys it was given.
class RecordingField : public QLineEdit {
public:
    std::vector<int> keys;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        keys.push_back(event->key());
        QLineEdit::keyPressEvent(event);
    }
};

// Stands in for the panel root: a page with the capture field.
struct CaptureContent {
    QWidget* page = new QWidget;
    RecordingField* field = new RecordingField;
    CaptureContent() { (new QVBoxLayout(page))->addWidget(field); }
};

// Another window of the app (the main window, say), with a field of its own.
struct OtherWindow {
    QWidget window;
    RecordingField* field = new RecordingField;
    OtherWindow() {
        (new QVBoxLayout(&window))->addWidget(field);
        window.resize(300, 200);
    }
    void activate() {
        window.show();
        window.activateWindow();
        field->setFocus();
    }
};

class PanelControllerTest : public fixtures::WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        PanelController::suppressedUntil.reset();
    }

    [[nodiscard]] PanelController::Options options() {
        return {.content = content.page,
                .cursor = [this] { return pointer; },
                .trayAvailable = [this] { return trayHostRuns; }};
    }
    [[nodiscard]] double now() const { return parts.rt.clock.nowMillis(); }
    [[nodiscard]] VevuPanel& panel() { return controller->panel(); }
    // Runs the event loop until the condition holds, at most a few seconds.
    static bool eventually(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, 5000); }
    // Runs the event loop for a while: for what must not happen.
    static void aWhile() { QTest::qWait(100); }

    void showAndSettle() {
        controller->show();
        ASSERT_TRUE(eventually([&] { return panel().isActiveWindow() && content.field->hasFocus(); }));
    }

    fixtures::AppModelParts parts;
    std::unique_ptr<AppModel> model = parts.makeModel();
    CaptureContent content;
    QPoint pointer{3, 597};  // a corner of the offscreen screen, off the panel
    bool trayHostRuns = false;
    std::unique_ptr<PanelController> controller = std::make_unique<PanelController>(*model, parts.rt.clock, options());
};

TEST_F(PanelControllerTest, TheControllerMakesTheOneHiddenPanelAndHoldsItWeaklyAsTheCurrentOne) {
    EXPECT_EQ(VevuPanel::current.data(), &panel());
    EXPECT_FALSE(panel().isVisible());
    EXPECT_EQ(panel().content(), content.page);
    EXPECT_EQ(content.page->size(), QSize(420, 560));
    EXPECT_EQ(controller->statusItem().toolTip(), "Vevu (Ctrl+Alt+Space)");
    EXPECT_EQ(PanelController::suppressedUntil, std::nullopt);
    controller.reset();
    EXPECT_TRUE(VevuPanel::current.isNull());
}

TEST_F(PanelControllerTest, ShowPlacesFocusesAndLightsThePanelWithoutTurningTheAppRegular) {
    controller->show();
    EXPECT_FALSE(controller->isHighlighted()) << "the highlight follows on a later turn";
    EXPECT_TRUE(eventually([&] { return panel().isActiveWindow() && content.field->hasFocus(); }));
    // No usable tray button offscreen: centred at the top of the 800 x 600 screen.
    EXPECT_EQ(panel().contentFrame(), QRect(190, 8, 420, 560));
    EXPECT_TRUE(eventually([&] { return controller->isHighlighted(); }));
    EXPECT_EQ(AppActivation::policy, ActivationPolicy::accessory);
}

TEST_F(PanelControllerTest, HideOpensTheSuppressionWindowAndClearsTheHighlight) {
    showAndSettle();
    ASSERT_TRUE(eventually([&] { return controller->isHighlighted(); }));
    parts.rt.clock.advance(3);
    controller->hide();
    EXPECT_FALSE(panel().isVisible());
    EXPECT_EQ(PanelController::suppressedUntil, now() + 500);
    EXPECT_TRUE(eventually([&] { return !controller->isHighlighted(); }));
    // Only automatic shows wait for the window: a toggle shows the panel at once.
    parts.rt.clock.advance(0.1);
    controller->toggle();
    EXPECT_TRUE(panel().isVisible());
    controller->toggle();
    EXPECT_FALSE(panel().isVisible());
}

TEST_F(PanelControllerTest, ShowHideShowInOneTurnEndsShownFocusedAndLit) {
    controller->show();
    controller->hide();
    controller->show();
    EXPECT_TRUE(
        eventually([&] { return panel().isVisible() && content.field->hasFocus() && controller->isHighlighted(); }));
    aWhile();
    EXPECT_TRUE(panel().isVisible());
    EXPECT_TRUE(controller->isHighlighted());
}

TEST_F(PanelControllerTest, ACloseRequestHidesThePanelWithoutDeletingIt) {
    showAndSettle();
    ASSERT_TRUE(eventually([&] { return controller->isHighlighted(); }));
    panel().close();
    EXPECT_FALSE(panel().isVisible());
    EXPECT_FALSE(VevuPanel::current.isNull());
    EXPECT_TRUE(eventually([&] { return !controller->isHighlighted(); }));
}

TEST_F(PanelControllerTest, EscapeHidesTheShownPanelAndIsConsumed) {
    showAndSettle();
    QTest::keyClick(content.field, Qt::Key_Escape);
    EXPECT_FALSE(panel().isVisible());
    EXPECT_EQ(content.field->keys, std::vector<int>{});
    EXPECT_EQ(PanelController::suppressedUntil, now() + 500);
}

TEST_F(PanelControllerTest, EscapeWithTheMentionMenuOpenClosesOnlyTheMenu) {
    showAndSettle();
    model->captureDraft.set("call #pro");
    model->captureCursor.set(9);
    ASSERT_TRUE(model->showsMentionMenu());

    QTest::keyClick(content.field, Qt::Key_Escape);
    EXPECT_TRUE(panel().isVisible());
    EXPECT_FALSE(model->showsMentionMenu());
    EXPECT_EQ(model->composerMenuDismissed.get(), "#:5:pro");
    EXPECT_EQ(content.field->keys, std::vector<int>{}) << "consumed";
    EXPECT_EQ(PanelController::suppressedUntil, std::nullopt);

    QTest::keyClick(content.field, Qt::Key_Escape);
    EXPECT_FALSE(panel().isVisible());
}

TEST_F(PanelControllerTest, EscapeWhileHeldOrHiddenReachesTheFocusedControl) {
    showAndSettle();
    model->holdsPanel.set(true);
    QTest::keyClick(content.field, Qt::Key_Escape);
    EXPECT_TRUE(panel().isVisible());
    EXPECT_EQ(content.field->keys, std::vector<int>{Qt::Key_Escape});

    model->holdsPanel.set(false);
    controller->hide();
    OtherWindow other;
    other.activate();
    QTest::keyClick(other.field, Qt::Key_Escape);
    EXPECT_EQ(other.field->keys, std::vector<int>{Qt::Key_Escape});
}

TEST_F(PanelControllerTest, EscapeInAnotherWindowOfTheAppHidesTheShownPanel) {
    controller->show();
    OtherWindow other;
    other.field->setFocus();
    QTest::keyClick(other.field, Qt::Key_Escape);
    EXPECT_FALSE(panel().isVisible());
    EXPECT_EQ(other.field->keys, std::vector<int>{});
}

TEST_F(PanelControllerTest, OtherKeysAreNeverConsumed) {
    showAndSettle();
    for (const Qt::Key key : {Qt::Key_A, Qt::Key_Return, Qt::Key_Tab, Qt::Key_Space, Qt::Key_Backspace}) {
        content.field->keys.clear();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        EXPECT_FALSE(controller->handleKeyDown(press)) << key;
    }
    QTest::keyClicks(content.field, "ab");
    EXPECT_EQ(content.field->text(), "ab");
    EXPECT_TRUE(panel().isVisible());
}

TEST_F(PanelControllerTest, LosingTheActivationHidesThePanelOnALaterTurn) {
    showAndSettle();
    OtherWindow other;
    other.activate();
    EXPECT_TRUE(eventually([&] { return !panel().isVisible(); }));
    EXPECT_EQ(PanelController::suppressedUntil, now() + 500);
}

TEST_F(PanelControllerTest, AHeldPanelOrThePointerOverItKeepsThePanelWhenTheActivationGoes) {
    showAndSettle();
    OtherWindow other;

    model->holdsPanel.set(true);
    other.activate();
    aWhile();
    EXPECT_TRUE(panel().isVisible());

    model->holdsPanel.set(false);
    showAndSettle();
    pointer = panel().contentFrame().center();
    other.activate();
    aWhile();
    EXPECT_TRUE(panel().isVisible());
    EXPECT_EQ(PanelController::suppressedUntil, std::nullopt);
}

TEST_F(PanelControllerTest, ATrayClickRightAfterADeactivationHideIsThatHide) {
    showAndSettle();
    OtherWindow other;
    other.activate();
    ASSERT_TRUE(eventually([&] { return !panel().isVisible(); }));

    // The click that took the activation away reaches the tray next.
    parts.rt.clock.advance(0.25);
    controller->statusItemClicked();
    EXPECT_FALSE(panel().isVisible());
    // The next click is a click of its own.
    controller->statusItemClicked();
    EXPECT_TRUE(panel().isVisible());

    ASSERT_TRUE(eventually([&] { return panel().isActiveWindow(); }));
    other.activate();
    ASSERT_TRUE(eventually([&] { return !panel().isVisible(); }));
    parts.rt.clock.advance(0.35);
    controller->statusItemClicked();
    EXPECT_TRUE(panel().isVisible()) << "past the grace a click toggles";
}

TEST_F(PanelControllerTest, TheTrayItemCountsAsHiddenWhileNoTrayHostShowsIt) {
    controller->statusItem().show();
    EXPECT_FALSE(controller->statusItemCountsAsShown());
    EXPECT_FALSE(controller->desktop().trayShown);
    // A tray host that appears later counts at once.
    trayHostRuns = true;
    EXPECT_TRUE(controller->statusItemCountsAsShown());
    controller->statusItem().hide();
    EXPECT_FALSE(controller->statusItemCountsAsShown());
}

TEST(PanelControllerTray, OnAPlatformWithoutATrayTheShownItemCountsAsHidden) {
    fixtures::AppModelParts parts;
    const std::unique_ptr<AppModel> model = parts.makeModel();
    PanelController controller(*model, parts.rt.clock);
    controller.statusItem().show();
    EXPECT_FALSE(QSystemTrayIcon::isSystemTrayAvailable());
    EXPECT_FALSE(controller.statusItemCountsAsShown());
}

TEST_F(PanelControllerTest, DeferredStepsOfAControllerThatIsGoneDoNothing) {
    controller->show();
    controller->refreshHighlight(true);
    controller->hide();
    controller.reset();
    aWhile();
    EXPECT_TRUE(VevuPanel::current.isNull());
}

}  // namespace panel_controller_tests
}  // namespace vevu
