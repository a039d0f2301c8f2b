// The panel's footer over a model of fakes: the listener's error line above
// the status row, the sync dot, and the status line moving on with the
// model's clock every 30 seconds without any change of the model.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/shell/panel/PanelFooter.hpp"
#include "kit/TextLabel.hpp"
#include "platform/crypto/SymmetricKey.hpp"
#include "support/AppModelFixture.hpp"
#include "support/WidgetTest.hpp"

namespace vevu {
namespace panel_footer_tests {

// Drives a footer widget through changes of the model and of a fake clock, and reads back its
// labels, sync dot, error row and refresh count. SetUp builds the footer over the fixture's model
// and shows it, since the visibility checks need a shown widget. Tests then set model fields,
// which the footer follows at once, or move the clock with wait(). TearDown drops the footer
// before the base class cleans up and before the model it was built on is destroyed.
class PanelFooterTest : public fixtures::WidgetTest {
protected:
    void SetUp() override {
        fixtures::WidgetTest::SetUp();
        footer = std::make_unique<PanelFooter>(*model);
        footer->resize(420, footer->sizeHint().height());
        footer->show();
    }
    void TearDown() override {
        footer.reset();
        fixtures::WidgetTest::TearDown();
    }

    // Signs in, sets a random key and puts the last sync in the past by the fake clock: 45 gives a
    // time 45 000 ms before now.
    void syncedAgo(double seconds) {
        model->signedIn.set(true);
        model->dek.set(crypto::SymmetricKey::random());
        model->setLastSyncedAt(parts.rt.clock.nowMillis() - seconds * 1000);
    }
    // Moving the clock is not enough by itself; draining afterwards runs the work that came due.
    void wait(double seconds) {
        parts.rt.advance(seconds);
        parts.rt.drain();
    }

    fixtures::AppModelParts parts;
    std::unique_ptr<AppModel> model = parts.makeModel();
    std::unique_ptr<PanelFooter> footer;
};

TEST_F(PanelFooterTest, TheStatusLineMovesOnWithinThirtySecondsWithoutAModelChange) {
    syncedAgo(45);
    const QString first = footer->statusLabel().text();
    EXPECT_TRUE(first.startsWith(QStringLiteral("Synced"))) << first.toStdString();
    EXPECT_TRUE(footer->syncDotIsForest());
    // Read after syncedAgo(), whose model changes may refresh the line too, so the differences
    // below count the timer's refreshes alone.
    const int refreshes = footer->statusRefreshes();

    wait(29);
    EXPECT_EQ(footer->statusRefreshes(), refreshes) << "not before the 30 seconds";
    wait(1);
    EXPECT_EQ(footer->statusRefreshes(), refreshes + 1);
    // The sync was 45 seconds old at first and is 75 seconds old here, so the wording has to
    // differ.
    EXPECT_NE(footer->statusLabel().text(), first);
    EXPECT_EQ(footer->statusLabel().text().toStdString(), model->syncStatusLine(parts.rt.clock.nowMillis()));
    wait(30);
    EXPECT_EQ(footer->statusRefreshes(), refreshes + 2) << "and every 30 seconds after";
}

TEST_F(PanelFooterTest, TheDotIsForestOnlyWhileSyncedWithATime) {
    EXPECT_EQ(footer->statusLabel().text(), QStringLiteral("Signed out"));
    EXPECT_FALSE(footer->syncDotIsForest());
    model->signedIn.set(true);
    EXPECT_EQ(footer->statusLabel().text(), QStringLiteral("Locked"));
    EXPECT_FALSE(footer->syncDotIsForest());
    model->dek.set(crypto::SymmetricKey::random());
    EXPECT_FALSE(footer->syncDotIsForest()) << "never synced";
    model->setLastSyncedAt(parts.rt.clock.nowMillis());
    EXPECT_TRUE(footer->syncDotIsForest());
    model->online.set(false);
    EXPECT_FALSE(footer->syncDotIsForest());
    EXPECT_TRUE(footer->statusLabel().text().startsWith(QStringLiteral("Offline")));
}

TEST_F(PanelFooterTest, AListenerErrorPutsItsLineAboveTheStatusRow) {
    EXPECT_FALSE(footer->listenerErrorRow().isVisible());
    // The height without an error is the baseline that the height with the error row is compared
    // to.
    const int singleRow = footer->sizeHint().height();
    model->listenerError.set("Port 47221 is in use by another program.");
    EXPECT_TRUE(footer->listenerErrorRow().isVisible());
    EXPECT_EQ(footer->listenerErrorLabel().text(), QStringLiteral("Port 47221 is in use by another program."));
    EXPECT_GT(footer->sizeHint().height(), singleRow);
    footer->resize(420, footer->sizeHint().height());
    QCoreApplication::processEvents();
    // The row's geometry is relative to its parent, while mapTo gives the label's top in footer
    // coordinates however deep it is nested. The resize and the processed events come first so the
    // new layout is in place.
    EXPECT_LT(footer->listenerErrorRow().geometry().bottom(),
              footer->statusLabel().mapTo(footer.get(), QPoint(0, 0)).y());
    for (const std::optional<std::string>& none : {std::optional<std::string>(""), std::optional<std::string>()}) {
        model->listenerError.set(none);
        EXPECT_FALSE(footer->listenerErrorRow().isVisible());
    }
    EXPECT_EQ(footer->shortcutLabel().text(), QStringLiteral("Ctrl+Alt+Space opens Vevu anywhere"));
}

}  // namespace panel_footer_tests
}  // namespace vevu
