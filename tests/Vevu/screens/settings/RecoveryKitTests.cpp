// The recovery kit of the vault pane over a vault with a sealed kit: shown,
// copied to the clipboard as a secret, hidden; gone from every widget
// whichever way the section leaves the screen (the pane's own lock button
// among them); and the sentences of a kit that does not open.
#include <QAbstractButton>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "VaultPaneFixture.hpp"
#include "Vevu/screens/settings/RecoveryKitSection.hpp"
#include "kit/IconTextButton.hpp"

namespace vevu {
namespace recovery_kit_tests {

using Section = RecoveryKitSection;

// Tests how the vault pane shows, copies and hides a recovery code, and that the code is gone from
// the widgets once it should no longer be seen. The fixture opens a known vault, so the expected
// code is known and can be searched for across the widgets. Tests first reveal the code and check
// that it is held, because only then does its later absence prove anything. Locking, leaving or
// losing the kit must drop it, and the section must come back unrevealed.
class RecoveryKitTest : public fixtures::VaultPaneTest {
protected:
    void SetUp() override {
        VaultPaneTest::SetUp();
        useKnownVault();
        // The clipboard is shared by the whole process, so this overwrites whatever an earlier
        // test copied.
        QGuiApplication::clipboard()->setText(QStringLiteral("what was there"));
        pane = std::make_unique<VaultSettingsPane>(model());
        pane->show();
    }

    [[nodiscard]] IconTextButton* button(const QString& name) const { return find<IconTextButton>(*pane, name); }
    void showKit() {
        ASSERT_NE(pane->recoveryKitSection(), nullptr);
        click(button(QStringLiteral("Show Recovery Kit")));
        ASSERT_TRUE(heldAnywhere(knownCode()));
    }

    // Owned through a pointer so that a test can drop this pane and build its own, as the stacked
    // window test does.
    std::unique_ptr<VaultSettingsPane> pane;
};

TEST_F(RecoveryKitTest, ShowCopyAndHide) {
    ASSERT_NE(button(QStringLiteral("Show Recovery Kit")), nullptr);
    EXPECT_EQ(button(QStringLiteral("Show Recovery Kit"))->icon(), QStringLiteral("lifepreserver"));
    // The baseline: before the kit is shown, no widget holds the code, not even a hidden one.
    EXPECT_FALSE(heldAnywhere(knownCode()));

    showKit();
    EXPECT_EQ(find<QLabel>(*pane, QStringLiteral("Recovery code"))->text(), knownCode());
    EXPECT_EQ(button(QStringLiteral("Show Recovery Kit")), nullptr);
    ASSERT_NE(button(QStringLiteral("Copy")), nullptr);
    EXPECT_EQ(button(QStringLiteral("Copy"))->icon(), QStringLiteral("doc.on.doc"));
    ASSERT_NE(find<QPushButton>(*pane, QStringLiteral("Hide")), nullptr);

    click(button(QStringLiteral("Copy")));
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->text(), knownCode());
    // KDE's clipboard manager reads this format as a sign that the text is a password, which it
    // should keep out of its history.
    EXPECT_EQ(data->data(QStringLiteral("x-kde-passwordManagerHint")), QByteArray("secret"));
    ASSERT_NE(button(QStringLiteral("Copied")), nullptr);
    EXPECT_EQ(button(QStringLiteral("Copied"))->icon(), QStringLiteral("checkmark"));

    // Copying again, after the clipboard changed, puts the code back and
    // still reads "Copied".
    QGuiApplication::clipboard()->setText(QStringLiteral("something else"));
    click(button(QStringLiteral("Copied")));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), knownCode());
    EXPECT_NE(button(QStringLiteral("Copied")), nullptr);

    click(find<QPushButton>(*pane, QStringLiteral("Hide")));
    EXPECT_FALSE(heldAnywhere(knownCode()));
    // Hiding also clears the copied state; otherwise the next showing would begin with "Copied"
    // although nothing had been copied since.
    EXPECT_FALSE(pane->recoveryKitSection()->copied());
    ASSERT_NE(button(QStringLiteral("Show Recovery Kit")), nullptr);

    click(button(QStringLiteral("Show Recovery Kit")));
    EXPECT_NE(button(QStringLiteral("Copy")), nullptr) << "shown again, the code starts uncopied";
}

