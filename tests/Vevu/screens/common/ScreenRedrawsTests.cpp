// A screen's redraws: one per turn of the event loop however many of the
// things it follows changed, never inside a change, and none for a screen
// that is gone.
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "Vevu/screens/common/ScreenRedraws.hpp"
#include "Vevu/screens/common/SettingsKeys.hpp"
#include "tests/Vevu/screens/ScreenFixture.hpp"

namespace vevu {
namespace {

using namespace std::chrono_literals;

class ScreenRedrawsTest : public fixtures::ScreenTest {};

TEST_F(ScreenRedrawsTest, ChangesWithinOneTurnGiveOneRedrawOnTheNextTurn) {
    int redraws = 0;
    QWidget owner;
    ScreenRedraws follows(owner, [&] { ++redraws; });
    follows.follow(model().todos);
    follows.follow(model().notes);
    follows.followSetting(settings(), settings_keys::todosFilter, model().runtime().mainExecutor());

    seedTodo("Book the venue");
    seedNote("Plan the offsite");
    EXPECT_EQ(redraws, 0);  // never inside the change
    settle();
    EXPECT_EQ(redraws, 1);

    settings().set(settings_keys::todosFilter, std::string("Done"));
    settings().set(settings_keys::todosFilter, std::string("Open"));
    settle();
    EXPECT_EQ(redraws, 2);

    settings().set(settings_keys::awaitsFilter, std::string("History"));  // not followed
    settle();
    EXPECT_EQ(redraws, 2);

    follows.redrawSoon();
    follows.redrawNow();  // the one asked for is dropped
    settle();
    EXPECT_EQ(redraws, 3);
}

TEST_F(ScreenRedrawsTest, AClockBoundScreenRedrawsAtEachMinute) {
    int redraws = 0;
    QWidget owner;
    ScreenRedraws follows(owner, [&] { ++redraws; });
    follows.followMinutes(model());
    advance(59s);  // 09:00:59
    EXPECT_EQ(redraws, 0);
    advance(1s);
    EXPECT_EQ(redraws, 1);
    for (int minute = 0; minute < 3; ++minute) advance(1min);
    EXPECT_EQ(redraws, 4);
    // Minutes that pass within one turn (a wake from sleep) give one redraw.
    advance(5min);
    EXPECT_EQ(redraws, 5);
}

TEST_F(ScreenRedrawsTest, AScreenGoneBeforeItsRedrawIsNotRedrawn) {
    int redraws = 0;
    auto owner = std::make_unique<QWidget>();
    auto follows = std::make_unique<ScreenRedraws>(*owner, [&] { ++redraws; });
    follows->follow(model().todos);
    follows->followSetting(settings(), settings_keys::todosFilter, model().runtime().mainExecutor());
    seedTodo("Book the venue");
    settings().set(settings_keys::todosFilter, std::string("Done"));
    follows.reset();
    owner.reset();
    settle();
    seedTodo("Another");
    settings().set(settings_keys::todosFilter, std::string("Open"));
    advance(2min);
    EXPECT_EQ(redraws, 0);
}

}  // namespace
}  // namespace vevu
