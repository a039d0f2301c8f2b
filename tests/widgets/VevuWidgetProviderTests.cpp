// The provider answers at once with entries dated now: one entry in the
// timeline, never reloaded, nothing kept between requests.
#include <gtest/gtest.h>

#include "widgets/VevuWidgetProvider.hpp"

namespace vevu {
namespace vevu_widget_provider_tests {

using namespace widgets;

TEST(VevuWidgetProvider, EveryAnswerIsOneEntryDatedNowGivenBeforeTheRequestReturns) {
    double now = 1'765'000'000'000;
    const VevuWidgetProvider provider([&] { return now; });

    EXPECT_EQ(provider.placeholder().date, now);

    now += 1000;
    bool answered = false;
    provider.snapshot([&](const VevuWidgetEntry& entry) {
        answered = true;
        EXPECT_EQ(entry.date, now);
    });
    EXPECT_TRUE(answered);

    for (int request = 0; request < 2; ++request) {
        now += 60'000;
        int timelines = 0;
        provider.timeline([&](const VevuWidgetTimeline& timeline) {
            ++timelines;
            ASSERT_EQ(timeline.entries.size(), 1U) << "exactly one entry, never none";
            EXPECT_EQ(timeline.entries.front().date, now) << "dated at this request, nothing cached";
            EXPECT_EQ(timeline.reloadPolicy, TimelineReloadPolicy::never);
        });
        EXPECT_EQ(timelines, 1);
    }
}

TEST(VevuWidgetProvider, TheSystemClockByDefault) {
    const VevuWidgetProvider provider;
    // Any time after this code was written.
    EXPECT_GT(provider.placeholder().date, 1'765'000'000'000.0);
}

}  // namespace vevu_widget_provider_tests
}  // namespace vevu
