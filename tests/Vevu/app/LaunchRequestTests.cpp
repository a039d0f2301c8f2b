// What a later launch sends the running app is outside input: the running
// app takes a well-formed request of bounded size and nothing else.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "Vevu/app/launch/LaunchRequest.hpp"
#include "support/ScopedVariable.hpp"

namespace vevu {
namespace launch_request_tests {

LaunchRequest decodedFrame(const std::string& frame) {
    const auto length = launchRequestBodyLength(std::string_view(frame).substr(0, 4));
    EXPECT_TRUE(length.has_value());
    EXPECT_EQ(*length, frame.size() - 4);
    return decodeLaunchRequestBody(std::string_view(frame).substr(4)).value();
}

TEST(LaunchRequest, ARequestComesBackAsItWasSent) {
    const LaunchRequest withToken{{"vevu://capture", "--capture", "https://x.test/a?b=\"c\"\n"}, "token-1"};
    EXPECT_EQ(decodedFrame(encodeLaunchRequest(withToken)), withToken);
    const LaunchRequest bare{{}, std::nullopt};
    EXPECT_EQ(decodedFrame(encodeLaunchRequest(bare)), bare);
}

TEST(LaunchRequest, ARequestPastTheLimitIsNeitherSentNorRead) {
    const LaunchRequest huge{{std::string(maxLaunchRequestBytes, 'a')}, std::nullopt};
    EXPECT_THROW((void)encodeLaunchRequest(huge), std::length_error);
    EXPECT_EQ(launchRequestBodyLength(std::string("\x00\x01\x00\x00", 4)), maxLaunchRequestBytes);
    EXPECT_FALSE(launchRequestBodyLength(std::string("\x00\x01\x00\x01", 4)));
    EXPECT_FALSE(launchRequestBodyLength(std::string("\xff\xff\xff\xff", 4)));
    EXPECT_FALSE(launchRequestBodyLength("abc"));
}

TEST(LaunchRequest, AnythingButARequestIsRefused) {
    const std::string nested = std::string(100'000, '[') + std::string(100'000, ']');
    for (const std::string& body :
         {std::string(""), std::string("{"), std::string("[]"), std::string("{}"),
          std::string(R"({"arguments":"vevu://capture"})"), std::string(R"({"arguments":[1]})"),
          std::string(R"({"arguments":[],"activationToken":3})"), std::string("{\"arguments\":[\"\xff\"]}"), nested}) {
        EXPECT_FALSE(decodeLaunchRequestBody(body)) << body.substr(0, 40);
    }
}

TEST(LaunchRequest, TheActivationTokenComesFromTheDesktop) {
    fixtures::ScopedVariable wayland("XDG_ACTIVATION_TOKEN", std::nullopt);
    fixtures::ScopedVariable x11("DESKTOP_STARTUP_ID", std::nullopt);
    EXPECT_FALSE(activationTokenFromEnvironment());
    {
        fixtures::ScopedVariable startup("DESKTOP_STARTUP_ID", "x11-id");
        EXPECT_EQ(activationTokenFromEnvironment(), "x11-id");
        fixtures::ScopedVariable activation("XDG_ACTIVATION_TOKEN", "wayland-token");
        EXPECT_EQ(activationTokenFromEnvironment(), "wayland-token");
    }
    fixtures::ScopedVariable empty("DESKTOP_STARTUP_ID", "");
    EXPECT_FALSE(activationTokenFromEnvironment());
}

}  // namespace launch_request_tests
}  // namespace vevu