TEST_F(RecoveryKitTest, LeavingTheScreenDropsTheCodeFromEveryWidget) {
    // The pane as the settings window holds it: one page of a stack.
    pane.reset();
    // The stack takes ownership of the pages added to it, so the two made with new below are
    // deleted with it.
    QStackedWidget window;
    auto* general = new QWidget;
    auto* shown = new VaultSettingsPane(model());
    window.addWidget(general);
    window.addWidget(shown);
    window.setCurrentWidget(shown);
    window.show();

    struct Case {
        const char* name;
        std::function<void()> leave;
        std::function<void()> comeBack;
    };
    // Every way of leaving is paired with a way back, because all cases run in turn on the same
    // pane and each must find the vault open and the kit present.
    const std::vector<Case> cases = {
        {"another pane chosen", [&] { window.setCurrentWidget(general); }, [&] { window.setCurrentWidget(shown); }},
        {"the window closed", [&] { window.close(); }, [&] { window.show(); }},
        {"Lock This Computer clicked",
         [&] {
             IconTextButton* lock = find<IconTextButton>(*shown, QString::fromUtf8(VaultSettingsPane::lockTitle));
             ASSERT_NE(lock, nullptr);
             QTest::mouseClick(lock, Qt::LeftButton, Qt::NoModifier, lock->rect().center());
             // The button acts on the turn after the click; the pane's redraw
             // comes a turn later still.
             EXPECT_TRUE(QTest::qWaitFor([&] { return !model().dek->has_value(); }));
         },
         [&] { model().dek.set(fixtures::knownVault().dek); }},
        {"the vault locked elsewhere", [&] { model().lockVault(); },
         [&] { model().dek.set(fixtures::knownVault().dek); }},
        {"the kit gone",
         [&] {
             // Changes a copy and sets it as a whole, since the pane learns of a new configuration
             // through set(). The known configuration is put back the same way.
             VaultConfigV2 withoutKit = **model().vaultConfig;
             withoutKit.recoveryKitWrap.reset();
             model().vaultConfig.set(withoutKit);
         },
         [&] { model().vaultConfig.set(fixtures::knownVault().config); }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        ASSERT_NE(shown->recoveryKitSection(), nullptr);
        click(find<IconTextButton>(*shown, QStringLiteral("Show Recovery Kit")));
        ASSERT_TRUE(heldAnywhere(knownCode()));

        test.leave();
        // Checked twice on purpose. Here no pending work has run since leaving, so the code must
        // already be gone and not wait for a redraw; the check after settle() shows that a later
        // redraw does not bring it back.
        EXPECT_FALSE(heldAnywhere(knownCode())) << "at once";
        settle();
        EXPECT_FALSE(heldAnywhere(knownCode()));

        test.comeBack();
        settle();
        ASSERT_NE(shown->recoveryKitSection(), nullptr);
        // Coming back is not enough to see the code again: the user has to ask for it once more.
        EXPECT_FALSE(shown->recoveryKitSection()->isRevealed());
        EXPECT_NE(find<IconTextButton>(*shown, QStringLiteral("Show Recovery Kit")), nullptr);
    }
}

TEST_F(RecoveryKitTest, AKitThatDoesNotOpenSaysSoUntilTheNextShowing) {
    const QString normalFooter = QString::fromUtf8(Section::footerText);
    EXPECT_TRUE(visibleTexts(*pane).contains(normalFooter));

    model().dek.set(crypto::SymmetricKey::random());  // the kit was sealed under another key
    settle();
    click(button(QStringLiteral("Show Recovery Kit")));
    EXPECT_EQ(pane->recoveryKitSection()->failure(), QStringLiteral("Could not open the recovery kit."));
    EXPECT_TRUE(visibleTexts(*pane).contains(QStringLiteral("Could not open the recovery kit.")));
    // The failure takes the place of the normal footer, so the two sentences are not shown
    // together.
    EXPECT_FALSE(visibleTexts(*pane).contains(normalFooter));
    EXPECT_FALSE(pane->recoveryKitSection()->isRevealed());

    model().dek.set(fixtures::knownVault().dek);
    settle();
    // With the right key back, the next showing opens the kit, and that is what clears the failure
    // and restores the footer.
    click(button(QStringLiteral("Show Recovery Kit")));
    EXPECT_EQ(pane->recoveryKitSection()->failure(), std::nullopt);
    EXPECT_TRUE(visibleTexts(*pane).contains(normalFooter));
    EXPECT_TRUE(visibleTexts(*pane).contains(knownCode()));
}

}  // namespace recovery_kit_tests
}  // namespace vevu
