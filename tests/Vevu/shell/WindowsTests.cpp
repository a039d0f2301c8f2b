// The window manager through real windows on the offscreen platform (an
// 800 x 600 screen): windows built once and kept, thought windows one per
// note and dropped when closed, their placement, the settings window, the
// main window's frame between runs, the app's activation state, the quit
// actions, the deferred focus requests and Escape with the panel up.
#include <QApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "Vevu/shell/PanelController.hpp"
#include "Vevu/shell/windows/MainWindowFrame.hpp"
#include "Vevu/shell/windows/ThoughtWindowRoot.hpp"
#include "Vevu/shell/windows/WindowSettings.hpp"
#include "WindowsFixture.hpp"

namespace vevu {
namespace windows_tests {

using fixtures::WindowsTest;

// Centred on the screen, give or take the frame the platform adds once the
// window is shown.
bool isCentred(const QWidget& window) {
    // Compares centres, with the window's frame counted and any space the desktop reserves on the
    // screen left out.
    const QPoint offset =
        window.frameGeometry().center() - QGuiApplication::primaryScreen()->availableGeometry().center();
    // A window larger than the screen can be centred too: 1120 x 760 at (-160, -80) has its centre
    // at (399, 299), the same as an 800 x 600 screen at the origin.
    return std::abs(offset.x()) <= 4 && std::abs(offset.y()) <= 4;
}

TEST_F(WindowsTest, TheManagerIsSharedWhileItLives) {
    EXPECT_EQ(VevuWindows::shared.data(), windows.get());
    EXPECT_EQ(windows->mainWindow(), nullptr) << "no window before the first show";
    // Destroying the manager clears the shared pointer by itself, so later readers find null and
    // no dangling address.
    windows.reset();
    EXPECT_TRUE(VevuWindows::shared.isNull());
}

TEST_F(WindowsTest, TheMainWindowIsBuiltOnceWithItsSizesAndIsTheSameObjectAfterAClose) {
    int shows = 0;
    windows->onShowWindow = [&] { ++shows; };
    windows->showMain();
    QMainWindow* main = windows->mainWindow();
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(main->windowTitle(), "Vevu");
    // The full first size, although the 800 x 600 screen is smaller: the build does not shrink the
    // window to fit.
    EXPECT_EQ(main->size(), QSize(1120, 760));
    EXPECT_TRUE(isCentred(*main));
    // The second minimum size holds after the build.
    EXPECT_EQ(main->minimumSize(), QSize(520, 480));
    // Qt holds a resize to the minimum size, so both sides stop there: 300 becomes 520 and 200
    // becomes 480.
    main->resize(300, 200);
    EXPECT_EQ(main->size(), QSize(520, 480));
    EXPECT_EQ(AppActivation::policy, ActivationPolicy::regular);

    // Closing hides this window without deleting it, which is why the pointer may still be used
    // below.
    main->close();
    EXPECT_FALSE(main->isVisible());
    windows->showMain();
    EXPECT_EQ(windows->mainWindow(), main);
    EXPECT_TRUE(main->isVisible());
    // Both calls are reported, the one that built the window and the one that only showed it
    // again.
    EXPECT_EQ(shows, 2);
}

TEST_F(WindowsTest, OpeningAThoughtTwiceGivesOneWindowAndAClosedOneIsDroppedAndDeleted) {
    int shows = 0;
    windows->onShowWindow = [&] { ++shows; };
    windows->openThought("note-1");
    // A QPointer turns null when its object is deleted, which lets the test tell dropped from
    // deleted further down.
    QPointer<QWidget> first = windows->thoughtWindow("note-1");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->windowTitle(), "Thought");
    EXPECT_EQ(first->size(), QSize(720, 680));
    EXPECT_EQ(first->minimumSize(), QSize(420, 400));
    EXPECT_EQ(first->findChild<ThoughtWindowRoot*>()->noteId(), "note-1");
    windows->openThought("note-1");
    EXPECT_EQ(windows->thoughtWindow("note-1"), first.data());
    EXPECT_EQ(windows->thoughtWindowCount(), 1u);
    // The second opening made no window but is still reported as a show, so one window has two.
    EXPECT_EQ(shows, 2);
    windows->openThought("note-2");
    EXPECT_EQ(windows->thoughtWindowCount(), 2u);

