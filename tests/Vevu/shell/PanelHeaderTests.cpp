// The panel's header over a model of fakes: the brain picker and the menu
// items per state (signed out, locked, unlocked), the items' actions with
// and without a window manager, the recent-list length, quitting, and the
// brain picker's choices with an archived current brain.
#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/model/update/QuitPolicy.hpp"
#include "Vevu/shell/panel/BrainPicker.hpp"
#include "Vevu/shell/panel/PanelHeader.hpp"
#include "Vevu/shell/panel/PanelMenu.hpp"
#include "Vevu/shell/windows/VevuWindows.hpp"
#include "platform/crypto/SymmetricKey.hpp"
#include "support/AppModelFixture.hpp"
#include "support/BrainFixtures.hpp"
#include "support/WidgetTest.hpp"

namespace vevu {
namespace panel_header_tests {

// Puts one model into the three session states and checks what the header's menu and brain picker
// offer and do. The tests read the menu as text through menuLines(), or fetch one action through
// menuItem() and trigger it, then look at the model, the fake shell's recorded calls or the
// windows. Both helpers refresh the menu first, so a change of the model shows in the next lookup.
// The window manager is absent until a test creates it, which decides whether Open Awaits leads to
// a window or to the website.
enum class Session { signedOut, locked, unlocked };

class PanelHeaderTest : public fixtures::WidgetTest {
protected:
    // Header and windows go before the model they were built on. The quit flag is static state
    // that outlives the fixture, so it is put back to false or the quitting test would leave it
    // set for the tests after it.
    void TearDown() override {
        header.reset();
        windows.reset();
        QuitPolicy::setQuitsCompletely(false);
        fixtures::WidgetTest::TearDown();
    }

    // Locked means signed in without a key: signedIn is true for both locked and unlocked, and the
    // key is set for unlocked alone, with a new random one on each call.
    void enter(Session session) {
        model->signedIn.set(session != Session::signedOut);
        model->dek.set(session == Session::unlocked ? std::optional(crypto::SymmetricKey::random()) : std::nullopt);
    }

    // The menu as the user would see it: titles, "-" for a divider, a
    // section's title in brackets.
    [[nodiscard]] std::vector<std::string> menuLines() {
        header->menu().refreshMenu();
        std::vector<std::string> lines;
        for (const QAction* action : header->menu().moreMenu().actions()) {
            if (action->isSeparator()) {
                // A separator that carries text is a section heading, so it becomes "[Recent
                // vevus]", while a plain one becomes "-".
                lines.push_back(action->text().isEmpty() ? "-" : "[" + action->text().toStdString() + "]");
            } else {
                lines.push_back(action->text().toStdString());
            }
        }
        return lines;
    }
    // Matches the exact title and gives null when the current state has no such item. Look the
    // action up again after a model change instead of keeping the pointer, as each call refreshes
    // the menu.
    [[nodiscard]] QAction* menuItem(const QString& title) {
        header->menu().refreshMenu();
        for (QAction* action : header->menu().moreMenu().actions())
            if (action->text() == title) return action;
        return nullptr;
    }

