// The account gate over a model of fakes, on real widgets: which screen
// each model state calls for, the reveal after the unlock screen (one more
// turn), after the recovery kit (at once) and for a gate first shown open,
// the content beneath the cover (not shown, not focusable, not read out,
// never there without the data key), screens kept across unrelated changes,
// and the width limit of the windows' gates.
#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/shell/account/AccountGate.hpp"
#include "Vevu/shell/account/CreateVaultScreen.hpp"
#include "Vevu/shell/account/RecoveryKitScreen.hpp"
#include "Vevu/shell/account/SecretField.hpp"
#include "Vevu/shell/account/SignInScreen.hpp"
#include "Vevu/shell/account/UnlockScreen.hpp"
#include "Vevu/shell/account/VaultLoadingScreen.hpp"
#include "Vevu/shell/account/VaultSyncScreen.hpp"
#include "kit/AccessibilityHidden.hpp"
#include "platform/crypto/SymmetricKey.hpp"
#include "support/AppModelFixture.hpp"
#include "support/WidgetTest.hpp"

namespace vevu {
namespace account_gate_tests {

// The vault's content in these tests: a page with one field.
class FakeContent final : public QWidget {
public:
    // The page owns its layout and field through Qt's parent links, so deleting the page takes the
    // field too. `field` may be used only while the page lives.
    FakeContent() : field(new QLineEdit(this)) {
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(field);
        field->setAccessibleName(QStringLiteral("Capture"));
    }
    QLineEdit* field;
};

// The model's state, field by field.
struct ModelState {
    // The defaults describe a locked vault: launch finished, signed in, a vault on this computer,
    // the lookup settled and no key held. A test changes just the fields that make its case
    // differ.
    bool bootstrapped = true;
    std::optional<std::string> recoveryKit;
    bool signedIn = true;
    bool vaultSyncFailed = false;
    bool vaultExists = true;
    bool vaultLookupSettled = true;
    bool dek = false;
};

// Holds the model and the parts it was built from. The gates are locals of each test body, so they
// are destroyed before the model they were given.
class AccountGateTest : public fixtures::WidgetTest {
protected:
    // The fields are set one after another, so a gate that already exists passes through the
    // states in between. The key comes last: going from signed out to open, the gate first sees a
    // signed-in locked vault and then the key, which is the ordinary unlock path.
    void set(const ModelState& state) {
        model->bootstrapped.set(state.bootstrapped);
        model->setRecoveryKit(state.recoveryKit);
        model->signedIn.set(state.signedIn);
        model->vaultSyncFailed.set(state.vaultSyncFailed);
        model->vaultExists.set(state.vaultExists);
        model->vaultLookupSettled.set(state.vaultLookupSettled);
        // Writes the key only when its presence has to change. A state that asks for a key while
        // one is held keeps that key, rather than replacing it with a new random one and
        // announcing a change.
        if (state.dek != model->dek.get().has_value()) {
            model->dek.set(state.dek ? std::optional(crypto::SymmetricKey::random()) : std::nullopt);
        }
    }
    static ModelState lockedState() { return {}; }
    // The open state differs from the locked one by the key alone.
    static ModelState openState() {
        ModelState state;
        state.dek = true;
        return state;
    }

    // Builds and shows a gate whose content factory counts its calls and remembers the page it
    // made last. Without a width the gate sets no limit on its screens. The count runs over all
    // gates of one test.
    std::unique_ptr<AccountGate> makeGate(std::optional<int> width = std::nullopt) {
        auto gate = std::make_unique<AccountGate>(*model, width, [this] {
            ++contentsBuilt;
            // Made without a parent and handed over as a raw pointer. `lastContent` does not own
            // the page; it turns null when the page is deleted, which is how the tests observe the
            // deletion.
            auto* content = new FakeContent;
            lastContent = content;
            return content;
        });
        gate->resize(420, 480);
        // A child widget counts as visible only when its ancestors are shown. Without this call
        // the checks for hidden content would pass for the wrong reason.
        gate->show();
        return gate;
    }

