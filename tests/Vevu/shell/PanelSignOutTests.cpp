// Signing out from the panel's menu against the fake identity service:
// nothing unsynced signs out without asking; one unsynced item asks in the
// singular, and Cancel keeps the account and clears the question.
#include <QAbstractButton>
#include <QAction>
#include <QMenu>
#include <QMessageBox>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/shell/panel/PanelMenu.hpp"
#include "sync/SignOutCheck.hpp"
#include "tests/Vevu/shell/AccountScreenFixture.hpp"

namespace vevu {
namespace panel_sign_out_tests {

// Triggers Sign out in the panel's menu on a signed-in model and follows both outcomes: an
// immediate sign-out, or a question that has to be answered first. The count of unsynced items
// decides which one happens, and a capture draft is enough to make it one. Signing out and raising
// the question both take turns of the loop, so the tests wait with runUntil() before looking at
// the result.
class PanelSignOutTest : public fixtures::AccountScreenTest {
protected:
    // The account is signed in before the menu is built on the model, so the menu starts from that
    // state.
    void SetUp() override {
        fixtures::AccountScreenTest::SetUp();
        startSignedIn();
        menu = std::make_unique<PanelMenu>(model());
    }
    void TearDown() override {
        menu.reset();
        fixtures::AccountScreenTest::TearDown();
    }

    // Refreshes first so that the items match the session; without a "Sign out" item nothing is
    // triggered.
    void chooseSignOut() {
        menu->refreshMenu();
        for (QAction* action : menu->moreMenu().actions()) {
            if (action->text() == QStringLiteral("Sign out")) action->trigger();
        }
    }
    [[nodiscard]] static QAbstractButton* buttonTitled(QMessageBox& alert, const QString& title) {
        for (QAbstractButton* button : alert.buttons())
            if (button->text() == title) return button;
        return nullptr;
    }

    std::unique_ptr<PanelMenu> menu;
};

TEST_F(PanelSignOutTest, NothingUnsyncedSignsOutWithoutAsking) {
    ASSERT_EQ(model().unsyncedItemCount(), 0);
    chooseSignOut();
    ASSERT_TRUE(runUntil([this] { return !model().signedIn.get(); }));
    EXPECT_EQ(menu->signOutConfirmation(), nullptr);
    EXPECT_EQ(menu->signOutUnsynced(), std::nullopt);
}

TEST_F(PanelSignOutTest, OneUnsyncedItemAsksInTheSingularAndCancelKeepsTheAccount) {
    // The draft exists on this device alone, which makes it the one unsynced item asserted next.
    model().setCaptureDraft("call Bo about the lease");
    ASSERT_EQ(model().unsyncedItemCount(), 1);
    chooseSignOut();
    ASSERT_TRUE(runUntil([this] { return menu->signOutConfirmation() != nullptr; }));
    // Use this reference only until a button is clicked: after Cancel the menu gives null for the
    // question.
    QMessageBox& alert = *menu->signOutConfirmation();
    EXPECT_EQ(menu->signOutUnsynced(), 1);
    EXPECT_EQ(alert.text(), QStringLiteral("Sign out anyway?"));
    EXPECT_EQ(alert.informativeText().toStdString(), SignOutCheck::discardMessage(1));
    EXPECT_TRUE(alert.informativeText().startsWith(QStringLiteral("1 change "))) << "the singular wording";
    ASSERT_NE(buttonTitled(alert, QStringLiteral("Sign out")), nullptr);

    buttonTitled(alert, QStringLiteral("Cancel"))->click();
    EXPECT_EQ(menu->signOutUnsynced(), std::nullopt);
    EXPECT_EQ(menu->signOutConfirmation(), nullptr);
    // Lets queued work run before the account is checked, so a sign-out that had started in spite
    // of Cancel would show.
    drain();
    EXPECT_TRUE(model().signedIn.get());
    EXPECT_EQ(model().captureDraft.get(), "call Bo about the lease");
}

TEST_F(PanelSignOutTest, ConfirmingSignsOutAnyway) {
    model().setCaptureDraft("call Bo");
    chooseSignOut();
    ASSERT_TRUE(runUntil([this] { return menu->signOutConfirmation() != nullptr; }));
    // This button belongs to the question and shares its title with the menu item that raised it.
    buttonTitled(*menu->signOutConfirmation(), QStringLiteral("Sign out"))->click();
    ASSERT_TRUE(runUntil([this] { return !model().signedIn.get(); }));
    EXPECT_EQ(menu->signOutUnsynced(), std::nullopt);
}

}  // namespace panel_sign_out_tests
}  // namespace vevu
