// What a later launch sends the running app is outside input: the running
// app takes a well-formed request of bounded size and nothing else.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "Vevu/app/launch/InstanceName.hpp"
#include "Vevu/app/launch/LaunchRequest.hpp"
#include "Vevu/model/ports/AppDataFolder.hpp"
#include "identity/IdentityEndpoints.hpp"
#include "model/JSONObjectBuilder.hpp"
#include "model/JSONWriter.hpp"
#include "support/ScopedVariable.hpp"

namespace vevu {
namespace launch_request_tests {

// Splits a frame the way a receiver must: the first four bytes give the body's length, and the
// rest is the body. The tests below work on these same two halves, either together through a round
// trip or one at a time with hand-made bytes.
LaunchRequest decodedFrame(const std::string& frame) {
    const auto length = launchRequestBodyLength(std::string_view(frame).substr(0, 4));
    EXPECT_TRUE(length.has_value());
    EXPECT_EQ(*length, frame.size() - 4);
    // value() throws when the body is refused, so the calling test fails here and never compares a
    // made-up request.
    return decodeLaunchRequestBody(std::string_view(frame).substr(4)).value();
}

TEST(LaunchRequest, ARequestComesBackAsItWasSent) {
    // The quotes and the newline have to be escaped in JSON, so this argument only survives if
    // encoding and decoding agree on escapes.
    const LaunchRequest withToken{{"vevu://capture", "--capture", "https://x.test/a?b=\"c\"\n"}, "token-1"};
    EXPECT_EQ(decodedFrame(encodeLaunchRequest(withToken)), withToken);
    // A missing token must come back as missing, not as an empty string.
    const LaunchRequest bare{{}, std::nullopt};
    EXPECT_EQ(decodedFrame(encodeLaunchRequest(bare)), bare);
}

// The launcher writes the request without the JSON library; the running
// app and every earlier launcher read what the system's writer writes.
TEST(LaunchRequest, ItIsSentByteForByteAsTheSystemsJSONWriterWritesIt) {
    // An array rather than a pointer, because the text holds a nul: sizeof counts past it, and the
    // 1 taken off below is the literal's own terminator.
    static constexpr char controls[] = "controls \x01\x1f \b\f\n\r\t and a nul \0 inside";
    // The valid texts reach the edges of UTF-8 and the malformed ones step just over them: f4 8f
    // bf bf is U+10FFFF, the last code point, and f4 90 80 80 is one past it.
    const std::vector<std::string> texts = {
        "",
        "vevu://capture?text=a%20b&x=1",
        "--capture",
        "quote \" backslash \\ solidus / del \x7f",
        std::string(controls, sizeof controls - 1),
        "two bytes \xc3\xa9, three \xe2\x80\xa8 \xef\xbf\xbf, four \xf0\x9f\x98\x80 \xf4\x8f\xbf\xbf",
        "a lone continuation \x80 and \xbf\xbf",
        "leads that never lead \xc0\x80 \xc1\xbf \xf5\x80\x80\x80 \xff",
        "overlong \xe0\x80\xaf and \xf0\x80\x80\xaf",
        "surrogates \xed\xa0\x80 \xed\xbf\xbf",
        "past U+10FFFF \xf4\x90\x80\x80",
        "cut short \xe2\x82 then \xf0\x9f\x98 then",
        "cut at the end \xf0\x9f\x98",
        "\xe2",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(testing::PrintToString(text));
        for (const std::optional<std::string>& token :
             {std::optional<std::string>(), std::optional<std::string>(text)}) {
            const LaunchRequest request{{text, "vevu://x", text}, token};
            // The expected bytes come from the JSON library itself, so its handling of malformed
            // bytes is what the launcher's own writer has to match.
            const std::string expected = toJSONText(
                JSONObjectBuilder().add("arguments", request.arguments).addIfPresent("activationToken", token).build());
            const std::string frame = encodeLaunchRequest(request);
            EXPECT_EQ(frame.substr(launchRequestPrefixBytes), expected);
            EXPECT_EQ(launchRequestBodyLength(std::string_view(frame).substr(0, launchRequestPrefixBytes)),
                      expected.size());
            // Only acceptance is checked, not equality with the request, since several texts are
            // not valid UTF-8.
            EXPECT_TRUE(decodeLaunchRequestBody(expected)) << "what is sent is always read";
        }
    }
}

TEST(LaunchRequest, ARequestPastTheLimitIsNeitherSentNorRead) {
    // The argument alone fills the limit, so the JSON around it takes the body over.
    const LaunchRequest huge{{std::string(maxLaunchRequestBytes, 'a')}, std::nullopt};
    EXPECT_THROW((void)encodeLaunchRequest(huge), std::length_error);
    // The prefix is big-endian: 00 01 00 00 is 65,536, the limit itself, which is still accepted,
    // while 65,537 on the next line is refused. The explicit length 4 keeps the nul bytes, at
    // which a plain literal would end.
    EXPECT_EQ(launchRequestBodyLength(std::string("\x00\x01\x00\x00", 4)), maxLaunchRequestBytes);
    EXPECT_FALSE(launchRequestBodyLength(std::string("\x00\x01\x00\x01", 4)));
    EXPECT_FALSE(launchRequestBodyLength(std::string("\xff\xff\xff\xff", 4)));
    EXPECT_FALSE(launchRequestBodyLength("abc"));
}

TEST(LaunchRequest, AnythingButARequestIsRefused) {
    // A parser that recurses once per bracket could exhaust its stack on 100,000 levels; this must
    // end as an ordinary refusal.
    const std::string nested = std::string(100'000, '[') + std::string(100'000, ']');
    for (const std::string& body :
         {std::string(""), std::string("{"), std::string("[]"), std::string("{}"),
          std::string(R"({"arguments":"vevu://capture"})"), std::string(R"({"arguments":[1]})"),
          std::string(R"({"arguments":[],"activationToken":3})"), std::string("{\"arguments\":[\"\xff\"]}"), nested}) {
        EXPECT_FALSE(decodeLaunchRequestBody(body)) << body.substr(0, 40);
    }
}

TEST(LaunchRequest, TheActivationTokenComesFromTheDesktop) {
    // Both variables are cleared first, so a token from the desktop running the tests cannot leak
    // in.
    fixtures::ScopedVariable wayland("XDG_ACTIVATION_TOKEN", std::nullopt);
    fixtures::ScopedVariable x11("DESKTOP_STARTUP_ID", std::nullopt);
    EXPECT_FALSE(activationTokenFromEnvironment());
    {
        fixtures::ScopedVariable startup("DESKTOP_STARTUP_ID", "x11-id");
        EXPECT_EQ(activationTokenFromEnvironment(), "x11-id");
        // With both variables set, the Wayland token wins over the X11 one.
        fixtures::ScopedVariable activation("XDG_ACTIVATION_TOKEN", "wayland-token");
        EXPECT_EQ(activationTokenFromEnvironment(), "wayland-token");
    }
    // A variable that is set but empty counts as no token.
    fixtures::ScopedVariable empty("DESKTOP_STARTUP_ID", "");
    EXPECT_FALSE(activationTokenFromEnvironment());
}

// The launcher names the instance from the arguments alone; the app names
// its data folder from the endpoints those arguments resolve to. One data
// set, one instance.
TEST(InstanceName, ItIsTheDataFoldersNameForTheSameArguments) {
    // The last three only resemble the switch: a longer word, another case, and the switch inside
    // a link. Both sides must read them alike.
    const std::vector<std::vector<std::string>> launches = {
        {},
        {"/usr/bin/vevu"},
        {"vevu", "vevu://capture"},
        {"vevu", "-VevuLocalServices"},
        {"vevu", "--capture", "-VevuLocalServices", "-VevuLocalPortOffset", "7"},
        {"vevu", "-VevuLocalServicesX"},
        {"vevu", "-vevulocalservices"},
        {"vevu", "vevu://capture?-VevuLocalServices"},
    };
    for (const std::vector<std::string>& arguments : launches) {
        SCOPED_TRACE(testing::PrintToString(arguments));
        std::string folder(AppDataFolder::name(IdentityEndpoints::resolved(arguments, /*allowLocal=*/true)));
        // The two names differ only in that the instance name has hyphens where the folder's name
        // has spaces.
        std::replace(folder.begin(), folder.end(), ' ', '-');
        EXPECT_EQ(instanceName(arguments), folder);
    }
}

}  // namespace launch_request_tests
}  // namespace vevu
