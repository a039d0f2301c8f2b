// Opening a note from a link against the fake identity service: nothing
// while signed out, kept for the unlock while locked and opened once by
// it, opened at once when the catalog holds the note, looked for with one
// vault sync when it does not, and reported by the missing-note alert when
// even that does not bring it. Shown through the window manager the app
// binds; its web page on the development web origin.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/model/ports/Windows.hpp"
#include "tests/Vevu/model/VaultKeysFixture.hpp"

namespace vevu {
namespace note_link_tests {

using fixtures::SyncedDevice;

// Records each showing of the main window with the note the window held
// at that moment.
class RecordingWindows final : public Windows {
public:
    // The model is held by reference and must outlive this recorder, so the tests create the
    // device first.
    explicit RecordingWindows(const AppModel& model) : model_(model) {}
    // The note is read at the moment of the call, which records the order of steps: "no note"
    // means the window was shown before its note was set, while an id would mean the reverse.
    void showMain() override { shown.push_back(model_.windowNoteId->value_or("no note")); }
    std::vector<std::string> shown;

private:
    const AppModel& model_;
};

class NoteLinkTest : public fixtures::VaultKeysTest {
protected:
    // Unlocked, holding note-1 of the account's vault.
    [[nodiscard]] SyncedDevice openDevice() {
        // The vault is stored before the device is created and unlocked, so that the unlocked
        // catalog holds note-1.
        storeSnapshot(knownVaultSnapshot({"note-1"}));
        SyncedDevice device = lockedDevice();
        unlock(device);
        return device;
    }
    // The account's vault as another computer left it later on.
    [[nodiscard]] static JSONValue laterSnapshot(const std::vector<std::string>& noteIds) {
        JSONValue snapshot = knownVaultSnapshot(noteIds);
        snapshot.objectValue()->set("revision", JSONValue(4));
        return snapshot;
    }
    // Runs the unlock task to its end, so the caller can check at once what the unlock set off,
    // such as the opening of a kept link.
    static void unlock(SyncedDevice& device) {
        device.parts->rt.run(device.model->unlockWithPassphrase(fixtures::knownPassphrase()));
    }
    // Vault syncs begun: each starts with a record round.
    [[nodiscard]] int syncRequests(std::uint64_t after) const {
        // Matching on the start of the line counts a request whatever query follows the path, and
        // leaves out other endpoints.
        int count = 0;
        for (const std::string& line : requestLines(after)) count += line.starts_with("GET /v1/sync/records") ? 1 : 0;
        return count;
    }
    // The expected shell calls in order: the app comes to the front, the alert is shown, and a
    // page opens if its address is given. An empty address stands for an alert closed without
    // opening the page.
    static std::vector<std::string> missingNoteCalls(const std::string& opened = "") {
        std::vector<std::string> calls = {"front", "alert This thought isn't on this device"};
        if (!opened.empty()) calls.push_back("open " + opened);
        return calls;
    }
};

TEST_F(NoteLinkTest, ANoteLinkWhileSignedOutDoesNothing) {
    SyncedDevice device = openDevice();
    AppModel& model = *device.model;
    RecordingWindows windows(model);
    model.bindWindows(&windows);
    // The flag is set directly on an unlocked device that holds note-1, so being signed out is all
    // that keeps the link from opening.
    model.signedIn.set(false);
    const std::uint64_t before = lastRequest();

    // The first pass runs unlocked and the second locked. The checks after the loop cover both: no
    // note opened, and none kept for a later unlock.
    for (const bool locked : {false, true}) {
        if (locked) model.lockVault();
        model.handleOpenURL("vevu://notes/note-1");
        // handleOpenURL gives back nothing to wait on, so the queue is drained to let any work it
        // started finish before the checks.
        device.parts->rt.drain();
    }

    EXPECT_EQ(model.windowNoteId.get(), std::nullopt);
    EXPECT_EQ(model.pendingNoteLink.get(), std::nullopt);
    EXPECT_TRUE(windows.shown.empty());
    EXPECT_TRUE(device.parts->shell.calls.empty());
    EXPECT_TRUE(requestLines(before).empty());
}

TEST_F(NoteLinkTest, ALinkWhileLockedIsKeptAndTheUnlockOpensItOnce) {
    storeSnapshot(knownVaultSnapshot({"note-1"}));
    SyncedDevice device = lockedDevice();
    AppModel& model = *device.model;
    RecordingWindows windows(model);
    model.bindWindows(&windows);

    // note-9 is not in the vault. If this first link were the one kept, the unlock would have no
    // such note to open.
    model.handleOpenURL("vevu://notes/note-9");
    model.handleOpenURL("https://vevu.example/notes/note-1");  // the later link wins
    device.parts->rt.drain();
    // Just the note's id is kept, so the app link and the web link come to the same form.
    EXPECT_EQ(model.pendingNoteLink.get(), "note-1");
    EXPECT_EQ(model.windowNoteId.get(), std::nullopt);
    EXPECT_TRUE(windows.shown.empty());

    unlock(device);
    EXPECT_EQ(model.pendingNoteLink.get(), std::nullopt);
    EXPECT_EQ(model.windowNoteId.get(), "note-1");
    EXPECT_EQ(windows.shown, std::vector<std::string>{"no note"}) << "shown, then the note set";

    // The window is emptied first, so a second opening after the next unlock would show up as
    // note-1.
    model.setWindowNoteId(std::nullopt);
    model.lockVault();
    unlock(device);
    EXPECT_EQ(model.windowNoteId.get(), std::nullopt) << "opened once";
    EXPECT_EQ(windows.shown.size(), 1U);
    EXPECT_TRUE(device.parts->shell.calls.empty());
}

TEST_F(NoteLinkTest, ANoteHereOpensWithoutASyncAndWithoutWindowsOnlyTheNoteIsSet) {
    SyncedDevice device = openDevice();
    AppModel& model = *device.model;
    RecordingWindows windows(model);
    model.bindWindows(&windows);
    // Taken after the device is open, so the requests made while setting it up are not counted.
    const std::uint64_t before = lastRequest();

    device.parts->rt.run(model.openNote("note-1"));
    EXPECT_EQ(model.windowNoteId.get(), "note-1");
    EXPECT_EQ(windows.shown, std::vector<std::string>{"no note"});

    // With no windows bound, the link still sets the note but shows nothing, so the recorder's
    // count stays at one.
    model.bindWindows(nullptr);
    model.setWindowNoteId(std::nullopt);
    model.handleOpenURL("vevu://notes/note-1");
    device.parts->rt.drain();
    EXPECT_EQ(model.windowNoteId.get(), "note-1");
    EXPECT_EQ(windows.shown.size(), 1U);
    EXPECT_TRUE(requestLines(before).empty()) << "no sync";
    EXPECT_TRUE(device.parts->shell.calls.empty());
}

TEST_F(NoteLinkTest, ANoteWrittenOnAnotherComputerArrivesWithOneSyncAndOpens) {
    SyncedDevice device = openDevice();
    AppModel& model = *device.model;
    RecordingWindows windows(model);
    model.bindWindows(&windows);
    // Stored after the unlock, so the device still holds note-1 alone and has to sync to learn of
    // note-2.
    storeSnapshot(laterSnapshot({"note-1", "note-2"}));
    // 1 is the index of the alert's OK button. With an answer ready, an unwanted alert would be
    // reported by the check on the shell calls below.
    device.parts->shell.scriptedAnswers.push_back(1);  // should the alert come up
    const std::uint64_t before = lastRequest();

    device.parts->rt.run(model.openNote("note-2"));

    EXPECT_EQ(syncRequests(before), 1);
    EXPECT_EQ(model.windowNoteId.get(), "note-2");
    EXPECT_EQ(windows.shown, std::vector<std::string>{"no note"});
    EXPECT_TRUE(device.parts->shell.calls.empty());
}

TEST_F(NoteLinkTest, AMissingNoteEndsInTheAlertAfterTheFailedSyncAndItsWebButtonOpensTheDevelopmentPage) {
    struct Case {
        const char* name;
        std::size_t answer;
        std::string noteId;
        std::string opened;
    };
    // The answer is an index into the alert's buttons: 0 opens the web page, 1 is OK and opens
    // nothing. In the address the slash of an id stays as it is and a space becomes %20, so "a/b
    // c" gives "a/b%20c".
    const std::vector<Case> cases = {
        {"open on the web", 0, "note-5", "http://127.0.0.1:43127/notes/note-5?web=1"},
        {"an id with a slash and a space", 0, "a/b c", "http://127.0.0.1:43127/notes/a/b%20c?web=1"},
        {"OK", 1, "note-5", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SyncedDevice device = openDevice();
        AppModel& model = *device.model;
        RecordingWindows windows(model);
        model.bindWindows(&windows);
        fixtures::FakeShell& shell = device.parts->shell;
        shell.scriptedAnswers.push_back(c.answer);
        // Added once the device is open, so the failure hits the sync that openNote starts and not
        // the set-up.
        fake().addSwitch(fixtures::FakeSwitchPlan("/v1/").status(503));
        const std::uint64_t before = lastRequest();

        device.parts->rt.run(model.openNote(c.noteId));

        // A lower bound, as this case does not fix how many requests a failing sync makes.
        EXPECT_GE(syncRequests(before), 1) << "the sync was tried first";
        EXPECT_EQ(shell.calls, missingNoteCalls(c.opened));
        // Stops the test before alerts[0] is read from an empty list.
        ASSERT_EQ(shell.alerts.size(), 1U);
        EXPECT_EQ(shell.alerts[0], (ShellAlert{"This thought isn't on this device",
                                               "It may not have synced to this device yet, or it's in another account.",
                                               {"Open on the web", "OK"}}));
        EXPECT_EQ(model.windowNoteId.get(), std::nullopt);
        EXPECT_TRUE(windows.shown.empty());
        // The fake server is shared by all the cases, so a switch left on would answer the next
        // case's set-up with 503 too.
        fake().clearSwitches();
    }
}

TEST_F(NoteLinkTest, DuringAnAccountSwitchAMissingNoteSkipsTheSync) {
    SyncedDevice device = openDevice();
    AppModel& model = *device.model;
    // A default AccountSwitch is enough: its presence marks a switch as under way.
    model.accountSwitch.set(AccountSwitch{});
    device.parts->shell.scriptedAnswers.push_back(1);
    const std::uint64_t before = lastRequest();

    device.parts->rt.run(model.openNote("note-5"));

    // No request of any kind goes out, so the alert comes straight away, without the sync that a
    // missing note otherwise gets.
    EXPECT_TRUE(requestLines(before).empty());
    EXPECT_EQ(device.parts->shell.calls, missingNoteCalls());
}

TEST_F(NoteLinkTest, ALockOrASignOutDuringTheSyncShowsNothing) {
    for (const bool signOut : {false, true}) {
        SCOPED_TRACE(signOut ? "signed out" : "locked");
        SyncedDevice device = openDevice();
        AppModel& model = *device.model;
        RecordingWindows windows(model);
        model.bindWindows(&windows);
        storeSnapshot(laterSnapshot({"note-1", "note-2"}));
        // The delay keeps the sync open long enough for the lock or the sign-out to fall in the
        // middle of it.
        fake().addSwitch(fixtures::FakeSwitchPlan("/v1/sync/records").method("GET").delay(0.5));
        const std::uint64_t before = lastRequest();

        // Spawned, not run to its end, so that the test can act while the opening is still waiting
        // for the sync.
        const auto opening = async::spawn(device.parts->rt.runtime, model.openNote("note-2"));
        // Waits until the sync request has reached the server. Locking any earlier would test a
        // link opened on a locked device instead.
        ASSERT_TRUE(pumpUntil(device, [&] { return syncRequests(before) > 0; }));
        if (signOut) {
            device.parts->rt.run(model.signOut());
        } else {
            model.lockVault();
        }
        // The opening still has to finish by itself after the lock or the sign-out.
        ASSERT_TRUE(device.parts->rt.runUntilDone(opening));

        // The stored vault does hold note-2, so without the interruption it would have opened.
        // Neither the note nor the missing-note alert may appear once the vault is closed.
        EXPECT_EQ(model.windowNoteId.get(), std::nullopt);
        EXPECT_TRUE(windows.shown.empty());
        EXPECT_TRUE(device.parts->shell.calls.empty());
        fake().clearSwitches();
    }
}

}  // namespace note_link_tests
}  // namespace vevu