    static void nextTurn() { QCoreApplication::processEvents(); }
    // Delivers the deletions queued by deleteLater. They are asked for by event type because a
    // plain turn from `nextTurn` is not meant to deliver them, which keeps the reveal and the
    // deletion as two separate steps in the tests.
    static void deleteLaterNow() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // The content cannot be seen, clicked, focused or read out.
    void expectContentUnreachable(const AccountGate& gate) {
        // A failed ASSERT leaves this helper only; the calling test goes on with its next line.
        ASSERT_TRUE(gate.isCovering());
        // Both cases are allowed while covered: content built beneath the screen during an unlock,
        // or none at all after the gate has dropped it.
        if (QWidget* content = gate.content()) {
            EXPECT_FALSE(content->isVisible());
            EXPECT_TRUE(isHiddenFromAccessibility(*content));
            auto* fake = static_cast<FakeContent*>(content);
            // Asks for focus outright, since a field nobody tried to focus would prove nothing.
            fake->field->setFocus();
            EXPECT_FALSE(fake->field->hasFocus());
            QAccessibleInterface* field = QAccessible::queryAccessibleInterface(fake->field);
            ASSERT_NE(field, nullptr);
            // Checks the state that assistive technology is given for the field itself, beyond the
            // mark on the page around it.
            EXPECT_TRUE(field->state().invisible);
        }
        // After the gate has let go of its content, `content()` is null while the old page may
        // still wait for its deletion. That page must not show either.
        if (lastContent) {
            EXPECT_FALSE(lastContent->isVisible());
        }
        // childAt passes over hidden widgets, so this finds what a click in the middle would
        // reach. isAncestorOf is false for the page itself, so the hit has to be a widget inside
        // the covering page.
        const QPoint middle = gate.rect().center();
        QWidget* hit = gate.childAt(middle);
        ASSERT_NE(hit, nullptr);
        EXPECT_TRUE(gate.coveringPage()->isAncestorOf(hit)) << "a click lands on the screen";
    }