    windows->closeThought("note-1");
    EXPECT_EQ(windows->thoughtWindow("note-1"), nullptr) << "dropped as it closes";
    // The manager forgets the window at once, while the object itself lives until the event loop
    // gets to delete it.
    EXPECT_TRUE(eventually([&] { return first.isNull(); })) << "and deleted later";
    EXPECT_NE(windows->thoughtWindow("note-2"), nullptr);
    windows->closeThought("note-gone");  // none: nothing happens
}

TEST_F(WindowsTest, OpeningAThoughtWhoseWindowIsMidCloseGivesANewLiveWindow) {
    windows->openThought("note-1");
    QPointer<QWidget> closing = windows->thoughtWindow("note-1");
    closing->close();
    ASSERT_FALSE(closing.isNull()) << "not deleted before the next turn";
    // Runs before any turn of the event loop, so the old window is closed but still exists. The
    // manager must not hand it out again, as it is about to be deleted.
    windows->openThought("note-1");
    QPointer<QWidget> reopened = windows->thoughtWindow("note-1");
    ASSERT_NE(reopened, nullptr);
    // The old object is still alive, so the new one cannot have been given its address and the
    // comparison is sound.
    EXPECT_NE(reopened.data(), closing.data());
    EXPECT_TRUE(eventually([&] { return closing.isNull(); }));
    ASSERT_FALSE(reopened.isNull());
    EXPECT_TRUE(reopened->isVisible());
    // The old window's late deletion must not take out the entry of the new one, which is kept
    // under the same note id.
    EXPECT_EQ(windows->thoughtWindow("note-1"), reopened.data());
}

TEST_F(WindowsTest, ANewThoughtWindowSitsBelowRightOfTheVisibleMainWindowAndIsCentredOtherwise) {
    windows->showMain();
    QMainWindow* main = windows->mainWindow();
    main->move(30, 20);
    windows->openThought("note-1");
    // The offset is 40 each way from the main window's position: (30, 20) gives (70, 60).
    EXPECT_EQ(windows->thoughtWindow("note-1")->pos(), main->pos() + QPoint(40, 40));

    // Closed and opened again: a new window, placed anew.
    windows->closeThought("note-1");
    // Moved between the two openings, so a place kept from the first one, (70, 60), would show up
    // as wrong.
    main->move(100, 60);
    windows->openThought("note-1");
    EXPECT_EQ(windows->thoughtWindow("note-1")->pos(), QPoint(140, 100));

    // With the main window closed (or never built) it stays centred.
    windows->closeThought("note-1");
    // The closed main window still exists and still has a position; being hidden is what rules it
    // out as an anchor.
    main->close();
    windows->openThought("note-1");
    EXPECT_TRUE(isCentred(*windows->thoughtWindow("note-1")));
}

TEST_F(WindowsTest, TheActivationStateStaysRegularWithAMinimisedWindowAndTurnsAccessoryAfterTheLastClose) {
    windows->showMain();
    windows->openThought("note-1");
    EXPECT_EQ(AppActivation::policy, ActivationPolicy::regular);
    windows->mainWindow()->showMinimized();
    windows->closeThought("note-1");
    // The state is worked out a turn after a close, so this lets that happen before the checks.
    nextTurn();
    EXPECT_TRUE(windows->hasOpenWindow());
    EXPECT_EQ(AppActivation::policy, ActivationPolicy::regular) << "a minimised window keeps it";

    windows->mainWindow()->showNormal();
    windows->mainWindow()->close();
    // Closing the last window does not change the state inside the call, so a window opened in the
    // same turn can still keep the app regular.
    EXPECT_EQ(AppActivation::policy, ActivationPolicy::regular) << "until the turn after the close";
    nextTurn();
    EXPECT_FALSE(windows->hasOpenWindow());
    EXPECT_EQ(AppActivation::policy, ActivationPolicy::accessory);

    // The settings window counts as an open window as well, and showing it changes the state at
    // once.
    windows->showSettings();
    EXPECT_EQ(AppActivation::policy, ActivationPolicy::regular);
}

TEST_F(WindowsTest, ShowingAMinimisedMainWindowBringsItBack) {
    windows->showMain();
    windows->mainWindow()->showMinimized();
    windows->showMain();
    // Qt also calls a minimised window visible, so this is the check that shows the window came
    // back; the next one would pass without it.
    EXPECT_FALSE(windows->mainWindow()->isMinimized());
    EXPECT_TRUE(windows->mainWindow()->isVisible());
}

// --- Quitting ---

struct TrayCase {
    // Also the last part of the test's name, where GoogleTest takes letters, digits and
    // underscores only.
    const char* name;
    // With nullopt the key is never written, which is not the same as a stored false.
    std::optional<JSONValue> stored;  // "showMenuBarItem"
    bool staysInTray;
};

// Joins the window fixture with a parameter, so each tray case gets a manager, a model and a
// settings store of its own.
class QuitToTrayTest : public WindowsTest, public ::testing::WithParamInterface<TrayCase> {};

TEST_P(QuitToTrayTest, QuitVevuClosesEveryWindowWhileTheTrayItemIsShownAndQuitsOtherwise) {
    const TrayCase& tray = GetParam();
    // The fixture has already built the manager, so the setting has to take effect after
    // construction.
    if (tray.stored) parts.settings.setValue("showMenuBarItem", *tray.stored);
    windows->showMain();
    windows->showSettings();
    windows->openThought("note-1");
    windows->openThought("note-2");

    windows->quitToMenuBarFromMenu();
    // Lets the change of activation state, which follows the closes by a turn, happen before it is
    // checked.
    nextTurn();
    if (tray.staysInTray) {
        EXPECT_EQ(terminations, 0);
        // The main and settings windows are kept when closed, so they can be asked whether they
        // are visible; closed thought windows are dropped, so those are counted.
        EXPECT_FALSE(windows->mainWindow()->isVisible());
        EXPECT_FALSE(windows->settingsWindow()->isVisible());
        EXPECT_EQ(windows->thoughtWindowCount(), 0u);
        EXPECT_EQ(AppActivation::policy, ActivationPolicy::accessory);
    } else {
        EXPECT_EQ(terminations, 1);
        EXPECT_TRUE(windows->mainWindow()->isVisible()) << "nothing closed";
        EXPECT_EQ(windows->thoughtWindowCount(), 2u);
    }
    // Holds on both paths: even when this action ends the app, it does not mark the quit as
    // complete.
    EXPECT_FALSE(QuitPolicy::quitsCompletely());
}

// Only a stored false takes the tray item away; an absent key and a value of the wrong type both
// count as shown.
INSTANTIATE_TEST_SUITE_P(Settings, QuitToTrayTest,
                         ::testing::Values(TrayCase{"absent", std::nullopt, true},
                                           TrayCase{"shown", JSONValue(true), true},
                                           TrayCase{"hidden", JSONValue(false), false},
                                           TrayCase{"not_a_boolean", JSONValue(std::string("no")), true}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(WindowsTest, QuitVevuQuitsWhenTheTrayItemIsNotThereToComeBackThrough) {
    // The setting is absent here, which on its own would keep the app in the tray, so the
    // callback's answer is what makes it quit.
    windows->statusItemShown = [] { return false; };  // no tray host, say
    windows->showMain();
    windows->quitToMenuBarFromMenu();
    // Counted inside the call, with no turn of the event loop in between.
    EXPECT_EQ(terminations, 1);
    EXPECT_TRUE(windows->mainWindow()->isVisible());
}

TEST_F(WindowsTest, QuitVevuCompletelyQuitsWithWindowsOpenAndTheTrayItemShown) {
    windows->showMain();
    windows->openThought("note-1");
    windows->quitCompletely();
    EXPECT_EQ(terminations, 1);
    // The flag is static and would outlive this test, but the fixture sets it back to false around
    // each one.
    EXPECT_TRUE(QuitPolicy::quitsCompletely());
}

TEST_F(WindowsTest, HideVevuHidesEveryWindowAndTheAppTurnsAccessory) {
    windows->showMain();
    windows->openThought("note-1");
    windows->hideAll();
    EXPECT_FALSE(windows->mainWindow()->isVisible());
    // The manager still has the window under its note id, unlike after a close, so opening the
    // note again can show it.
    EXPECT_FALSE(windows->thoughtWindow("note-1")->isVisible()) << "hidden, not closed";
    nextTurn();
    EXPECT_EQ(AppActivation::policy, ActivationPolicy::accessory);
    windows->openThought("note-1");
    EXPECT_TRUE(windows->thoughtWindow("note-1")->isVisible());
}

// --- The settings window ---

TEST_F(WindowsTest, TheSettingsWindowIsFixedInSizeAndOpensOnTheStoredPane) {
    // Written straight to the store before the window is built, as if an earlier run had left it.
    parts.settings.set("settingsPane", std::string("templates"));
    windows->showSettings();
    QWidget* settings = windows->settingsWindow();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->windowTitle(), "Vevu Settings");
    // Equal minimum and maximum sizes are what fix a window's size in Qt.
    EXPECT_EQ(settings->minimumSize(), settings->maximumSize()) << "not resizable";
    EXPECT_GE(settings->width(), 420);
    EXPECT_GE(settings->height(), 400);
    EXPECT_FALSE(settings->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(settings->windowFlags() & Qt::WindowMaximizeButtonHint);
    auto* root = settings->findChild<WindowSettings*>();
    EXPECT_EQ(root->pane(), WindowSettings::Pane::templates);

    // The choice is stored; the next opening follows what is stored then.
    root->setPane(WindowSettings::Pane::vault);
    EXPECT_EQ(parts.settings.get<std::string>("settingsPane"), "vault");
    settings->close();
    // Changes the store behind the closed window, which last showed the vault pane. Opening it
    // again must read the store and not keep that pane, though the window is the same object.
    parts.settings.set("settingsPane", std::string("brains"));
    windows->showSettings();
    EXPECT_EQ(windows->settingsWindow(), settings);
    EXPECT_EQ(root->pane(), WindowSettings::Pane::brains);
}

TEST(WindowSettingsPane, AnAbsentOrUnknownStoredPaneIsGeneral) {
    MemorySettingsStore settings;
    EXPECT_EQ(WindowSettings::storedPane(settings), WindowSettings::Pane::general);
    // An unknown name, a known name in the wrong case, and a value that is no text: all three fall
    // back to general.
    for (const JSONValue& stored :
         {JSONValue(std::string("nonsense")), JSONValue(std::string("Vault")), JSONValue(3.0)}) {
        settings.setValue("settingsPane", stored);
        EXPECT_EQ(WindowSettings::storedPane(settings), WindowSettings::Pane::general);
    }
    // A known name in the right case is still read, so the fallback does not swallow valid values.
    settings.set("settingsPane", std::string("mcp"));
    EXPECT_EQ(WindowSettings::storedPane(settings), WindowSettings::Pane::mcp);
}

// --- The main window's frame ---

TEST(MainWindowFrame, AStoredFrameIsUsedOnlyWhenWholeAndOnAScreen) {
    // Side by side: the first covers x from 0 to 1919, the second from 1920 to 3199.
    const QList<QRect> screens{QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)};
    struct Case {
        const char* name;
        JSONValue stored;
        // The frame to open with, or nullopt when the stored value is to be ignored.
        std::optional<QRect> usable;
    };
    // The stored form is an array of four numbers: x, y, width, height.
    const auto frame = [](double x, double y, double w, double h) {
        return JSONValue(JSONArray{JSONValue(x), JSONValue(y), JSONValue(w), JSONValue(h)});
    };
    // Touching a screen is enough: the frame at (-500, -300) reaches x 399 and y 399 and so
    // overlaps the first one, while one starting at x 4000 lies past 3199. Numbers are not rounded
    // or cut to fit: 100.5 is no whole pixel and 1e12 does not fit an int, so the whole frame is
    // ignored.
    const std::vector<Case> cases{
        {"first screen", frame(100, 80, 900, 700), QRect(100, 80, 900, 700)},
        {"second screen", frame(2000, 50, 900, 700), QRect(2000, 50, 900, 700)},
        {"partly on a screen", frame(-500, -300, 900, 700), QRect(-500, -300, 900, 700)},
        {"on a monitor that is gone", frame(4000, 0, 900, 700), std::nullopt},
        {"fractional", frame(100.5, 80, 900, 700), std::nullopt},
        {"beyond int", frame(1e12, 80, 900, 700), std::nullopt},
        {"empty size", frame(100, 80, 0, 700), std::nullopt},
        {"negative size", frame(100, 80, 900, -1), std::nullopt},
        {"three numbers", JSONValue(JSONArray{JSONValue(1.0), JSONValue(2.0), JSONValue(3.0)}), std::nullopt},
        {"a text", JSONValue(std::string("{{0, 0}, {900, 700}}")), std::nullopt},
    };
    for (const Case& c : cases) {
        // A new store for each case, so no frame is left over from the one before.
        MemorySettingsStore settings;
        settings.setValue("VevuMainWindow", c.stored);
        EXPECT_EQ(MainWindowFrame::usable(settings, screens), c.usable) << c.name;
    }
    EXPECT_EQ(MainWindowFrame::usable(MemorySettingsStore{}, screens), std::nullopt);
}

TEST_F(WindowsTest, TheMainWindowsFrameIsKeptBetweenRunsAndAFrameOffTheScreensIsIgnored) {
    windows->showMain();
    windows->mainWindow()->setGeometry(40, 30, 600, 500);
    windows->mainWindow()->close();
    // Closing the window is enough to store its frame; the manager need not be destroyed first.
    EXPECT_EQ(parts.settings.get<std::vector<int>>("VevuMainWindow"), (std::vector<int>{40, 30, 600, 500}));

    // The next run opens it where it was.
    windows = std::make_unique<VevuWindows>(*model);
    windows->showMain();
    EXPECT_EQ(windows->mainWindow()->geometry(), QRect(40, 30, 600, 500));

    // A frame smaller than the minimum grows to it.
    windows.reset();
    // Written once the old manager is gone, so nothing it does on its way out can replace this
    // frame.
    parts.settings.set("VevuMainWindow", std::vector<int>{10, 10, 300, 200});
    windows = std::make_unique<VevuWindows>(*model);
    windows->showMain();
    // The position (10, 10) is kept and only the size is raised, 300 to 520 and 200 to 480.
    EXPECT_EQ(windows->mainWindow()->geometry(), QRect(10, 10, 520, 480));

    // Off every screen: centred at its first size.
    windows.reset();
    parts.settings.set("VevuMainWindow", std::vector<int>{5000, 5000, 600, 500});
    windows = std::make_unique<VevuWindows>(*model);
    windows->showMain();
    // The stored 600 x 500 is dropped together with its position; nothing of an unusable frame is
    // used.
    EXPECT_EQ(windows->mainWindow()->size(), QSize(1120, 760));
    EXPECT_TRUE(isCentred(*windows->mainWindow()));
}

// --- Focus requests ---

TEST_F(WindowsTest, NewVevuClearsTheOpenThoughtAndFocusesTheCaptureFieldOnceTheWindowIsActive) {
    model->setWindowNoteId("note-1");
    // Both counters are read before the call, since later checks look at the change and not at a
    // fixed number.
    const std::int64_t captureBefore = model->captureFocusRequest.get();
    const std::int64_t searchBefore = model->searchFocusRequest.get();
    windows->newVevu();
    EXPECT_EQ(model->windowNoteId.get(), std::nullopt);
    EXPECT_EQ(model->captureFocusRequest.get(), captureBefore) << "not inside the call";
    ASSERT_TRUE(eventually([&] { return model->captureFocusRequest.get() == captureBefore + 1; }));
    // Gives a second, unwanted request time to turn up before the count is checked again.
    QTest::qWait(50);
    EXPECT_EQ(model->captureFocusRequest.get(), captureBefore + 1) << "exactly once";
    EXPECT_EQ(model->searchFocusRequest.get(), searchBefore);
    EXPECT_TRUE(windows->mainWindow()->isActiveWindow());
}

TEST_F(WindowsTest, FindFocusesTheSearchFieldOnceTheWindowIsActiveAndKeepsTheOpenThought) {
    model->setWindowNoteId("note-1");
    const std::int64_t before = model->searchFocusRequest.get();
    windows->find();
    EXPECT_EQ(model->searchFocusRequest.get(), before);
    ASSERT_TRUE(eventually([&] { return model->searchFocusRequest.get() == before + 1; }));
    // Finding leaves the open thought alone, where New Vevu closes it.
    EXPECT_EQ(model->windowNoteId.get(), "note-1");
}

TEST_F(WindowsTest, AFocusRequestWaitsForTheMainWindowsActivation) {
    windows->showMain();
    QWidget other;
    other.show();
    other.activateWindow();
    // Another window has to be active first, or the request could be answered at once and the
    // waiting would not be tested.
    ASSERT_TRUE(becameActive(&other));
    const std::int64_t before = model->captureFocusRequest.get();
    windows->newVevu();
    // The request's turn comes before the desktop has activated the window.
    QCoreApplication::sendPostedEvents();
    // sendPostedEvents delivers what was posted inside the app but does not fetch events from the
    // window system, so the request has had its turn and the activation is still to come. If the
    // window were active already, the next check would mean nothing.
    ASSERT_FALSE(windows->mainWindow()->isActiveWindow());
    EXPECT_EQ(model->captureFocusRequest.get(), before) << "not while another window is active";
    ASSERT_TRUE(eventually([&] { return model->captureFocusRequest.get() == before + 1; }));
    // Answered once: a later activation raises nothing.
    other.activateWindow();
    ASSERT_TRUE(becameActive(&other));
    // Activates the main window a second time; a request that was still pending after being
    // answered would raise the counter again here.
    windows->mainWindow()->activateWindow();
    ASSERT_TRUE(becameActive(windows->mainWindow()));
    EXPECT_EQ(model->captureFocusRequest.get(), before + 1);
}

TEST_F(WindowsTest, AFocusRequestIsDroppedWhenTheMainWindowHidesFirst) {
    const std::int64_t before = model->captureFocusRequest.get();
    windows->newVevu();
    // Hides the window in the same turn as the call, before the request has had a chance to run.
    windows->mainWindow()->hide();
    nextTurn();
    windows->showMain();
    ASSERT_TRUE(becameActive(windows->mainWindow()));
    // The window is shown and active now, so a request that had survived the hiding would be
    // raised within this wait.
    QTest::qWait(50);
    EXPECT_EQ(model->captureFocusRequest.get(), before);
}

// --- Escape with the panel up ---

TEST_F(WindowsTest, EscapeInTheMainWindowWhileThePanelIsUpHidesThePanelAndIsConsumed) {
    PanelController panel(*model, parts.rt.clock, {});
    windows->showMain();
    auto* field = new QLineEdit;
    // The layout gives the field to the central widget, which owns it from here on and deletes it
    // with the window.
    windows->mainWindow()->centralWidget()->layout()->addWidget(field);
    std::vector<int> fieldKeys;
    // Notes the key presses that get as far as the field. It keeps a reference to the list, which
    // is declared first and so outlives it.
    struct KeyLog : QObject {
        std::vector<int>& keys;
        explicit KeyLog(std::vector<int>& k) : keys(k) {}
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::KeyPress) keys.push_back(static_cast<QKeyEvent*>(event)->key());
            // False lets the event go on to the field, so the log does not change what happens to
            // the key.
            return false;
        }
    } log(fieldKeys);
    field->installEventFilter(&log);

    panel.show();
    // The panel has to be up and active before the key is sent, as the rule under test depends on
    // it.
    ASSERT_TRUE(eventually([&] { return panel.panel().isActiveWindow(); }));
    // QTest sends the key straight to the field, even though the panel is the active window.
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_FALSE(panel.panel().isVisible());
    EXPECT_TRUE(fieldKeys.empty()) << "consumed before the field";

    // With the panel hidden it reaches the field.
    QTest::keyClick(field, Qt::Key_Escape);
    // Exactly one entry: the second press arrived, and the first did not turn up late.
    EXPECT_EQ(fieldKeys, std::vector<int>{Qt::Key_Escape});
    // Neither press closes the main window.
    EXPECT_TRUE(windows->mainWindow()->isVisible());
}

}  // namespace windows_tests
}  // namespace vevu
