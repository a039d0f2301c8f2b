// The unlock screen over a locked model of the fake identity service's
// account, whose vault has real keys: the two modes keep both texts, the go
// button and Return refuse an empty text or a busy model, the waiting
// notice, and the unlocks themselves with their failures on the messages
// line.
#include <QAbstractButton>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/shell/account/DeleteAccountButton.hpp"
#include "Vevu/shell/account/MessageRow.hpp"
#include "Vevu/shell/account/Messages.hpp"
#include "Vevu/shell/account/PanelButton.hpp"
#include "Vevu/shell/account/SecretField.hpp"
#include "Vevu/shell/account/UnlockScreen.hpp"
#include "kit/LockArt.hpp"
#include "kit/TextLabel.hpp"
#include "tests/Vevu/model/VaultKeysFixture.hpp"

namespace vevu {
namespace account_unlock_tests {

using fixtures::SyncedDevice;

// Each test gets a fresh screen over its own locked device. The wrong and right secrets typed here
// go through the model's real unlock, so a test ends an attempt with unlockEnded() before it reads
// the outcome.
class AccountUnlockTest : public fixtures::VaultKeysTest {
protected:
    void SetUp() override {
        fixtures::VaultKeysTest::SetUp();
        storeSnapshot(knownVaultSnapshot({"note-1"}));
        device = lockedDevice();
        screen = std::make_unique<UnlockScreen>(*device.model);
        screen->resize(420, 480);
        // Qt reports isVisible() as false for children of a window that was never shown, so the
        // visibility checks below depend on this call.
        screen->show();
    }
    void TearDown() override {
        screen.reset();
        fixtures::VaultKeysTest::TearDown();
    }

    [[nodiscard]] AppModel& model() const { return *device.model; }
    // The key goes to whichever field the screen names as active, so the same helper submits in
    // both modes.
    void pressReturn() { QTest::keyClick(&screen->activeField(), Qt::Key_Return); }
    void clickGo() { QTest::mouseClick(&screen->goButton(), Qt::LeftButton); }
    // Runs the model until the unlock it started has ended.
    bool unlockEnded() {
        // Two waits in order: first for an outcome, an error or a key, then for the busy flag to
        // drop. Waiting for idle alone could succeed before the unlock had begun. An error left
        // from an earlier attempt would satisfy the first wait at once, so clear it before
        // submitting again.
        return pumpUntil(device, [this] { return model().errorMessage->has_value() || model().dek->has_value(); }) &&
               pumpUntil(device, [this] { return !model().isBusy.get(); });
    }