    // Declared before `model`, which is built from it; members are destroyed in reverse order, so
    // the model goes first.
    fixtures::AppModelParts parts;
    std::unique_ptr<AppModel> model = parts.makeModel();
    int contentsBuilt = 0;
    QPointer<FakeContent> lastContent;
};

// One state with the answers expected from the three rule functions. `open` is separate from
// `screen` because an open vault still has a screen value, `unlockWhileOpening`, which a gate made
// in that state does not show.
struct GateRow {
    const char* name;
    ModelState state;
    GateScreen screen;
    bool open;
    bool showsUnlock;
};

// Also false when the gate shows no screen, since a dynamic_cast of null gives null.
template <class Screen>
bool shows(const AccountGate& gate) {
    return dynamic_cast<Screen*>(gate.screen()) != nullptr;
}

TEST_F(AccountGateTest, EachModelStateShowsTheFirstScreenThatApplies) {
    const auto state = [](auto change) {
        ModelState s;
        change(s);
        return s;
    };
    // Many rows set fields that call for different screens, to pin which rule wins. "Launching
    // with a key" stays on the spinner although the key is held, and "lookup failed, vault here"
    // gives the unlock screen because a vault on this computer outweighs the failed lookup.
    const std::vector<GateRow> rows = {
        {"launching", state([](ModelState& s) { s.bootstrapped = false; }), GateScreen::spinner, false, false},
        {"launching with a key", state([](ModelState& s) { s.bootstrapped = false, s.dek = true; }),
         GateScreen::spinner, false, false},
        {"recovery kit over an open vault", state([](ModelState& s) { s.recoveryKit = "code", s.dek = true; }),
         GateScreen::recoveryKit, false, false},
        {"signed out", state([](ModelState& s) { s.signedIn = false, s.vaultExists = false; }), GateScreen::signIn,
         false, false},
        {"signed out with a key", state([](ModelState& s) { s.signedIn = false, s.dek = true; }), GateScreen::signIn,
         false, false},
        {"lookup failed", state([](ModelState& s) { s.vaultSyncFailed = true, s.vaultExists = false; }),
         GateScreen::vaultSync, false, false},
        {"lookup failed, vault here", state([](ModelState& s) { s.vaultSyncFailed = true; }), GateScreen::unlock, false,
         true},
        {"looking up", state([](ModelState& s) { s.vaultExists = false, s.vaultLookupSettled = false; }),
         GateScreen::vaultLoading, false, false},
        {"no vault", state([](ModelState& s) { s.vaultExists = false; }), GateScreen::createVault, false, false},
        {"vault here, lookup running", state([](ModelState& s) { s.vaultLookupSettled = false; }), GateScreen::unlock,
         false, true},
        {"locked", lockedState(), GateScreen::unlock, false, true},
        {"open", openState(), GateScreen::unlockWhileOpening, true, true},
    };
    for (const GateRow& row : rows) {
        SCOPED_TRACE(row.name);
        set(row.state);
        // The rules are checked on the facts alone first, so a failure here points at the rules
        // and a later one at the gate's widgets.
        const GateFacts facts = GateFacts::of(*model);
        EXPECT_EQ(gateScreen(facts), row.screen);
        EXPECT_EQ(gateIsOpen(facts), row.open);
        EXPECT_EQ(gateShowsUnlock(facts), row.showsUnlock);

        // A gate made in that state shows that screen, or the content.
        auto gate = makeGate();
        // The rules still answer `unlockWhileOpening` for this row, but a gate made now has no
        // unlock screen to leave, so it goes straight to the content and the screen checks below
        // do not apply.
        if (row.open) {
            EXPECT_FALSE(gate->isCovering());
            EXPECT_NE(gate->content(), nullptr);
            continue;
        }
        // Holding the key is not enough to build content: the launching, recovery kit and
        // signed-out rows with a key must have none either.
        EXPECT_EQ(gate->content(), nullptr);
        ASSERT_EQ(gate->shownScreen(), row.screen);
        switch (row.screen) {
            case GateScreen::spinner: EXPECT_NE(gate->screen(), nullptr); break;
            case GateScreen::recoveryKit: EXPECT_TRUE(shows<RecoveryKitScreen>(*gate)); break;
            case GateScreen::signIn: EXPECT_TRUE(shows<SignInScreen>(*gate)); break;
            case GateScreen::vaultSync: EXPECT_TRUE(shows<VaultSyncScreen>(*gate)); break;
            case GateScreen::vaultLoading: EXPECT_TRUE(shows<VaultLoadingScreen>(*gate)); break;
            case GateScreen::createVault: EXPECT_TRUE(shows<CreateVaultScreen>(*gate)); break;
            case GateScreen::unlock:
            case GateScreen::unlockWhileOpening: EXPECT_TRUE(shows<UnlockScreen>(*gate)); break;
        }
    }
}

TEST_F(AccountGateTest, RulesOutsideTheModelsReachAreStillOrdered) {
    // needsVaultSetup is derived by the model; the rules take it as given.
    GateFacts facts{.bootstrapped = true, .signedIn = true, .vaultLookupSettled = true};
    // The facts set neither a vault nor a key, so no other rule applies and the last one answers.
    EXPECT_EQ(gateScreen(facts), GateScreen::unlock) << "settled, no vault, no setup asked: the unlock row";
    facts.needsVaultSetup = true;
    EXPECT_EQ(gateScreen(facts), GateScreen::createVault);
    EXPECT_FALSE(gateShowsUnlock(facts));
    // `needsVaultSetup` is still true, so this pins that a held key is considered before the
    // create-vault rule.
    facts.dek = true;
    EXPECT_EQ(gateScreen(facts), GateScreen::unlockWhileOpening) << "open wins over every other row";
}

TEST_F(AccountGateTest, ALockedLaunchShowsTheSpinnerThenUnlockAndRevealsOneTurnAfterTheKey) {
    ModelState launching = lockedState();
    launching.bootstrapped = false;
    set(launching);
    auto gate = makeGate();
    EXPECT_EQ(gate->shownScreen(), GateScreen::spinner);

    // The gate follows the model within the call: the unlock screen is there without a turn of the
    // event loop.
    model->bootstrapped.set(true);
    ASSERT_EQ(gate->shownScreen(), GateScreen::unlock);
    auto* unlock = dynamic_cast<UnlockScreen*>(gate->screen());
    ASSERT_NE(unlock, nullptr);
    // The typed text serves as a marker: a screen rebuilt later would have an empty field.
    QTest::keyClicks(&unlock->passphraseField(), QStringLiteral("secret words"));

    // The key builds the content at once, but the reveal waits for the next turn. Until then the
    // unlock screen must keep covering it.
    model->dek.set(crypto::SymmetricKey::random());
    // Still the same unlock screen, the content already built beneath it.
    EXPECT_EQ(gate->shownScreen(), GateScreen::unlockWhileOpening);
    EXPECT_EQ(gate->screen(), unlock);
    EXPECT_EQ(unlock->passphraseField().text(), QStringLiteral("secret words"));
    ASSERT_NE(gate->content(), nullptr);
    EXPECT_EQ(contentsBuilt, 1);
    expectContentUnreachable(*gate);

    nextTurn();
    EXPECT_FALSE(gate->isCovering());
    EXPECT_EQ(gate->screen(), nullptr);
    ASSERT_NE(gate->content(), nullptr);
    EXPECT_TRUE(gate->content()->isVisible());
    EXPECT_FALSE(isHiddenFromAccessibility(*gate->content()));
    // The raw pointer can still be used here because the turn above revealed the content without
    // deleting the screen. Flushing the deletions is what clears this guard.
    QPointer<UnlockScreen> leaving(unlock);
    deleteLaterNow();
    EXPECT_TRUE(leaving.isNull()) << "the screen went with the lock's exit";
    // The page revealed is the one built beneath the unlock screen, not a second one.
    EXPECT_EQ(contentsBuilt, 1);
}

TEST_F(AccountGateTest, ConfirmingANewVaultsRecoveryKitRevealsAtOnce) {
    ModelState noVault;
    noVault.vaultExists = false;
    set(noVault);
    auto gate = makeGate();
    EXPECT_EQ(gate->shownScreen(), GateScreen::createVault);

    // The vault is made: the key is held, but the kit keeps the gate shut.
    model->vaultExists.set(true);
    // For a moment the model has a vault and a key but no kit, the facts of a vault being opened.
    // The kit follows before any turn, so content prepared in between must be dropped again and
    // not revealed.
    model->dek.set(crypto::SymmetricKey::random());
    model->setRecoveryKit("VEVU-CODE");
    EXPECT_EQ(gate->shownScreen(), GateScreen::recoveryKit);
    EXPECT_EQ(gate->content(), nullptr);

    auto* kit = dynamic_cast<RecoveryKitScreen*>(gate->screen());
    ASSERT_NE(kit, nullptr);
    // Confirming drops the kit. The key is already held, so nothing else keeps the gate shut.
    QTest::mouseClick(&kit->confirmButton(), Qt::LeftButton);
    // No deferred step: revealed within the click.
    EXPECT_FALSE(gate->isCovering());
    ASSERT_NE(gate->content(), nullptr);
    EXPECT_TRUE(gate->content()->isVisible());
}

TEST_F(AccountGateTest, AGateFirstShownWhileOpenShowsTheContentDirectly) {
    set(openState());
    // A width limit is passed to show that it does not bring up a screen on an open gate.
    auto gate = makeGate(460);
    EXPECT_FALSE(gate->isCovering());
    ASSERT_NE(gate->content(), nullptr);
    EXPECT_TRUE(gate->content()->isVisible());
    EXPECT_EQ(gate->screensBuilt(), 0) << "no screen, no exit played";
    // One more turn makes sure that no cover follows late.
    nextTurn();
    EXPECT_FALSE(gate->isCovering());
}

TEST_F(AccountGateTest, LockSignOutANewKitOrALostKeyCoverAtOnceAndTheContentGoes) {
    set(openState());
    auto gate = makeGate();
    // The kit step leaves the key in place, so the cover has to come from the kit alone. The
    // sign-out step clears the sign-in before the key.
    const std::vector<std::pair<const char*, std::function<void()>>> steps = {
        {"lock", [this] { model->lockVault(); }},
        {"sign-out",
         [this] {
             model->signedIn.set(false);
             model->dek.set(std::nullopt);
         }},
        {"a new recovery kit", [this] { model->setRecoveryKit("VEVU-NEW"); }},
        {"the key lost", [this] { model->dek.set(std::nullopt); }},
    };
    for (const auto& [name, step] : steps) {
        SCOPED_TRACE(name);
        set(openState());
        // After a sign-out or a lost key the return goes through the unlock screen, which reveals
        // the content one turn later. The second turn lets anything that follows the reveal finish
        // before the next step.
        nextTurn();
        nextTurn();
        ASSERT_FALSE(gate->isCovering());
        // This round's own guard; `lastContent` moves on when the next round builds a new page.
        QPointer<FakeContent> content = lastContent;
        ASSERT_FALSE(content.isNull());
        // Focus is placed inside the content first, so the check after the step shows that
        // covering takes it away.
        content->field->setFocus();

        step();
        // Covered before any turn of the event loop.
        expectContentUnreachable(*gate);
        EXPECT_EQ(gate->content(), nullptr);
        // Reads the field after the gate has let go of the page, so the page must outlive the
        // step: its deletion has to be deferred, not done within the change.
        EXPECT_FALSE(content->field->hasFocus());
        // A reveal left over from the earlier unlock would run in one of these turns and must not
        // open the gate again.
        for (int turn = 0; turn < 3; ++turn) {
            nextTurn();
            expectContentUnreachable(*gate);
        }
        deleteLaterNow();
        EXPECT_TRUE(content.isNull()) << "the content is deleted when the gate covers";
    }
}

TEST_F(AccountGateTest, OnlyAChangeOfScreenBuildsAFreshOneSoTypingSurvives) {
    set(lockedState());
    auto gate = makeGate();
    auto* unlock = dynamic_cast<UnlockScreen*>(gate->screen());
    ASSERT_NE(unlock, nullptr);
    QTest::keyClicks(&unlock->passphraseField(), QStringLiteral("half typed"));
    const int built = gate->screensBuilt();

    // None of these changes alters which screen applies. `vaultLookupSettled` is one of the gate's
    // own facts, yet with a vault on this computer the answer is the unlock screen either way.
    model->isBusy.set(true);
    model->setErrorMessage(std::string("Wrong passphrase"));
    model->vaultLookupSettled.set(false);
    model->waitingCaptures.set(3);
    model->isBusy.set(false);
    model->brains.set({});
    EXPECT_EQ(gate->screen(), unlock);
    EXPECT_EQ(gate->screensBuilt(), built);
    EXPECT_EQ(unlock->passphraseField().text(), QStringLiteral("half typed"));

    model->signedIn.set(false);
    EXPECT_TRUE(shows<SignInScreen>(*gate));
    model->signedIn.set(true);
    // Looked up again because the trip through sign-in replaced the first unlock screen; the old
    // pointer must not be used from here on.
    auto* fresh = dynamic_cast<UnlockScreen*>(gate->screen());
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->passphraseField().text().isEmpty()) << "a new screen starts empty";
    // Two screens were added: the sign-in screen and the second unlock screen.
    EXPECT_EQ(gate->screensBuilt(), built + 2);
}

TEST_F(AccountGateTest, AWindowsGateHoldsItsScreensToTheirWidthBelowTheTop) {
    set(lockedState());
    auto limited = makeGate(460);
    limited->resize(900, 600);
    // Lets the resize and the layout take effect before the geometry is read.
    QCoreApplication::processEvents();
    const QRect screen = limited->screen()->geometry();
    EXPECT_LE(screen.width(), 460);
    EXPECT_EQ(screen.top(), AccountGate::screenTopPadding);
    // The middle of a 900 wide gate is 450. A screen of the full 460 spans 220 to 679, whose
    // centre QRect rounds down to 449, hence the tolerance of 1.
    EXPECT_NEAR(screen.center().x(), 450, 1);

    auto full = makeGate();
    full->resize(900, 600);
    QCoreApplication::processEvents();
    // Without a limit the screen fills the gate from the top edge, with no padding.
    EXPECT_EQ(full->screen()->geometry(), QRect(0, 0, 900, 600));
}

}  // namespace account_gate_tests
}  // namespace vevu
