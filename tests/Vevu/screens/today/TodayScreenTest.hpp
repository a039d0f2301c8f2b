// The Today page's tests: the await screens' fixture (seeders of awaits as
// another device writes them) with the page made on the pinned clock and
// calendar, and a few ways to seed what the page briefs.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Vevu/screens/today/TodayPlanner.hpp"
#include "tests/Vevu/screens/awaits/AwaitScreenTest.hpp"

namespace vevu::fixtures {

class TodayScreenTest : public AwaitScreenTest {
protected:
    // The todo screens' parts on the model's clock and the pinned calendar.
    [[nodiscard]] TodoScreenParts screenParts() {
        return TodoScreenParts{.clock = [this] { return CardMoment{.now = now(), .calendar = calendar()}; },
                               .timers = timers()};
    }

    // The page, shown at this width, its sheet's pages from `pages` (the
    // default ones when empty).
    TodayPlanner& planner(int width = 1100, TodayPages pages = {}) {
        page_ = std::make_unique<TodayPlanner>(model(), TodayPlannerParts{screenParts(), std::move(pages)});
        page_->resize(width, 900);
        page_->show();
        settle();
        return *page_;
    }

    // An open todo due at `dueAt`, once the model holds it.
    Todo seedDue(std::string title, double dueAt) { return held(seedTodo(std::move(title), dueAt)); }

    // The page goes before the model (the fixture's destructor).
    void TearDown() override {
        page_.reset();
        settle();
        AwaitScreenTest::TearDown();
    }

    std::unique_ptr<TodayPlanner> page_;
};

}  // namespace vevu::fixtures
