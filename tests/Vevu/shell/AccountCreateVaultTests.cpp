// The create-vault screen against the fake identity service: both texts go
// to the model as typed and its checks show on the messages line, the
// button while a vault is made, and the sync the screen runs when it
// appears without a known vault.
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Vevu/shell/account/AccountLine.hpp"
#include "Vevu/shell/account/CreateVaultScreen.hpp"
#include "Vevu/shell/account/Messages.hpp"
#include "Vevu/shell/account/SecretField.hpp"
#include "Vevu/shell/account/WideLabel.hpp"
#include "tests/Vevu/model/VaultKeysFixture.hpp"
#include "tests/Vevu/shell/AccountScreenFixture.hpp"

namespace vevu {
namespace account_create_vault_tests {

using fixtures::FakeSwitchPlan;

// The tests drive the screen with simulated keys and clicks and read the results from both the
// model and the widgets. Each starts signed in. Work begun by a click or by showing the screen
// runs asynchronously, so a test drains it or runs until a model flag changes before it checks
// anything. The in-between states are held open on purpose, by a gate on the key derivation or a
// delayed answer of the fake service.
class AccountCreateVaultTest : public fixtures::AccountScreenTest {
protected:
    void SetUp() override {
        AccountScreenTest::SetUp();
        startSignedIn();
    }

    // Key clicks add to the text already there, and the screen keeps rejected input, so both
    // fields are cleared first.
    static void fill(CreateVaultScreen& screen, const QString& passphrase, const QString& confirm) {
        screen.passphraseField().clear();
        screen.confirmField().clear();
        QTest::keyClicks(&screen.passphraseField(), passphrase);
        QTest::keyClicks(&screen.confirmField(), confirm);
    }
};

TEST_F(AccountCreateVaultTest, BothTextsGoAsTypedAndTheModelsCheckShows) {
    CreateVaultScreen screen(model());
    EXPECT_EQ(screen.accountLine().email().toStdString(), account().email);
    struct Case {
        QString passphrase;
        QString confirm;
        std::string shown;
    };
    // The first pair has 13 and 14 characters, both long enough, so only the difference can be
    // refused. "seven 7" has 7, one short of the minimum, and the empty pair matches, so its
    // length alone is refused.
    const std::vector<Case> cases = {
        // Untrimmed: a trailing space makes them differ.
        {QStringLiteral("long enough 1"), QStringLiteral("long enough 1 "), "Those passphrases do not match."},
        {QStringLiteral("seven 7"), QStringLiteral("seven 7"), "Use at least 8 characters for the vault passphrase."},
        {QString(), QString(), "Use at least 8 characters for the vault passphrase."},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.shown + " for \"" + entry.passphrase.toStdString() + "\"");
        // The last two cases expect the same text, so a message left from one would let the next
        // pass without any check having run.
        model().setErrorMessage(std::nullopt);
        fill(screen, entry.passphrase, entry.confirm);
        QTest::mouseClick(&screen.createButton(), Qt::LeftButton);
        drain();
        EXPECT_EQ(model().errorMessage.get(), entry.shown);
        EXPECT_EQ(screen.messages().shownTexts(), std::vector<QString>{QString::fromStdString(entry.shown)});
        EXPECT_FALSE(model().vaultExists.get());
        // The fields keep what was typed, to be corrected.
        EXPECT_EQ(screen.passphraseField().text(), entry.passphrase);
        EXPECT_EQ(screen.confirmField().text(), entry.confirm);
    }
    EXPECT_EQ(screen.passphraseField().echoMode(), QLineEdit::Password);
}

TEST_F(AccountCreateVaultTest, TheButtonReadsCreatingWhileTheVaultIsMade) {
    CreateVaultScreen screen(model());
    // The gate stops the first key derivation until it is released, which keeps the creating state
    // in place while the button is examined. The hook must be set before the click.
    fixtures::DerivationGate gate(1);
    model().beforeKeyDerivation = gate.hook();
    fill(screen, QStringLiteral("long enough 1"), QStringLiteral("long enough 1"));
    EXPECT_EQ(screen.createButton().title(), "Create vault");
    QTest::mouseClick(&screen.createButton(), Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return model().isProvisioning.get(); }));
    EXPECT_EQ(screen.createButton().title(), QStringLiteral("Creating\u2026"));
    EXPECT_FALSE(screen.createButton().isEnabled());

    gate.release();
    // Both flags must fall: isBusy on its own also disables the button, as the appearance test
    // shows.
    ASSERT_TRUE(runUntil([&] { return !model().isProvisioning.get() && !model().isBusy.get(); }));
    EXPECT_TRUE(model().vaultExists.get());
    EXPECT_TRUE(model().recoveryKit.get().has_value());
    EXPECT_EQ(screen.createButton().title(), "Create vault");
}

TEST_F(AccountCreateVaultTest, AppearingWithoutAKnownVaultSyncsOnceWithTheButtonDisabled) {
    CreateVaultScreen screen(model());
    // The delay of one second keeps the sync in flight long enough for the busy state to be seen.
    fake().addSwitch(FakeSwitchPlan("/v1/sync").method("GET").delay(1.0));
    // Requests are read from this mark on, so those made while signing in do not count.
    const std::uint64_t before = lastRequest();
    screen.show();
    ASSERT_TRUE(runUntil([&] { return model().isBusy.get(); }));
    // The title follows isProvisioning and not isBusy, so a sync disables the button without
    // claiming that a vault is being made.
    EXPECT_EQ(screen.createButton().title(), "Create vault");
    EXPECT_FALSE(screen.createButton().isEnabled());
    // The wait below looks into this optional, so it must hold a task first.
    ASSERT_TRUE(screen.appearanceSync().has_value());
    ASSERT_TRUE(runUntil([&] { return screen.appearanceSync()->done(); }));
    EXPECT_TRUE(screen.createButton().isEnabled());
    const std::vector<std::string> lines = requestLines(before);
    // The prefix also accepts a query string or a longer path after it.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [](const std::string& line) { return line.starts_with("GET /v1/sync"); }));

    // Going away cancels what is left of it.
    screen.hide();
    // The task had already finished here, so hiding the screen drops a completed one as well.
    EXPECT_FALSE(screen.appearanceSync().has_value());
}

TEST_F(AccountCreateVaultTest, AppearingWithAKnownVaultStartsNoSync) {
    // This is set before the screen is shown, since showing it is what decides about the sync.
    model().vaultExists.set(true);
    CreateVaultScreen screen(model());
    const std::uint64_t before = lastRequest();
    screen.show();
    // Pending work gets its turn first; otherwise a sync just started might not have sent its
    // request yet, and the empty list would prove nothing.
    drain();
    EXPECT_FALSE(screen.appearanceSync().has_value());
    EXPECT_TRUE(requestLines(before).empty());
    EXPECT_FALSE(model().isBusy.get());
}

}  // namespace account_create_vault_tests
}  // namespace vevu