    fixtures::AppModelParts parts;
    // Declared after the parts and before the header because members are initialised in this order
    // and the header's initialiser dereferences the model.
    std::unique_ptr<AppModel> model = parts.makeModel();
    std::unique_ptr<PanelHeader> header = std::make_unique<PanelHeader>(*model);
    std::unique_ptr<VevuWindows> windows;
};

TEST_F(PanelHeaderTest, TheMenuAndThePickerFollowTheSessionAndTheKey) {
    model->brains.set({fixtures::brainNamed("brain-inbox", "Inbox")});
    struct Case {
        Session session;
        std::vector<std::string> lines;
        bool picker;
    };
    // The rows run in order on the same header, so they also cover the move from one state to the
    // next. The unlocked row comes last because the check after the loop needs that state.
    const std::vector<Case> cases = {
        {Session::signedOut, {"Open Vevu window", "Open Vevu on the web", "-", "Quit Vevu Completely"}, false},
        {Session::locked,
         {"Open Vevu window", "Open Vevu on the web", "Copy pair link", "Sign out", "-", "Quit Vevu Completely"},
         false},
        {Session::unlocked,
         {"Open Vevu window", "Open Vevu on the web", "Open Awaits", "Copy pair link", "[Recent vevus]", "Show 5",
          "Show 10", "-", "Lock", "Sign out", "-", "Quit Vevu Completely"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.session));
        enter(c.session);
        EXPECT_EQ(menuLines(), c.lines);
        EXPECT_EQ(header->showsBrainPicker(), c.picker);
        for (const QAction* action : header->menu().moreMenu().actions()) EXPECT_TRUE(action->shortcut().isEmpty());
    }
    // The session is still unlocked here, so it is the empty brain list that takes the picker
    // away.
    model->brains.set({});
    EXPECT_FALSE(header->showsBrainPicker()) << "no brains, no picker";
    EXPECT_EQ(header->menu().accessibleName(), QStringLiteral("More"));
}

TEST_F(PanelHeaderTest, WithoutAWindowManagerOpenAwaitsOpensTheWebsitesAwaitsPage) {
    enter(Session::unlocked);
    const std::string web = model->identity->endpoints().webOrigin.text();
    menuItem(QStringLiteral("Open Vevu window"))->trigger();
    EXPECT_TRUE(parts.shell.calls.empty()) << "no window manager: nothing";
    menuItem(QStringLiteral("Open Awaits"))->trigger();
    menuItem(QStringLiteral("Open Vevu on the web"))->trigger();
    // The comparison covers the whole list, so it also proves the order and that neither item
    // opened anything more: first the web origin with "awaits" appended, then the bare origin.
    EXPECT_EQ(
        parts.shell.calls,
        (std::vector<std::string>{
            "open " + model->identity->endpoints().webOrigin.appendingPathComponent("awaits").text(), "open " + web}));
    // Going to the website leaves the window's section at its default value.
    EXPECT_EQ(model->windowSection.get(), WindowSection{});
}

TEST_F(PanelHeaderTest, WithAWindowManagerOpenAwaitsShowsTheMainWindowOnTheAwaits) {
    enter(Session::unlocked);
    // Creating the manager on the same model is what changes the outcome; the header is not told
    // about it directly.
    windows = std::make_unique<VevuWindows>(*model);
    menuItem(QStringLiteral("Open Awaits"))->trigger();
    EXPECT_EQ(model->windowSection.get(), WindowSection::of(WindowSection::Kind::awaits));
    ASSERT_NE(windows->mainWindow(), nullptr);
    EXPECT_TRUE(windows->mainWindow()->isVisible());
    EXPECT_TRUE(parts.shell.calls.empty());
}

TEST_F(PanelHeaderTest, QuitCompletelyAsksTheAppToQuitForGood) {
    windows = std::make_unique<VevuWindows>(*model);
    int terminations = 0;
    // The callback is replaced by a counter, so the test can see the request to terminate.
    windows->onTerminate = [&terminations] { ++terminations; };
    menuItem(QStringLiteral("Quit Vevu Completely"))->trigger();
    EXPECT_EQ(terminations, 1);
    EXPECT_TRUE(QuitPolicy::quitsCompletely());
}

TEST_F(PanelHeaderTest, TheRecentLengthChoiceAndLockActOnTheModel) {
    enter(Session::unlocked);
    // Ten is the starting length, so choosing 5 is a real change and the check mark has to move.
    EXPECT_TRUE(menuItem(QStringLiteral("Show 10"))->isChecked());
    EXPECT_FALSE(menuItem(QStringLiteral("Show 5"))->isChecked());
    menuItem(QStringLiteral("Show 5"))->trigger();
    EXPECT_EQ(model->recentLimit.get(), 5);
    EXPECT_TRUE(menuItem(QStringLiteral("Show 5"))->isChecked());
    menuItem(QStringLiteral("Lock"))->trigger();
    // Locking drops the key from the model, and the picker disappears with it.
    EXPECT_FALSE(model->dek->has_value());
    EXPECT_FALSE(header->showsBrainPicker());
}

TEST_F(PanelHeaderTest, AnArchivedCaptureBrainIsStillOfferedAndChecked) {
    enter(Session::unlocked);
    Brain archived = fixtures::brainNamed("brain-old", "Old project");
    archived.archivedAt = 1'700'000'000'000;
    Brain gone = fixtures::brainNamed("brain-gone", "Gone");
    // A second archived brain that is not the current one shows that being current, not being
    // archived, earns the extra entry.
    gone.archivedAt = 1'700'000'000'000;
    model->brains.set(
        {fixtures::brainNamed("brain-inbox", "Inbox"), archived, gone, fixtures::brainNamed("brain-home", "Home")});
    model->setCaptureBrainId("brain-old");
    BrainPicker& picker = header->brainPicker();
    EXPECT_EQ(picker.brainName(), QStringLiteral("Old project"));
    EXPECT_EQ(picker.accessibleName(), QStringLiteral("Brain for new vevus, Old project"));

    picker.refreshMenu();
    std::vector<std::string> names;
    std::vector<std::string> checked;
    for (const QAction* item : picker.brainMenu().actions()) {
        names.push_back(item->text().toStdString());
        if (item->isChecked()) checked.push_back(item->text().toStdString());
    }
    // Live brains keep their order and the archived current one follows them, although it stands
    // second in the model's list. "Gone" is left out.
    EXPECT_EQ(names, (std::vector<std::string>{"Inbox", "Home", "Old project"}));
    EXPECT_EQ(checked, std::vector<std::string>{"Old project"});

    // Index 1 is "Home" in the order just checked, so triggering it must store brain-home.
    picker.brainMenu().actions().at(1)->trigger();
    EXPECT_EQ(model->captureBrainId.get(), "brain-home");
    EXPECT_EQ(picker.brainName(), QStringLiteral("Home"));

    // The capture brain id still names brain-home, but no such brain exists any more, so the
    // picker has no name to show.
    model->brains.set({});
    EXPECT_EQ(picker.accessibleName(), QStringLiteral("Brain for new vevus, none"));
    EXPECT_TRUE(picker.brainName().isEmpty());
}

}  // namespace panel_header_tests
}  // namespace vevu
