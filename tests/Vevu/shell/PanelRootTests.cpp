// The panel's root over a model of fakes: its size and layers, the launch
// sequence started once when first shown, and the home built by the caller
// inside the gate each time the vault opens.
#include <QLineEdit>
#include <QPointer>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/shell/account/AccountGate.hpp"
#include "Vevu/shell/account/SignInScreen.hpp"
#include "Vevu/shell/panel/PanelFooter.hpp"
#include "Vevu/shell/panel/PanelHeader.hpp"
#include "Vevu/shell/panel/PanelRoot.hpp"
#include "platform/crypto/SymmetricKey.hpp"
#include "support/AppModelFixture.hpp"
#include "support/WidgetTest.hpp"

namespace vevu {
namespace panel_root_tests {

// Builds a root over a fake model together with a factory that counts the homes it makes, then
// follows what showing the root and changing the model's session do to it. Construction starts
// nothing; the first show begins the launch, and the gate picks its screen from the model's state.
// The factory runs when the vault opens, and locking throws the home away, so the next opening
// calls it again.
class PanelRootTest : public fixtures::WidgetTest {
protected:
    void TearDown() override {
        root.reset();
        fixtures::WidgetTest::TearDown();
    }

    fixtures::AppModelParts parts;
    std::unique_ptr<AppModel> model = parts.makeModel();
    int homesBuilt = 0;
    // The factory hands over a bare pointer and the fixture never deletes it; the last test shows
    // the home being destroyed after a lock.
    std::unique_ptr<PanelRoot> root = std::make_unique<PanelRoot>(*model, [this] {
        ++homesBuilt;
        return new QLineEdit;
    });
};

TEST_F(PanelRootTest, StacksHeaderGateAndFooterAtThePanelsSize) {
    EXPECT_EQ(root->size(), QSize(420, 560));
    root->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(root->header().geometry().top(), 0);
    EXPECT_LT(root->header().geometry().bottom(), root->gate().geometry().top());
    EXPECT_LT(root->gate().geometry().bottom(), root->footer().geometry().top());
    // QRect::bottom() is top + height - 1, so a footer that ends at the root's height of 560
    // reports 559.
    EXPECT_EQ(root->footer().geometry().bottom(), 559);
    EXPECT_EQ(root->gate().width(), 420);
}

TEST_F(PanelRootTest, TheFirstShowStartsTheLaunchOnceAndTheGateFollowsIt) {
    // Draining before the show gives any queued work its chance to run, so the checks below prove
    // that construction did not schedule the launch.
    parts.rt.drain();
    EXPECT_FALSE(root->startedLaunch());
    EXPECT_FALSE(model->didStartBootstrap.get()) << "nothing before the panel is shown";
    EXPECT_EQ(root->gate().shownScreen(), GateScreen::spinner);

    root->show();
    EXPECT_TRUE(root->startedLaunch());
    // The launch finishes on the main loop, so the loop is run until the flag is set, for 20
    // seconds at most.
    ASSERT_TRUE(parts.rt.main.runUntil([this] { return model->bootstrapped.get(); }, std::chrono::seconds(20)));
    EXPECT_EQ(root->gate().shownScreen(), GateScreen::signIn) << "no session here";

    root->hide();
    root->show();
    EXPECT_TRUE(root->startedLaunch());
}

// The other conditions for an open vault are set before the show, which leaves the missing key as
// what holds the home back.
TEST_F(PanelRootTest, TheHomeIsBuiltInsideTheGateWhenTheVaultOpensAndDroppedWhenItLocks) {
    model->bootstrapped.set(true);
    model->signedIn.set(true);
    model->vaultExists.set(true);
    model->vaultLookupSettled.set(true);
    root->show();
    EXPECT_EQ(homesBuilt, 0);
    model->dek.set(crypto::SymmetricKey::random());
    QCoreApplication::processEvents();
    EXPECT_EQ(homesBuilt, 1);
    // A QPointer turns null when its widget is destroyed, so it can be asked about the home after
    // the lock.
    QPointer<QWidget> home = root->gate().content();
    ASSERT_FALSE(home.isNull());
    EXPECT_TRUE(home->isVisible());
    EXPECT_TRUE(root->header().showsBrainPicker() == !model->brains->empty());

    model->lockVault();
    EXPECT_TRUE(root->gate().isCovering());
    // Deferred deletions are delivered explicitly, because processEvents() does not deliver them
    // by itself.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(home.isNull());
    model->dek.set(crypto::SymmetricKey::random());
    QCoreApplication::processEvents();
    EXPECT_EQ(homesBuilt, 2) << "a fresh home for each opening";
}

}  // namespace panel_root_tests
}  // namespace vevu
