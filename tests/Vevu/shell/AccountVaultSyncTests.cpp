// The vault loading and sync screens against the fake identity service: the
// retry's title and enabling whatever made the model busy, a failed retry
// on the messages line, and a loading screen with nothing to act on.
#include <QAbstractButton>
#include <QLineEdit>
#include <QProgressBar>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Vevu/shell/account/AccountLine.hpp"
#include "Vevu/shell/account/Messages.hpp"
#include "Vevu/shell/account/VaultLoadingScreen.hpp"
#include "Vevu/shell/account/VaultSyncScreen.hpp"
#include "Vevu/shell/account/WideLabel.hpp"
#include "tests/Vevu/shell/AccountScreenFixture.hpp"

namespace vevu {
namespace account_vault_sync_tests {

using fixtures::FakeSwitchPlan;

class AccountVaultSyncTest : public fixtures::AccountScreenTest {
protected:
    void SetUp() override {
        AccountScreenTest::SetUp();
        startSignedIn();
        model().vaultSyncFailed.set(true);
    }
};

TEST_F(AccountVaultSyncTest, TheRetryReadsLoadingAndWaitsWheneverTheModelIsBusy) {
    VaultSyncScreen screen(model());
    EXPECT_EQ(screen.retryButton().title(), "Try loading the vault again");
    EXPECT_TRUE(screen.retryButton().isEnabled());
    // Busy for another reason than the retry.
    model().isBusy.set(true);
    EXPECT_EQ(screen.retryButton().title(), QStringLiteral("Loading vault\u2026"));
    EXPECT_FALSE(screen.retryButton().isEnabled());
    model().isBusy.set(false);
    EXPECT_EQ(screen.retryButton().title(), "Try loading the vault again");
    EXPECT_TRUE(screen.retryButton().isEnabled());
}

TEST_F(AccountVaultSyncTest, AFailedRetryShowsWhyAndEnablesTheButtonAgain) {
    VaultSyncScreen screen(model());
    EXPECT_EQ(screen.accountLine().email().toStdString(), account().email);
    fake().addSwitch(FakeSwitchPlan("/v1/sync").method("GET").count(100).delay(0.5).status(503));
    QTest::mouseClick(&screen.retryButton(), Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return model().isBusy.get(); }));
    EXPECT_FALSE(screen.retryButton().isEnabled());
    EXPECT_EQ(screen.retryButton().title(), QStringLiteral("Loading vault\u2026"));

    ASSERT_TRUE(runUntil([&] { return !model().isBusy.get(); }));
    EXPECT_TRUE(screen.retryButton().isEnabled());
    // The model's own sentence for the failure, where the user looks.
    ASSERT_TRUE(model().errorMessage.get().has_value());
    EXPECT_EQ(screen.messages().shownTexts(),
              std::vector<QString>{QString::fromStdString(*model().errorMessage.get())});
    EXPECT_TRUE(model().vaultSyncFailed.get());
}

TEST_F(AccountVaultSyncTest, TheLoadingScreenHasNothingToActOn) {
    VaultLoadingScreen screen(model());
    EXPECT_TRUE(screen.findChildren<QAbstractButton*>().isEmpty());
    EXPECT_TRUE(screen.findChildren<QLineEdit*>().isEmpty());
    EXPECT_EQ(screen.progress().minimum(), 0);
    EXPECT_EQ(screen.progress().maximum(), 0);
    EXPECT_EQ(screen.accountLine().email().toStdString(), account().email);
}

}  // namespace account_vault_sync_tests
}  // namespace vevu
