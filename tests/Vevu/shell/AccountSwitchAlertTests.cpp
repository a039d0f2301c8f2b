// The account gate's question before a sign-in replaces another account's
// data on this computer: its title and message, the destructive wording
// when the switch clears this computer's account and the plain "Sign in"
// otherwise, shown over whatever screen the gate shows; Cancel keeps the
// account held here.
#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/model/state/AccountSwitch.hpp"
#include "Vevu/shell/account/AccountGate.hpp"
#include "identity/VevuAccount.hpp"
#include "sync/SignOutCheck.hpp"
#include "tests/Vevu/shell/AccountScreenFixture.hpp"

namespace vevu {
namespace account_switch_alert_tests {

// Puts a gate over a signed-in model without a vault or key, so a screen covers it throughout and
// the question has to appear on top of that screen.
class AccountSwitchAlertTest : public fixtures::AccountScreenTest {
protected:
    void SetUp() override {
        fixtures::AccountScreenTest::SetUp();
        startSignedIn();
        // Moves the gate past the launch spinner to the screen of a signed-in account.
        model().bootstrapped.set(true);
        gate = std::make_unique<AccountGate>(model(), std::nullopt, [] { return new QWidget; });
        gate->resize(420, 480);
        gate->show();
    }
    // The gate was given the model by reference, so it goes before the base fixture takes its own
    // state down.
    void TearDown() override {
        gate.reset();
        fixtures::AccountScreenTest::TearDown();
    }

    // Puts a finished sign-in of another account straight into the model, in place of a real
    // sign-in. The gate reacts to that value alone, so the three arguments fully decide what the
    // question says.
    void proposeSwitch(bool clears, std::int64_t unsynced, bool link) {
        const fixtures::FakeAccountSession other = fake().createAccount("bo@example.test");
        LoginResponse result{crypto::SecretString(other.session), VevuAccount::fromJSON(other.account)};
        model().accountSwitch.set(AccountSwitch{std::move(result), unsynced, clears, link});
    }

    // Finds a button by its exact text, null if there is none, so a lookup also checks the
    // wording.
    [[nodiscard]] static QAbstractButton* buttonTitled(QMessageBox& alert, const QString& title) {
        for (QAbstractButton* button : alert.buttons())
            if (button->text() == title) return button;
        return nullptr;
    }

    std::unique_ptr<AccountGate> gate;
};

TEST_F(AccountSwitchAlertTest, ClearingTheAccountHereAsksWithTheDestructiveWordingElseThePlainSignIn) {
    struct Case {
        bool clears;
        std::int64_t unsynced;
        bool link;
        QString goOn;
        QMessageBox::ButtonRole role;
    };
    // The second case has nothing unsynced and still gets the destructive wording: `clears`
    // decides it, not the count.
    const Case cases[] = {
        {true, 2, false, QStringLiteral("Sign in as the other account anyway"), QMessageBox::DestructiveRole},
        {true, 0, true, QStringLiteral("Sign in as the other account anyway"), QMessageBox::DestructiveRole},
        {false, 0, true, QStringLiteral("Sign in"), QMessageBox::AcceptRole},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.goOn.toStdString());
        proposeSwitch(c.clears, c.unsynced, c.link);
        // Fetched anew in each round, because a new proposal replaces the question still open from
        // the round before.
        QMessageBox* alert = gate->switchAlert();
        ASSERT_NE(alert, nullptr);
        EXPECT_TRUE(alert->isVisible());
        EXPECT_EQ(alert->text(), QStringLiteral("Sign in as bo@example.test?"));
        // The expected message comes from the same function, so this checks that the gate passes
        // on the three values, not the wording itself.
        EXPECT_EQ(alert->informativeText().toStdString(), SignOutCheck::switchMessage(c.unsynced, c.clears, c.link));
        ASSERT_EQ(alert->buttons().size(), 2);
        QAbstractButton* goOn = buttonTitled(*alert, c.goOn);
        ASSERT_NE(goOn, nullptr);
        EXPECT_EQ(alert->buttonRole(goOn), c.role);
        EXPECT_NE(buttonTitled(*alert, QStringLiteral("Cancel")), nullptr);
    }
    // The question stands over the screen the gate shows.
    EXPECT_TRUE(gate->isCovering());
}

TEST_F(AccountSwitchAlertTest, CancelKeepsTheAccountHereAndClosesTheQuestion) {
    proposeSwitch(true, 1, false);
    QMessageBox* alert = gate->switchAlert();
    ASSERT_NE(alert, nullptr);
    buttonTitled(*alert, QStringLiteral("Cancel"))->click();
    // The click may return before the switch is settled, so both its end and the notice are waited
    // for.
    ASSERT_TRUE(runUntil([this] { return !model().accountSwitch->has_value() && model().notice->has_value(); }));
    drain();
    // Flushes deferred deletions, so the gate is checked after the closed box has gone.
    deleteClosedWidgets();
    EXPECT_EQ(gate->switchAlert(), nullptr);
    EXPECT_TRUE(model().signedIn.get());
    ASSERT_TRUE(model().account->has_value());
    EXPECT_EQ(model().account.get()->email, "ana@example.test");
    EXPECT_EQ(model().notice.get(), std::string(SignOutCheck::switchKeptNotice));
}

TEST_F(AccountSwitchAlertTest, ASecondSignInAsksAgainAndAnEndedSwitchTakesTheQuestionAway) {
    proposeSwitch(false, 0, true);
    QMessageBox* first = gate->switchAlert();
    // The same values again: a repeated sign-in counts as a new question even when nothing in it
    // differs.
    proposeSwitch(false, 0, true);
    EXPECT_NE(gate->switchAlert(), nullptr);
    // `first` is used only for its address, as the box it pointed to may be gone.
    EXPECT_NE(gate->switchAlert(), first);
    model().accountSwitch.set(std::nullopt);
    // The question is withdrawn within the change, with no turn of the event loop.
    EXPECT_EQ(gate->switchAlert(), nullptr);
}

}  // namespace account_switch_alert_tests
}  // namespace vevu
