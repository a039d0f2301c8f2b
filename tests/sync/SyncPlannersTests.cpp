// The small planners: where a capture is flushed, which recogniser runs
// next, and when a foreground device pulls records and the mailbox.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "sync/CaptureFlushPlanner.hpp"
#include "sync/ForegroundPull.hpp"
#include "sync/TranscriptionPlanner.hpp"

namespace vevu {
namespace {

using namespace std::chrono_literals;

// The plan is settled in order: a key that is in memory or unwraps silently wins over everything
// else, then a token serves captures without files, and whatever remains waits for the app.
TEST(CaptureFlushPlanner, TheKeySealsHereAndOnlyCapturesWithoutFilesGoToTheIngestService) {
    using P = CaptureFlushPlan;
    struct Case {
        const char* name;
        bool hasDek;
        bool canUnwrapWithoutPrompt;
        bool hasIngestToken;
        bool hasAttachments;
        P plan;
    };
    // Files matter only once no key is at hand: with the token alone they turn postIngest into
    // waitForApp, while sealing locally takes them along.
    const std::vector<Case> cases = {
        {"key in memory, whatever else holds", true, false, true, true, P::sealLocally},
        {"key in memory alone", true, false, false, false, P::sealLocally},
        {"key unwraps without a prompt", false, true, true, true, P::sealLocally},
        {"ingest token, no files", false, false, true, false, P::postIngest},
        {"ingest token and files", false, false, true, true, P::waitForApp},
        {"no token, no files", false, false, false, false, P::waitForApp},
        {"no token, files", false, false, false, true, P::waitForApp},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CaptureFlushPlanner::plan(c.hasDek, c.canUnwrapWithoutPrompt, c.hasIngestToken, c.hasAttachments),
                  c.plan);
    }
}

TEST(TranscriptionPlanner, TheAppsModelRunsWhenReadyAfterAFailureOrAnEmptyHearing) {
    using R = TranscriptionRoute;
    struct Case {
        const char* name;
        const char* appleText;
        bool appleFailed;
        bool modelReady;
        std::optional<R> route;
    };
    // An empty route means that no further recogniser runs. A failure outweighs the text that came
    // with it, so "milk" still goes to the model, and without a ready model neither a failure nor
    // silence leads anywhere.
    const std::vector<Case> cases = {
        {"heard nothing", "", false, true, R::onDeviceModel},
        {"heard only spaces and a line end", " \u00a0\t\n\u2028 ", false, true, R::onDeviceModel},
        {"heard a word", "  milk\n", false, true, std::nullopt},
        {"failed with a text", "milk", true, true, R::onDeviceModel},
        {"failed, no model", "", true, false, std::nullopt},
        {"heard nothing, no model", "", false, false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TranscriptionPlanner::next(c.appleText, c.appleFailed, c.modelReady), c.route);
    }
}

// The names must survive a round trip, since reading one back is an exact match.
TEST(SyncPlannerRawValues, EachCaseReadsBackFromItsNameAndNothingElseReads) {
    for (const CaptureFlushPlan plan :
         {CaptureFlushPlan::sealLocally, CaptureFlushPlan::postIngest, CaptureFlushPlan::waitForApp}) {
        EXPECT_EQ(captureFlushPlanFromRawValue(rawValue(plan)), plan);
    }
    EXPECT_EQ(rawValue(CaptureFlushPlan::postIngest), "postIngest");
    for (const TranscriptionRoute route : {TranscriptionRoute::appleSpeech, TranscriptionRoute::onDeviceModel}) {
        EXPECT_EQ(transcriptionRouteFromRawValue(rawValue(route)), route);
    }
    EXPECT_EQ(rawValue(TranscriptionRoute::appleSpeech), "appleSpeech");
    // Reading neither trims nor ignores case: "onDeviceModel" followed by a line end is no route,
    // and an empty name is no plan.
    for (const char* other : {"", "SealLocally", "sealLocally ", "post-ingest", "onDeviceModel\n"}) {
        SCOPED_TRACE(other);
        EXPECT_EQ(captureFlushPlanFromRawValue(other), std::nullopt);
        EXPECT_EQ(transcriptionRouteFromRawValue(other), std::nullopt);
    }
}

TEST(ForegroundPull, PullsWhenActiveSignedInAndUnlockedWithNoSwitchWaiting) {
    // Far enough from the clock's zero point that the subtractions below, up to one hour, stay
    // positive.
    const MonotonicTime now = MonotonicTime{} + 50'000s;
    struct Case {
        const char* name;
        std::optional<MonotonicTime> lastPull;
        bool active;
        bool signedIn;
        bool unlocked;
        bool switchPending;
        bool due;
    };
    // The interval is 15 s and includes its end: 14.9 s is too early, 15 s is due. In the last
    // four rows the time alone would allow a pull, so the one flag that differs is what stops it.
    // A last pull ahead of now is not due.
    const std::vector<Case> cases = {
        {"no pull yet", std::nullopt, true, true, true, false, true},
        {"14.9 s ago", now - 14900ms, true, true, true, false, false},
        {"15 s ago", now - 15s, true, true, true, false, true},
        {"last pull ahead of now", now + 1s, true, true, true, false, false},
        {"an account switch waits", std::nullopt, true, true, true, true, false},
        {"in the background", std::nullopt, false, true, true, false, false},
        {"signed out", std::nullopt, true, false, true, false, false},
        {"locked", now - 1h, true, true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ForegroundPull::isDue(c.lastPull, now, c.active, c.signedIn, c.unlocked, c.switchPending), c.due);
    }

    // The mailbox has its own, longer interval of 60 s, again with the end included, and takes
    // only the two times, no flags.
    EXPECT_TRUE(ForegroundPull::mailboxDue(std::nullopt, now));
    EXPECT_FALSE(ForegroundPull::mailboxDue(now - 59900ms, now));
    EXPECT_TRUE(ForegroundPull::mailboxDue(now - 60s, now));
    EXPECT_FALSE(ForegroundPull::mailboxDue(now + 60s, now));
    // The extremes of the clock: min() minus max() does not fit the tick count, so a plain
    // subtraction would overflow. The last pull lies ahead of now, so the answer has to be no.
    EXPECT_FALSE(ForegroundPull::mailboxDue(MonotonicTime::max(), MonotonicTime::min()));
}

}  // namespace
}  // namespace vevu
