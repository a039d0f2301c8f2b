// A later launch's activation token: the X11 startup id's launch time, and
// a token that never stays in the environment for a child to inherit.
#include <QByteArray>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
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

}  // namespace activation_token_tests
}  // namespace vevu
