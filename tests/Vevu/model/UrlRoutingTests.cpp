// Links the desktop hands the app, routed by the first rule that applies
// (pair link, voice link, capture link, note link, sign-in link), against
// the fake identity service for the sign-in: hostile links among them are
// ignored and never throw. Also the capture link's joining of the draft and
// the voice link with the vault locked and open.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "support/FakeMicCapture.hpp"
#include "tests/Vevu/model/VaultKeysFixture.hpp"

namespace vevu {
namespace url_routing_tests {

using fixtures::SyncedDevice;

// The outcome a test expects for a link. `ignored` is an outcome too: the link must leave no mark
// at all.
enum class Route { pair, voice, capture, note, signIn, ignored };

std::string routeName(Route route) {
    switch (route) {
        case Route::pair: return "pair";
        case Route::voice: return "voice";
        case Route::capture: return "capture";
        case Route::note: return "note";
        case Route::signIn: return "sign-in";
        case Route::ignored: return "ignored";
    }
    // Reached only by a value outside the enumerators, as each of them returns above.
    return "?";
}

class UrlRoutingTest : public fixtures::VaultKeysTest {
protected:
    // Signed in with the vault locked: a note link is kept for the unlock,
    // a voice link armed, so every rule leaves a mark of its own.
    [[nodiscard]] SyncedDevice lockedSignedInDevice() {
        SyncedDevice device = signedInDevice();
        // Only the key is taken away and the account stays signed in. With the vault open, a voice
        // link would start recording at once and leave the armed flag unset.
        device.model->dek.set(std::nullopt);
        return device;
    }
    [[nodiscard]] int signInRequests(std::uint64_t after) const {
        int count = 0;
        // Counts sign-in requests after the given marker only, so those from setting up the device
        // are left out.
        for (const std::string& line : requestLines(after)) count += line == "POST /v1/auth/link" ? 1 : 0;
        return count;
    }
};

TEST_F(UrlRoutingTest, EveryLinkTakesTheFirstRuleThatAppliesAndHostileOnesAreIgnored) {
    struct Case {
        std::string link;
        Route route;
        std::string value;  // the draft or the note id
    };
    // Fifty thousand query items, a0=b to a49999=b. None is web or token, so the long query must
    // neither change the route nor make it throw.
    std::string manyItems;
    for (int item = 0; item < 50'000; ++item) manyItems += "a" + std::to_string(item) + "=b&";
    // Note ids are decoded twice, with the path split in between. note%252F1 becomes note%2F1,
    // stays one segment, then becomes note/1. a%2Fb/c becomes a/b/c at the first step, so the id
    // is just a. In capture text a plus stays a plus, and bytes that are not UTF-8 are ignored.
    // The last link gives its length of 16 because it holds a zero byte: without the length it
    // would end at "a" and pass as a note link.
    const std::vector<Case> cases = {
        {"vevu://pair?port=1234&token=abc", Route::pair, ""},
        {"VEVU://PAIR", Route::pair, ""},
        {"vevu://Pair/more?port=x&token=#frag", Route::pair, ""},
        {"vevu://pair?token=" + std::string(20'000, 't'), Route::pair, ""},
        {"vevu://voice", Route::voice, ""},
        {"VEVU://Voice?text=hello", Route::voice, ""},
        {"vevu://capture?text=Call%20Ann", Route::capture, "Call Ann"},
        {"vevu://CAPTURE?text=%20%20a+b%20", Route::capture, "a+b"},
        {"vevu://capture?text=%20%20%20", Route::ignored, ""},
        {"vevu://capture?note=x", Route::ignored, ""},
        {"vevu://capture?text=%FF%FE", Route::ignored, ""},
        {"vevu://notes/note-1", Route::note, "note-1"},
        {"https://vevu.example/notes/note-7", Route::note, "note-7"},
        {"vevu://notes/note%252F1", Route::note, "note/1"},
        {"vevu://notes/a%2Fb/c", Route::note, "a"},
        {"vevu://notes/note-2?" + manyItems, Route::note, "note-2"},
        {"vevu://notes/note-1?web=1", Route::ignored, ""},
        {"https://vevu.example/notes/note-1?x=2&web=1", Route::ignored, ""},
        {"vevu://notes/note-1?web=1&token=abc", Route::ignored, ""},
        {"vevu://notes", Route::ignored, ""},
        {"vevu://notes/", Route::ignored, ""},
        {"vevu://auth/link?token=abc", Route::signIn, ""},
        {"https://vevu.example/auth/link?token=abc", Route::signIn, ""},
        {"vevu://link?token=%20%20", Route::ignored, ""},
        {"", Route::ignored, ""},
        {"no scheme at all", Route::ignored, ""},
        {"vevu://", Route::ignored, ""},
        {"vevu:pair", Route::ignored, ""},
        {"vevu://elsewhere/notes/x?text=y", Route::ignored, ""},
        {"vevu://elsewhere?" + manyItems, Route::ignored, ""},
        {"vevu://subscribe", Route::ignored, ""},
        {"https://vevu.example/s/abc", Route::ignored, ""},
        {"mailto:ana@example.test", Route::ignored, ""},
        {std::string("vevu://notes/a\0b", 16), Route::ignored, ""},
    };
    for (const Case& c : cases) {
        // The trace is cut to 80 characters because some links run to many thousands.
        SCOPED_TRACE(routeName(c.route) + ": " + c.link.substr(0, 80));
        SyncedDevice device = lockedSignedInDevice();
        AppModel& model = *device.model;
        fixtures::FakeShell& shell = device.parts->shell;
        // Queued for the alert that the sign-in link raises. The other routes show none, so for
        // them the answer stays unused.
        shell.scriptedAnswers.push_back(0);
        const std::uint64_t before = lastRequest();

        EXPECT_NO_THROW(model.handleOpenURL(c.link));
        device.parts->rt.drain();
        // Signing in waits for the service, so draining the runtime is not enough. The model is
        // pumped until it is no longer busy.
        if (c.route == Route::signIn) {
            ASSERT_TRUE(pumpUntil(device, [&] { return !model.isBusy.get(); }));
        }

        // From here on every mark is checked for every case, so a link that follows its own rule
        // and also sets off another one fails.
        EXPECT_EQ(model.notice.get(),
                  c.route == Route::pair ? std::optional(AppModel::pairLinkNoticeText()) : std::nullopt);
        EXPECT_EQ(model.armVoiceVevu.get(), c.route == Route::voice);
        EXPECT_FALSE(model.wantsImmediateVoice.get());
        EXPECT_EQ(model.captureDraft.get(), c.route == Route::capture ? c.value : "");
        EXPECT_EQ(model.pendingNoteLink.get(), c.route == Route::note ? std::optional(c.value) : std::nullopt);
        EXPECT_EQ(signInRequests(before), c.route == Route::signIn ? 1 : 0);
        const std::vector<std::string> alerted = {"front", "alert Couldn't use that sign-in link"};
        // The order is part of the check: the window comes to the front before the alert is shown.
        EXPECT_EQ(shell.calls, c.route == Route::signIn ? alerted : std::vector<std::string>());
        EXPECT_FALSE(model.isBusy.get());
    }
}

TEST_F(UrlRoutingTest, ThePairNoticeNamesTheListenersFixedAddress) {
    // Written out in full because the routing test compares the notice with this same function and
    // would not notice a changed address.
    EXPECT_EQ(AppModel::pairLinkNoticeText(),
              "Listening on 127.0.0.1:47221. Paste the pair link into your launcher or scripts.");
}

TEST_F(UrlRoutingTest, ACaptureLinkJoinsTheDraftWithTheCursorAtItsEnd) {
    struct Case {
        std::string draft;
        std::string link;
        CaptureMode mode;
        std::string after;
        std::int64_t cursor;
    };
    // The cursor is the length of the joined text: "Buy milk" is 8, the line feed 1 and "Call Ann"
    // 8, which makes 17. It counts UTF-16 units, so the emoji of four UTF-8 bytes gives 2. A draft
    // of blanks is replaced and not joined. A marker that switches the mode is taken out of the
    // text, which leaves "call Ann" with 8.
    const std::vector<Case> cases = {
        {" \n ", "vevu://capture?text=Call%20Ann", CaptureMode::thought, "Call Ann", 8},
        {"Buy milk", "vevu://capture?text=Call%20Ann", CaptureMode::thought, "Buy milk\nCall Ann", 17},
        // The line feed rules out a marker switch; a link alone may switch.
        {"Buy milk", "vevu://capture?text=todo:%20x", CaptureMode::thought, "Buy milk\ntodo: x", 16},
        {"", "vevu://capture?text=todo:%20call%20Ann", CaptureMode::todo, "call Ann", 8},
        {"", "vevu://capture?text=%F0%9F%98%80", CaptureMode::thought, "\xF0\x9F\x98\x80", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link + " onto \"" + c.draft + "\"");
        SyncedDevice device = lockedSignedInDevice();
        AppModel& model = *device.model;
        // The cursor starts at 0, so an end position afterwards must come from the link.
        model.updateCaptureDraft(c.draft, 0);

        model.handleOpenURL(c.link);

        // Checked without draining the runtime: the draft, cursor and mode are already set when
        // handleOpenURL returns.
        EXPECT_EQ(model.captureDraft.get(), c.after);
        EXPECT_EQ(model.captureCursor.get(), c.cursor);
        EXPECT_EQ(model.captureMode.get(), c.mode);
    }
}

TEST_F(UrlRoutingTest, AVoiceLinkRecordsWhenUnlockedStopsARunningRecordingAndArmsWhenLocked) {
    SyncedDevice device = signedInDevice();
    AppModel& model = *device.model;
    auto& mic = static_cast<fixtures::FakeMicCapture&>(*model.mic);

    model.handleOpenURL("vevu://voice");
    // Must be checked before the drain, since answering the request clears the flag again.
    EXPECT_TRUE(model.wantsImmediateVoice.get()) << "held until the request is answered";
    device.parts->rt.drain();
    EXPECT_TRUE(model.isRecording.get());
    EXPECT_EQ(mic.starts, 1);
    EXPECT_FALSE(model.wantsImmediateVoice.get());
    EXPECT_FALSE(model.armVoiceVevu.get());

    // The same link works as a switch: with a recording under way it stops that one and does not
    // start another.
    model.handleOpenURL("vevu://voice");
    device.parts->rt.drain();
    EXPECT_FALSE(model.isRecording.get()) << "a second link stops the recording";
    EXPECT_FALSE(model.wantsImmediateVoice.get());

    // Locked through the model's own lock this time, after a recording has already run, so the
    // flag seen below was set by the third link.
    model.lockVault();
    model.handleOpenURL("vevu://voice");
    device.parts->rt.drain();
    EXPECT_TRUE(model.armVoiceVevu.get());
    EXPECT_FALSE(model.isRecording.get());
    // Still the one start from the first link: neither the stopping link nor the one sent while
    // locked has opened the microphone.
    EXPECT_EQ(mic.starts, 1);
    EXPECT_FALSE(model.wantsImmediateVoice.get());
}

}  // namespace url_routing_tests
}  // namespace vevu
