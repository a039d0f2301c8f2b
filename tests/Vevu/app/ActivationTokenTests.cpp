// A later launch's activation token: the X11 startup id's launch time, and
// a token that never stays in the environment for a child to inherit.
#include <QByteArray>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Vevu/app/launch/ActivationToken.hpp"
#include "support/WidgetTest.hpp"

namespace vevu {
namespace activation_token_tests {

TEST(StartupIdTime, TheLaunchTimeIsTheNumberAfterTheLastTimeMark) {
    struct Case {
        const char* startupId;
        std::optional<std::uint32_t> time;
    };
    const std::vector<Case> cases = {
        {"openbox-1234-host-xdotool-0_TIME81234567", 81234567},
        {"a_TIME12_TIME77", 77},
        {"gnome-shell/Vevu/1234-0-host_TIME4294967295", 4294967295U},
        {"too-late_TIME4294967296", std::nullopt},
        {"zero_TIME0", std::nullopt},
        {"trailing_TIME12x", std::nullopt},
        {"signed_TIME-12", std::nullopt},
        {"empty_TIME", std::nullopt},
        {"0f1e2d3c-wayland-token", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.startupId);
        EXPECT_EQ(startupIdTime(c.startupId), c.time);
    }
}

class ActivationTokenTest : public fixtures::WidgetTest {};

TEST_F(ActivationTokenTest, TheWindowIsBroughtForwardWithOrWithoutATokenAndNoTokenStaysBehind) {
    qunsetenv("XDG_ACTIVATION_TOKEN");
    for (const std::optional<std::string>& token : {std::optional<std::string>(), std::optional<std::string>("t-1")}) {
        int broughtForward = 0;
        bringForwardWithToken(token, [&] { ++broughtForward; });
        EXPECT_EQ(broughtForward, 1);
        EXPECT_FALSE(qEnvironmentVariableIsSet("XDG_ACTIVATION_TOKEN"));
    }
}

// Wayland, without a compositor: the token is in the environment exactly
// while the window is brought forward, where Qt's Wayland plugin reads it
// when the window asks for the activation, and gone after, a throwing call
// included. (That the compositor honours it needs a compositor.)
TEST_F(ActivationTokenTest, OnWaylandTheTokenIsInTheEnvironmentOnlyForTheCall) {
    struct Case {
        const char* platform;
        std::optional<std::string> token;
        std::optional<std::string> seenDuringTheCall;
    };
    const std::vector<Case> cases = {
        {"wayland", "wl-token-1", "wl-token-1"},        {"wayland-egl", "wl-token-2", "wl-token-2"},
        {"wayland", std::nullopt, std::nullopt},        {"wayland", "", std::nullopt},
        {"offscreen", "not-for-wayland", std::nullopt}, {"xcb-not", "x11-startup-id", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.platform) + " " + c.token.value_or("(none)"));
        qunsetenv("XDG_ACTIVATION_TOKEN");
        std::vector<std::optional<std::string>> seen;
        bringForwardWithToken(
            c.token,
            [&] {
                seen.push_back(qEnvironmentVariableIsSet("XDG_ACTIVATION_TOKEN")
                                   ? std::optional<std::string>(qgetenv("XDG_ACTIVATION_TOKEN").toStdString())
                                   : std::nullopt);
            },
            c.platform);
        EXPECT_EQ(seen, std::vector<std::optional<std::string>>{c.seenDuringTheCall}) << "brought forward once";
        EXPECT_FALSE(qEnvironmentVariableIsSet("XDG_ACTIVATION_TOKEN"));
    }

    struct Refused : std::runtime_error {
        using std::runtime_error::runtime_error;
    };
    EXPECT_THROW(bringForwardWithToken(
                     "wl-token-3", [] { throw Refused("the window went"); }, "wayland"),
                 Refused);
    EXPECT_FALSE(qEnvironmentVariableIsSet("XDG_ACTIVATION_TOKEN")) << "not even a throwing call leaves it";
}

}  // namespace activation_token_tests
}  // namespace vevu
