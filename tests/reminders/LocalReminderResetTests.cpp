/*
 * Drives LocalReminderReset::clear through a fake notification center and an in-memory store, and
 * checks both the calls made and what is left behind. A reset asks for the pending requests,
 * removes the local ones, asks for the delivered ones, removes the local ones there too, then
 * deletes two settings keys and runs the caller's callback. Replies travel through a manual
 * executor, so a test has to drain it with settle before looking at the results.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "model/JSONValue.hpp"
#include "platform/exec/ManualExecutor.hpp"
#include "reminders/LocalReminderReset.hpp"
#include "reminders/ReminderCompletions.hpp"
#include "storage/MemorySettingsStore.hpp"
#include "support/FakeNotificationCenter.hpp"

namespace vevu {
namespace {

using Ids = std::vector<std::string>;

struct ResetTest : ::testing::Test {
    // Declared before center, which takes its port during construction; members are built in
    // declaration order.
    exec::ManualExecutor main;
    fixtures::FakeNotificationCenter center{main.port()};
    MemorySettingsStore defaults;

    void settle() {
        // Running one batch may queue more work, so this repeats until a pass runs nothing.
        while (main.runPending() > 0) {}
    }
};

void fillDefaults(MemorySettingsStore& defaults) {
    defaults.setValue(LocalReminderReset::armedKey, JSONArray{JSONValue("vevu.local.td-1|1765900800")});
    ReminderCompletions(defaults).add("td-1");
    // An unrelated key, so that a reset emptying the whole store would be noticed.
    defaults.setValue("vevu.nudgeRetry", "kept");
}

TEST_F(ResetTest, RemovesOnlyLocalRequestsThenBothKeys) {
    // The prefix counts with its closing dot, so vevu.localx is left pending.
    center.seedPendingIds({"vevu.local.td-1", "other.td-1", "vevu.local.note-1", "vevu.localx"});
    center.seedDeliveredIds({"vevu.local.td-2.check-on", "mail-7"});
    fillDefaults(defaults);
    bool done = false;
    LocalReminderReset::clear(center, defaults, [&] { done = true; });
    settle();
    EXPECT_TRUE(done);
    EXPECT_EQ(center.calls,
              (std::vector<std::string>{"pendingRequests", "removePending vevu.local.td-1,vevu.local.note-1",
                                        "deliveredIds", "removeDelivered vevu.local.td-2.check-on"}));
    EXPECT_EQ(center.pendingIds(), (Ids{"other.td-1", "vevu.localx"}));
    EXPECT_EQ(center.deliveredIdList(), Ids{"mail-7"});
    EXPECT_FALSE(defaults.value(LocalReminderReset::armedKey));
    EXPECT_FALSE(defaults.value(ReminderCompletions::key));
    EXPECT_TRUE(defaults.value("vevu.nudgeRetry"));
    EXPECT_EQ(LocalReminderReset::armedKey, "vevu.local.armedSignatures");
}

TEST_F(ResetTest, WithNoLocalRequestsMakesNoRemoveCallAndStillClearsTheKeys) {
    center.seedPendingIds({"other.1"});
    fillDefaults(defaults);
    // No callback is passed here, so clear has to work without one.
    LocalReminderReset::clear(center, defaults);
    settle();
    EXPECT_EQ(center.calls, (std::vector<std::string>{"pendingRequests", "deliveredIds"}));
    EXPECT_EQ(center.pendingIds(), Ids{"other.1"});
    EXPECT_FALSE(defaults.value(LocalReminderReset::armedKey));
    EXPECT_FALSE(defaults.value(ReminderCompletions::key));
}

TEST_F(ResetTest, EachStepWaitsForTheAnswerOfTheOneBefore) {
    center.holdReplies = true;
    center.seedPendingIds({"vevu.local.td-1"});
    center.seedDeliveredIds({"vevu.local.td-2"});
    fillDefaults(defaults);
    bool done = false;
    LocalReminderReset::clear(center, defaults, [&] { done = true; });

    const std::vector<std::string> expectedCalls{"pendingRequests", "removePending vevu.local.td-1", "deliveredIds",
                                                 "removeDelivered vevu.local.td-2"};
    // In round 0 the log must hold just pendingRequests, in round 3 all four calls. The keys go
    // and done turns true after the fourth reply, so a reset cut short before that still has its
    // armed list.
    for (std::size_t answered = 0; answered < expectedCalls.size(); ++answered) {
        // One call asked, none after it, and the keys still there.
        EXPECT_EQ(center.calls,
                  std::vector<std::string>(expectedCalls.begin(),
                                           expectedCalls.begin() + static_cast<std::ptrdiff_t>(answered) + 1));
        EXPECT_TRUE(defaults.value(LocalReminderReset::armedKey));
        EXPECT_FALSE(done);
        settle();
        ASSERT_TRUE(center.releaseOne());
        settle();
    }
    EXPECT_FALSE(center.releaseOne());
    EXPECT_TRUE(done);
    EXPECT_FALSE(defaults.value(LocalReminderReset::armedKey));
    EXPECT_FALSE(defaults.value(ReminderCompletions::key));
}

}  // namespace
}  // namespace vevu