    // Declared before the screen, which was built on this device's model: members are destroyed in
    // reverse order, so the screen goes first.
    SyncedDevice device;
    std::unique_ptr<UnlockScreen> screen;
};

// Every text the screen shows, buttons included.
std::vector<QString> shownTexts(const QWidget& root) {
    std::vector<QString> texts;
    for (const QWidget* child : root.findChildren<QWidget*>()) {
        // Visibility is asked relative to the root, so the widgets of a hidden mode are skipped
        // whether or not the root itself is on screen.
        if (!child->isVisibleTo(&root)) continue;
        if (const auto* label = dynamic_cast<const TextLabel*>(child)) texts.push_back(label->text());
        if (const auto* button = dynamic_cast<const PanelButton*>(child)) texts.push_back(button->title());
    }
    return texts;
}

// Matches a whole text, not a part of one: looking for "or" finds only a label that reads exactly
// that, not a sentence containing it.
bool holds(const std::vector<QString>& texts, const QString& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

TEST_F(AccountUnlockTest, ShowsThePassphraseRowTheWayBackAndNoQuickUnlock) {
    const std::vector<QString> texts = shownTexts(*screen);
    EXPECT_TRUE(holds(texts, QStringLiteral("Vevu is locked")));
    EXPECT_TRUE(holds(texts, QStringLiteral("I have a recovery kit")));
    EXPECT_TRUE(holds(texts, UnlockScreen::passphraseHintText(model().identity->endpoints().webOrigin.host())));
    EXPECT_TRUE(holds(texts, QStringLiteral("Delete account")));
    EXPECT_FALSE(holds(texts, QStringLiteral("or")));
    // Here a substring is enough to fail, so the words may not turn up inside a longer label or
    // button title either.
    for (const QString& text : texts) EXPECT_FALSE(text.contains(QStringLiteral("Touch ID"))) << text.toStdString();
    EXPECT_TRUE(screen->passphraseField().isVisible());
    EXPECT_EQ(screen->passphraseField().echoMode(), QLineEdit::Password);
    EXPECT_EQ(screen->passphraseField().placeholderText(), QStringLiteral("Vault passphrase"));
    EXPECT_FALSE(screen->recoveryField().isVisible());
    EXPECT_EQ(screen->goButton().accessibleName(), QStringLiteral("Unlock"));
    EXPECT_FALSE(screen->lockArt().opening());
}

TEST_F(AccountUnlockTest, SwitchingModesKeepsWhatWasTypedInEach) {
    QTest::keyClicks(&screen->passphraseField(), QStringLiteral("half a passphrase"));
    QTest::mouseClick(&screen->modeButton(), Qt::LeftButton);
    EXPECT_TRUE(screen->recoveryMode());
    EXPECT_TRUE(screen->recoveryField().isVisible());
    EXPECT_FALSE(screen->passphraseField().isVisible());
    EXPECT_EQ(screen->recoveryField().echoMode(), QLineEdit::Normal);
    EXPECT_EQ(screen->recoveryField().placeholderText(), QStringLiteral("Recovery code"));
    EXPECT_EQ(screen->modeButton().title(), QStringLiteral("Use the vault passphrase"));
    EXPECT_EQ(screen->goButton().accessibleName(), QStringLiteral("Unlock with recovery kit"));
    // The passphrase typed above is still there, so a disabled button shows that only the current
    // mode's field counts.
    EXPECT_FALSE(screen->goButton().isEnabled()) << "the recovery field is still empty";
    QTest::keyClicks(&screen->recoveryField(), QStringLiteral("W1-ABC"));

    QTest::mouseClick(&screen->modeButton(), Qt::LeftButton);
    EXPECT_FALSE(screen->recoveryMode());
    EXPECT_EQ(screen->passphraseField().text(), QStringLiteral("half a passphrase"));
    EXPECT_EQ(screen->modeButton().title(), QStringLiteral("I have a recovery kit"));
    QTest::mouseClick(&screen->modeButton(), Qt::LeftButton);
    EXPECT_EQ(screen->recoveryField().text(), QStringLiteral("W1-ABC"));
}

TEST_F(AccountUnlockTest, OnlyANonEmptyTextOutsideABusyModelCanBeSubmitted) {
    struct Case {
        QString text;
        bool busy;
        bool enabled;
    };
    // From the third case to the fourth the text stays "words" and only the busy flag changes, so
    // the button has to follow the model and not just the typing.
    for (const Case& c : {Case{"", false, false}, Case{" ", false, true}, Case{"words", false, true},
                          Case{"words", true, false}, Case{"", true, false}}) {
        SCOPED_TRACE(c.text.toStdString() + (c.busy ? " busy" : ""));
        model().isBusy.set(c.busy);
        screen->passphraseField().setText(c.text);
        // canSubmit() looks at the text alone: for "words" on a busy model it stays true while the
        // button is disabled. A single space counts as text.
        EXPECT_EQ(screen->canSubmit(), !c.text.isEmpty()) << "nothing is trimmed";
        EXPECT_EQ(screen->goButton().isEnabled(), c.enabled);
    }
    // The last case left the model busy. Idle again, it leaves the empty text as the only reason
    // to refuse what follows.
    model().isBusy.set(false);

    // Return on an empty field starts nothing.
    screen->passphraseField().clear();
    pressReturn();
    clickGo();
    // Runs whatever the key or the click might have queued, so an unlock started by mistake would
    // show in the checks below.
    device.parts->rt.drain();
    EXPECT_FALSE(model().isBusy.get());
    EXPECT_EQ(model().errorMessage.get(), std::nullopt);
    EXPECT_FALSE(model().dek->has_value());
}

TEST_F(AccountUnlockTest, TheWaitingNoticeCountsTheCapturesThatWait) {
    struct Case {
        std::int64_t count;
        std::optional<QString> notice;
    };
    // Zero comes back at the end because the notice must also disappear after it has been shown,
    // not merely start hidden. One and three cover the singular and plural wording.
    for (const Case& c :
         {Case{0, std::nullopt}, Case{1, QStringLiteral("1 capture is waiting. Unlock to add it.")},
          Case{3, QStringLiteral("3 captures are waiting. Unlock to add them.")}, Case{0, std::nullopt}}) {
        SCOPED_TRACE(c.count);
        model().waitingCaptures.set(c.count);
        EXPECT_EQ(screen->waitingNotice().isVisible(), c.notice.has_value());
        if (c.notice) {
            EXPECT_EQ(screen->waitingNotice().text(), *c.notice);
        }
    }
}

TEST_F(AccountUnlockTest, FailuresShowOnTheMessagesLineAndTheRightPassphraseOpens) {
    QTest::keyClicks(&screen->passphraseField(), QStringLiteral("not the passphrase"));
    pressReturn();
    ASSERT_TRUE(unlockEnded());
    EXPECT_EQ(screen->messages().shownTexts(), std::vector<QString>{QStringLiteral("Wrong passphrase")});
    EXPECT_EQ(screen->passphraseField().text(), QStringLiteral("not the passphrase")) << "kept to correct";

    QTest::mouseClick(&screen->modeButton(), Qt::LeftButton);
    QTest::keyClicks(&screen->recoveryField(), QStringLiteral("V1-AAAAAA-AAAAAA-AAAAAA-AAAAAA-AA"));
    // Without this, the "Wrong passphrase" of the first attempt would end the first wait of
    // unlockEnded() before the recovery attempt had an outcome.
    model().setErrorMessage(std::nullopt);
    pressReturn();
    ASSERT_TRUE(unlockEnded());
    // The whole list is compared, so the message of the earlier attempt must be gone and not just
    // joined by the new one.
    EXPECT_EQ(screen->messages().shownTexts(),
              std::vector<QString>{QStringLiteral("That recovery code does not open this vault.")});
    EXPECT_FALSE(model().dek->has_value());

    QTest::mouseClick(&screen->modeButton(), Qt::LeftButton);
    // The field still holds the wrong passphrase, and typed keys would be added to it; setText
    // replaces it. The length is passed along, so the conversion does not rely on a terminating
    // null.
    screen->passphraseField().setText(QString::fromUtf8(fixtures::knownVaultPassphrase.data(),
                                                        static_cast<qsizetype>(fixtures::knownVaultPassphrase.size())));
    model().setErrorMessage(std::nullopt);
    clickGo();
    ASSERT_TRUE(unlockEnded());
    // Compares the key itself with the known vault's, which says more than that some key is
    // present.
    EXPECT_EQ(model().dek.get(), fixtures::knownVault().dek);
}

TEST_F(AccountUnlockTest, TheRecoveryCodeOpensTheVault) {
    QTest::mouseClick(&screen->modeButton(), Qt::LeftButton);
    // Copied into a string of its own, since a view may not outlive the object it was taken from.
    const std::string code(fixtures::knownRecoveryCode().view());
    QTest::keyClicks(&screen->recoveryField(), QString::fromStdString(code));
    pressReturn();
    ASSERT_TRUE(unlockEnded());
    EXPECT_EQ(model().dek.get(), fixtures::knownVault().dek);
}

}  // namespace account_unlock_tests
}  // namespace vevu
