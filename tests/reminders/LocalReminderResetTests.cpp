#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "model/JSONValue.hpp"
#include "reminders/LocalReminderReset.hpp"
#include "reminders/ReminderCompletions.hpp"
#include "storage/MemorySettingsStore.hpp"

namespace vevu {
namespace {

using Ids = std::vector<std::string>;

// A notification centre in memory that logs every call. When `holdReplies`
// is set it keeps each reply until the test releases it, as a centre that
// answers later does.
class MemoryCenter : public ReminderNotificationCenter {
public:
    Ids pending;
    Ids delivered;
    std::vector<std::string> calls;
    bool holdReplies = false;
    std::vector<std::function<void()>> held;

    void pendingRequestIds(IdsReply reply) override {
        calls.push_back("pendingRequestIds");
        answer([this, reply] { reply(pending); });
    }
    void deliveredIds(IdsReply reply) override {
        calls.push_back("deliveredIds");
        answer([this, reply] { reply(delivered); });
    }
    void removePending(Ids ids, DoneReply done) override {
        calls.push_back("removePending " + joined(ids));
        answer([this, ids, done] {
            std::erase_if(pending, [&](const std::string& id) { return std::ranges::find(ids, id) != ids.end(); });
            done();
        });
    }
    void removeDelivered(Ids ids, DoneReply done) override {
        calls.push_back("removeDelivered " + joined(ids));
        answer([this, ids, done] {
            std::erase_if(delivered, [&](const std::string& id) { return std::ranges::find(ids, id) != ids.end(); });
            done();
        });
    }

    // Answers the oldest held call; false when none is held.
    bool releaseOne() {
        if (held.empty()) return false;
        auto reply = std::move(held.front());
        held.erase(held.begin());
        reply();
        return true;
    }

private:
    void answer(std::function<void()> reply) {
        if (holdReplies) {
            held.push_back(std::move(reply));
        } else {
            reply();
        }
    }

    static std::string joined(const Ids& ids) {
        std::string out;
        for (const std::string& id : ids) out += (out.empty() ? "" : ",") + id;
        return out;
    }
};

void fillDefaults(MemorySettingsStore& defaults) {
    defaults.setValue(LocalReminderReset::armedKey, JSONArray{JSONValue("vevu.local.td-1|1765900800")});
    ReminderCompletions(defaults).add("td-1");
    defaults.setValue("vevu.nudgeRetry", "kept");
}

TEST(LocalReminderReset, RemovesOnlyLocalRequestsThenBothKeys) {
    MemoryCenter center;
    center.pending = {"vevu.local.td-1", "other.td-1", "vevu.local.note-1", "vevu.localx"};
    center.delivered = {"vevu.local.td-2.check-on", "mail-7"};
    MemorySettingsStore defaults;
    fillDefaults(defaults);
    bool done = false;
    LocalReminderReset::clear(center, defaults, [&] { done = true; });
    EXPECT_TRUE(done);
    EXPECT_EQ(center.calls,
              (std::vector<std::string>{"pendingRequestIds", "removePending vevu.local.td-1,vevu.local.note-1",
                                        "deliveredIds", "removeDelivered vevu.local.td-2.check-on"}));
    EXPECT_EQ(center.pending, (Ids{"other.td-1", "vevu.localx"}));
    EXPECT_EQ(center.delivered, Ids{"mail-7"});
    EXPECT_FALSE(defaults.value(LocalReminderReset::armedKey));
    EXPECT_FALSE(defaults.value(ReminderCompletions::key));
    EXPECT_TRUE(defaults.value("vevu.nudgeRetry"));
    EXPECT_EQ(LocalReminderReset::armedKey, "vevu.local.armedSignatures");
}

TEST(LocalReminderReset, WithNoLocalRequestsMakesNoRemoveCallAndStillClearsTheKeys) {
    MemoryCenter center;
    center.pending = {"other.1"};
    MemorySettingsStore defaults;
    fillDefaults(defaults);
    LocalReminderReset::clear(center, defaults);
    EXPECT_EQ(center.calls, (std::vector<std::string>{"pendingRequestIds", "deliveredIds"}));
    EXPECT_EQ(center.pending, Ids{"other.1"});
    EXPECT_FALSE(defaults.value(LocalReminderReset::armedKey));
    EXPECT_FALSE(defaults.value(ReminderCompletions::key));
}

TEST(LocalReminderReset, EachStepWaitsForTheAnswerOfTheOneBefore) {
    MemoryCenter center;
    center.holdReplies = true;
    center.pending = {"vevu.local.td-1"};
    center.delivered = {"vevu.local.td-2"};
    MemorySettingsStore defaults;
    fillDefaults(defaults);
    bool done = false;
    LocalReminderReset::clear(center, defaults, [&] { done = true; });

    const std::vector<std::string> expectedCalls{"pendingRequestIds", "removePending vevu.local.td-1", "deliveredIds",
                                                 "removeDelivered vevu.local.td-2"};
    for (std::size_t answered = 0; answered < expectedCalls.size(); ++answered) {
        // One call asked, none after it, and the keys still there.
        EXPECT_EQ(center.calls,
                  std::vector<std::string>(expectedCalls.begin(),
                                           expectedCalls.begin() + static_cast<std::ptrdiff_t>(answered) + 1));
        EXPECT_TRUE(defaults.value(LocalReminderReset::armedKey));
        EXPECT_FALSE(done);
        ASSERT_TRUE(center.releaseOne());
    }
    EXPECT_FALSE(center.releaseOne());
    EXPECT_TRUE(done);
    EXPECT_FALSE(defaults.value(LocalReminderReset::armedKey));
    EXPECT_FALSE(defaults.value(ReminderCompletions::key));
}

}  // namespace
}  // namespace vevu
