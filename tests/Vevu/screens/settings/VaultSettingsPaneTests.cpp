// The vault pane as a whole: locked and unlocked, the lock button, which
// sections an account and a vault get, and a fresh start for what was typed
// each time the pane shows again.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "VaultPaneFixture.hpp"
#include "Vevu/screens/common/LockedNotice.hpp"
#include "Vevu/screens/settings/ChangePassphraseSection.hpp"
#include "Vevu/screens/settings/RecoveryKitSection.hpp"
#include "Vevu/shell/account/SecretField.hpp"
#include "kit/IconTextButton.hpp"

namespace vevu {
namespace vault_settings_pane_tests {

// Runs the whole vault pane against the fixture's model and checks that its sections come and go
// with the key, the account and the vault's configuration. A test changes the model or clicks a
// button, lets the pane follow, and then asks for the sections again, since a locked pane has no
// passphrase section and a pane shown again has a new one. Typed text serves as the probe for what
// must not outlive a lock or a hide.
class VaultSettingsPaneTest : public fixtures::VaultPaneTest {};

TEST_F(VaultSettingsPaneTest, LockedItShowsOnlyTheNoticeAndUnlockedAFreshForm) {
    // Copied out before the lock, because the same key is set again below to unlock.
    const crypto::SymmetricKey key = **model().dek;
    model().lockVault();
    VaultSettingsPane pane(model());
    pane.show();
    settle();

    EXPECT_TRUE(pane.showsLocked());
    EXPECT_EQ(pane.size(), QSize(520, 560));
    // The whole list is compared, so one more visible label, or another order, fails the test.
    EXPECT_EQ(visibleTexts(pane), QStringList({"Vevu is locked", "Unlock Vevu to change vault settings."}));
    EXPECT_EQ(pane.passphraseSection(), nullptr);
    // The button still exists while locked and is merely hidden, so finding it proves nothing; its
    // visibility has to be asked.
    EXPECT_FALSE(find<IconTextButton>(pane, QStringLiteral("Lock This Computer"))->isVisibleTo(&pane));

    // Setting the key is all it takes to unlock: the open pane follows the model without being
    // shown again.
    model().dek.set(key);
    settle();
    EXPECT_FALSE(pane.showsLocked());
    ASSERT_NE(pane.passphraseSection(), nullptr);
    EXPECT_TRUE(pane.passphraseSection()->currentField().text().isEmpty());
    EXPECT_TRUE(visibleTexts(pane).contains(QString::fromUtf8(VaultSettingsPane::lockFooter)));
    EXPECT_TRUE(visibleTexts(pane).contains(QStringLiteral("Change passphrase")));
}

TEST_F(VaultSettingsPaneTest, TheLockButtonLocksAtOnceAndThePaneTurnsLocked) {
    VaultSettingsPane pane(model());
    pane.show();
    // Something has to be in the field before the lock, or its disappearance below would show
    // nothing.
    typeInto(&pane.passphraseSection()->currentField(), QStringLiteral("half typed"));
    IconTextButton* lock = find<IconTextButton>(pane, QStringLiteral("Lock This Computer"));
    ASSERT_NE(lock, nullptr);
    EXPECT_EQ(lock->icon(), QStringLiteral("lock"));

    click(lock);

    // Locking empties the model as well as the pane: the key is gone, and so are the notes.
    EXPECT_FALSE(model().dek->has_value());
    EXPECT_TRUE(model().notes->empty());
    EXPECT_TRUE(pane.showsLocked());
    EXPECT_EQ(pane.passphraseSection(), nullptr);
    EXPECT_EQ(find<SecretField>(QStringLiteral("Current passphrase")), nullptr) << "the typed text went with it";
}

TEST_F(VaultSettingsPaneTest, TheSectionsFollowTheAccountAndTheVault) {
    struct Case {
        const char* name;
        // The outer optional says whether there is an account, the inner one is its flag.
        // std::optional<bool>() therefore gives a signed-in account with no flag set, while
        // std::nullopt gives no account at all.
        std::optional<std::optional<bool>> reviewDemo;  // none: signed out
        bool withKit;
        bool passphrase;
        bool kit;
    };
    const std::vector<Case> cases = {
        {"an account", std::optional<bool>(), true, true, true},
        {"not a review demo", std::optional<bool>(false), true, true, true},
        {"a review demo", std::optional<bool>(true), true, false, true},
        {"no account", std::nullopt, true, true, true},
        {"a vault without a sealed kit", std::optional<bool>(), false, true, false},
    };
    VaultSettingsPane pane(model());
    pane.show();
    // Kept from before the loop, because the cases overwrite the model's account. Each case starts
    // from this copy, so neither a flag nor a sign-out carries over to the next.
    const std::optional<VevuAccount> signedIn = *model().account;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        useKnownVault(test.withKit);
        std::optional<VevuAccount> account = signedIn;
        // Tests the outer optional only: a flag of false still enters this branch and is written
        // into the account.
        if (test.reviewDemo) {
            account->reviewDemo = *test.reviewDemo;
        } else {
            account.reset();
        }
        model().account.set(account);
        settle();
        EXPECT_EQ(pane.passphraseSection() != nullptr, test.passphrase);
        EXPECT_EQ(pane.recoveryKitSection() != nullptr, test.kit);
        EXPECT_EQ(visibleTexts(pane).contains(QStringLiteral("Recovery kit")), test.kit);
    }
}

TEST_F(VaultSettingsPaneTest, EveryControlIsNamedTheCodeShownToo) {
    // The known vault has a sealed kit that this computer's key belongs to, which the reveal below
    // depends on.
    useKnownVault();
    VaultSettingsPane pane(model());
    pane.show();
    EXPECT_TRUE(fixtures::unnamedInteractiveWidgets(pane).empty());
    click(find<IconTextButton>(pane, QStringLiteral("Show Recovery Kit")));
    ASSERT_TRUE(pane.recoveryKitSection()->isRevealed());
    for (const QString& name : {QStringLiteral("Recovery code"), QStringLiteral("Copy"), QStringLiteral("Hide")}) {
        EXPECT_NE(find<QWidget>(pane, name), nullptr) << name.toStdString();
    }
    // Asked a second time because revealing the code brings in controls that the first check could
    // not see.
    EXPECT_TRUE(fixtures::unnamedInteractiveWidgets(pane).empty());
}

TEST_F(VaultSettingsPaneTest, ShownAgainThePaneStartsOverWithEmptyFields) {
    VaultSettingsPane pane(model());
    pane.show();
    typeInto(&pane.passphraseSection()->currentField(), QStringLiteral("half typed"));
    // Kept for comparing addresses only. It must not be dereferenced after the hide, which takes
    // the section's field away.
    const ChangePassphraseSection* before = pane.passphraseSection();

    pane.hide();
    settle();
    EXPECT_EQ(find<SecretField>(QStringLiteral("Current passphrase")), nullptr)
        << "nothing typed waits in a hidden pane";
    pane.show();
    settle();

    ASSERT_NE(pane.passphraseSection(), nullptr);
    EXPECT_NE(pane.passphraseSection(), before);
    EXPECT_TRUE(pane.passphraseSection()->currentField().text().isEmpty());
}

}  // namespace vault_settings_pane_tests
}  // namespace vevu
