// The cloud poll over the app model itself: the model's failure count and
// its activation reach the poll through its beat hook, the count matters
// only while the model can sync, and a beat soon after a pull re-arms
// without refreshing.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "CloudPollFakes.hpp"
#include "Vevu/model/AppModel.hpp"
#include "Vevu/shell/poll/CloudPoll.hpp"
#include "Vevu/shell/poll/PollModel.hpp"
#include "model/VaultConfigV2.hpp"
#include "support/AppModelFixture.hpp"

namespace vevu {
namespace cloud_poll_model_tests {

// Nothing here pumps the main executor: a refresh the model starts stays
// unrun, and the test reads whether one started from lastCloudPull.
class CloudPollOverTheModel : public ::testing::Test {
protected:
    void SetUp() override { poll.startSystemObservers(); }

    // Launched, signed in, with a vault: the model may sync.
    void canSync() {
        model->bootstrapped.set(true);
        model->signedIn.set(true);
        model->vaultConfig.set(VaultConfigV2{});
        ASSERT_TRUE(model->canSync());
    }

    fixtures::AppModelParts parts;
    std::unique_ptr<AppModel> model = parts.makeModel();
    poll::AppModelPoll port{*model};
    fixtures::CountingPollTimers timers{parts.rt.clock, parts.rt.main.port()};
    poll::CloudPoll poll{timers, port, {}, {}};
};

TEST_F(CloudPollOverTheModel, TheFailureCountReArmsWhileTheModelCanSync) {
    EXPECT_EQ(poll.armedInterval(), 60);
    model->syncFailures.set(3);
    EXPECT_EQ(poll.armedInterval(), 60) << "signed out: the count is ignored";
    EXPECT_EQ(timers.started.size(), 2u) << "the change re-armed all the same";

    canSync();
    model->syncFailures.set(4);
    EXPECT_EQ(poll.armedInterval(), 240);
    model->syncFailures.set(0);
    EXPECT_EQ(poll.armedInterval(), 60);
    EXPECT_EQ(timers.armed(), 1);
}

TEST_F(CloudPollOverTheModel, TheModelsActivationReArms) {
    const std::size_t before = timers.started.size();
    model->refreshOnActivate();
    EXPECT_EQ(timers.started.size(), before + 1);
    EXPECT_EQ(timers.armed(), 1);
}

TEST_F(CloudPollOverTheModel, ABeatSoonAfterAPullReArmsWithoutRefreshing) {
    canSync();
    model->refresh(0);
    const std::optional<double> pulled = model->lastCloudPull.get();
    ASSERT_TRUE(pulled.has_value());
    parts.rt.clock.advance(3);
    const std::size_t before = timers.started.size();

    poll.cloudPollBeat();
    EXPECT_EQ(model->lastCloudPull.get(), pulled) << "no refresh under five seconds after the pull";
    EXPECT_EQ(timers.started.size(), before + 1);

    parts.rt.clock.advance(2);
    poll.cloudPollBeat();
    EXPECT_EQ(model->lastCloudPull.get(), parts.rt.clock.nowMillis()) << "five seconds on, the beat refreshes";
    EXPECT_EQ(timers.armed(), 1);
}

TEST_F(CloudPollOverTheModel, WakeWhileOfflineReArmsWithoutARefresh) {
    canSync();
    model->setPathOnline(false);
    const std::optional<double> before = model->lastCloudPull.get();
    const std::size_t arms = timers.started.size();
    poll.systemDidWake();
    EXPECT_EQ(model->lastCloudPull.get(), before);
    EXPECT_EQ(timers.started.size(), arms + 1);
    EXPECT_EQ(timers.armed(), 1);
}

TEST(CloudPollOverAModel, AModelThatOutlivesThePollNoLongerReachesIt) {
    fixtures::AppModelParts parts;
    auto model = parts.makeModel();
    poll::AppModelPoll port(*model);
    fixtures::CountingPollTimers timers(parts.rt.clock, parts.rt.main.port());
    {
        poll::CloudPoll poll(timers, port, {}, {});
        poll.startSystemObservers();
    }
    EXPECT_FALSE(model->onBeatChange);
    model->syncFailures.set(2);
    model->refreshOnActivate();
    EXPECT_EQ(timers.armed(), 0);
}

}  // namespace cloud_poll_model_tests
}  // namespace vevu
