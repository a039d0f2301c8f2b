// The account line and the account deletion against the fake identity
// service: the line hidden without an address, the button's enabling, the
// alert's text, cancel, the busy title, failures under the button, and a
// deletion that signs out.
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Vevu/shell/account/AccountLine.hpp"
#include "Vevu/shell/account/DeleteAccountButton.hpp"
#include "Vevu/shell/account/PanelButton.hpp"
#include "identity/AccountDeletion.hpp"
#include "kit/TextLabel.hpp"
#include "tests/Vevu/shell/AccountScreenFixture.hpp"

namespace vevu {
namespace account_deletion_tests {

using fixtures::FakeSwitchPlan;

// The tests put an account line or a delete button over a signed-in model and follow how the
// widgets react to it. A deletion goes from the click on the button through the alert to a
// request, with isDeletingAccount set while it is under way. The button's title and enabling
// follow that flag and signedIn, and a failure ends up in the label below. The requests the fake
// service received show whether the model really asked for a deletion.
class AccountDeletionTest : public fixtures::AccountScreenTest {
protected:
    void SetUp() override {
        AccountScreenTest::SetUp();
        startSignedIn();
    }

    // Opens the alert and presses the button of that title.
    static void answerAlert(DeleteAccountButton& view, const QString& title) {
        // The helper returns void because ASSERT_NE and FAIL leave a function with a plain return.
        QTest::mouseClick(&view.button(), Qt::LeftButton);
        QMessageBox* box = view.confirmation();
        ASSERT_NE(box, nullptr);
        for (QAbstractButton* button : box->buttons()) {
            if (button->text() == title) {
                button->click();
                // The closed box is deleted here, which is why confirmation() is null afterwards.
                // Neither the box nor its buttons may be touched after this, so the helper returns
                // at once.
                deleteClosedWidgets();
                return;
            }
        }
        FAIL() << "no button " << title.toStdString();
    }

    // Whole request lines are compared, over everything since the service started, so a repeated
    // attempt would count again.
    [[nodiscard]] std::size_t deletionRequests() const {
        const std::vector<std::string> lines = requestLines();
        return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), "POST /v1/me/delete"));
    }
};

TEST_F(AccountDeletionTest, TheAccountLineNamesTheAddressOnlyWhenThereIsOne) {
    QWidget screen;
    // Qt counts a widget without a parent as hidden until it is shown. As a child of the screen,
    // the line is hidden only when it hides itself, so isHidden() works though the screen is never
    // shown. The parent also deletes it.
    auto& line = *new AccountLine(model(), &screen);
    EXPECT_FALSE(line.isHidden());
    EXPECT_EQ(line.email().toStdString(), account().email);

    // Only the address is emptied in this copy, so an account that exists but has none is told
    // apart from no account at all, which follows below.
    VevuAccount blank = *model().account.get();
    blank.email.clear();
    model().account.set(blank);
    EXPECT_TRUE(line.isHidden());
    EXPECT_TRUE(line.email().isEmpty());

    model().account.set(std::nullopt);
    EXPECT_TRUE(line.isHidden());

    // Setting an address again after both hidden states shows that the line comes back and does
    // not keep its old text.
    VevuAccount other = blank;
    other.email = "lee@example.test";
    model().account.set(other);
    EXPECT_FALSE(line.isHidden());
    EXPECT_EQ(line.email(), QStringLiteral("lee@example.test"));
}

TEST_F(AccountDeletionTest, SignedOutTheButtonIsDisabledAndTheAlertSaysWhatHappens) {
    DeleteAccountButton view(model());
    EXPECT_TRUE(view.button().isEnabled());
    EXPECT_EQ(view.button().title(), "Delete account");
    // The view already exists, so the button has to follow the change of the model by itself.
    model().signedIn.set(false);
    EXPECT_FALSE(view.button().isEnabled());
    EXPECT_EQ(DeleteAccountButton::confirmMessage().toStdString(),
              AccountDeletion::websiteConfirmBody() +
                  " This computer forgets the vault only after Vevu accepts the deletion.");
}

TEST_F(AccountDeletionTest, CancellingTheAlertChangesNothing) {
    DeleteAccountButton view(model());
    answerAlert(view, QStringLiteral("Cancel"));
    drain();
    EXPECT_EQ(view.confirmation(), nullptr);
    EXPECT_EQ(deletionRequests(), 0u);
    EXPECT_TRUE(model().signedIn.get());
    EXPECT_FALSE(model().isDeletingAccount.get());
    EXPECT_TRUE(view.errorLabel().isHidden());
}

TEST_F(AccountDeletionTest, WhileDeletingTheButtonWaitsAndAFailureShowsBelowIt) {
    struct Case {
        const char* name;
        FakeSwitchPlan failure;
        std::string shown;
    };
    // In the first case the error text of the body is shown although the status is 500. A dropped
    // connection brings no body, so the general text appears; its count of 3 covers repeated
    // attempts. The delay of half a second leaves time to see the busy title.
    const std::vector<Case> cases = {
        {"the service's own text",
         FakeSwitchPlan("/v1/me/delete").delay(0.5).status(500).body(R"({"error":"Cancel the subscription first."})"),
         "Cancel the subscription first."},
        {"a dropped connection", FakeSwitchPlan("/v1/me/delete").count(3).delay(0.5).dropBefore(),
         "Could not delete the account."},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        // Drops left over from one case would otherwise answer the requests of another.
        fake().clearSwitches();
        fake().addSwitch(entry.failure);
        // A new view for each case starts with a hidden error label, so the check during the wait
        // cannot meet an older failure.
        DeleteAccountButton view(model());
        answerAlert(view, QStringLiteral("Delete account"));
        ASSERT_TRUE(runUntil([&] { return model().isDeletingAccount.get(); }));
        EXPECT_EQ(view.button().title(), QStringLiteral("Deleting\u2026"));
        EXPECT_FALSE(view.button().isEnabled());
        EXPECT_TRUE(view.errorLabel().isHidden());

        ASSERT_TRUE(runUntil([&] { return !model().isDeletingAccount.get(); }));
        EXPECT_EQ(view.button().title(), "Delete account");
        EXPECT_TRUE(view.button().isEnabled());
        EXPECT_FALSE(view.errorLabel().isHidden());
        EXPECT_EQ(view.errorLabel().text().toStdString(), entry.shown);
        EXPECT_EQ(view.errorLabel().colorRole(), ColorRole::accentText);
        // A failed deletion must not sign out, or the user could not try again from here.
        EXPECT_TRUE(model().signedIn.get());
    }
}

TEST_F(AccountDeletionTest, AnAcceptedDeletionSignsOut) {
    DeleteAccountButton view(model());
    answerAlert(view, QStringLiteral("Delete account"));
    ASSERT_TRUE(runUntil([&] { return !model().signedIn.get(); }));
    // Signing out and the end of the deletion are separate changes of the model, so the checks
    // below wait for both.
    ASSERT_TRUE(runUntil([&] { return !model().isDeletingAccount.get(); }));
    EXPECT_EQ(deletionRequests(), 1u);
    EXPECT_EQ(model().notice.get(), std::string(AccountDeletion::finishedMessage));
    // The deletion is over, but the button stays disabled because nobody is signed in.
    EXPECT_FALSE(view.button().isEnabled());
}

}  // namespace account_deletion_tests
}  // namespace vevu
