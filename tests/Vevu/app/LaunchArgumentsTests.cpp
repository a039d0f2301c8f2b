// A launch's arguments: links, the product's web links, --capture and
// --intent=, in the order given; the app's own flags and anything else left
// alone.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Vevu/app/launch/LaunchArguments.hpp"

namespace vevu {
namespace launch_arguments_tests {

using Arguments = std::vector<std::string>;

// Of the eleven arguments, five become links, one becomes a web link and --capture sets its flag.
// The other four, the two flags, the "3" and "not a link", end up nowhere.
TEST(LaunchArguments, EachArgumentGoesWhereItBelongs) {
    const LaunchArguments read = readLaunchArguments(
        {"-VevuLocalServices", "-VevuLocalPortOffset", "3", "vevu://capture", "https://Vevu.example/note/abc",
         "https://evil.example/note/abc", "http://vevu.example/note/x", "--capture", "vevu://voice", "not a link",
         "https://vevu.example.evil.test/x"},
        "vevu.example");
    EXPECT_EQ(read.links, (Arguments{"vevu://capture", "https://evil.example/note/abc", "http://vevu.example/note/x",
                                     "vevu://voice", "https://vevu.example.evil.test/x"}));
    // The host is matched without regard to case, yet the link keeps its own spelling:
    // "Vevu.example" matches "vevu.example" and comes back with its capital.
    EXPECT_EQ(read.webLinks, Arguments{"https://Vevu.example/note/abc"});
    EXPECT_TRUE(read.capture);
    EXPECT_TRUE(read.opensLinks());
}

TEST(LaunchArguments, APlainLaunchOpensNoLinks) {
    for (const Arguments& arguments : {Arguments{}, Arguments{"-VevuLocalServices"}, Arguments{"--capture"}}) {
        EXPECT_FALSE(readLaunchArguments(arguments, "vevu.example").opensLinks());
    }
    EXPECT_FALSE(readLaunchArguments({}, "vevu.example").capture);
}

TEST(LaunchArguments, OnlyAKnownIntentCountsAndTheLastOneWins) {
    struct Case {
        const char* name;
        Arguments arguments;
        std::optional<LaunchIntent> intent;
    };
    // The value must match exactly, so a capital or a trailing space makes it unknown. An unknown
    // value does not clear an earlier one: voice followed by photo stays voice.
    const std::vector<Case> cases = {
        {"quick", {"--intent=quick"}, LaunchIntent::quick},
        {"voice beside the app's flags", {"-VevuLocalServices", "--intent=voice"}, LaunchIntent::voice},
        {"the last of two", {"--intent=quick", "--intent=voice"}, LaunchIntent::voice},
        {"an unknown one after a known one", {"--intent=voice", "--intent=photo"}, LaunchIntent::voice},
        {"unknown", {"--intent=photo"}, std::nullopt},
        {"empty", {"--intent="}, std::nullopt},
        {"other case", {"--intent=Voice"}, std::nullopt},
        {"with a space", {"--intent=voice "}, std::nullopt},
        {"without the equals sign", {"--intent", "voice"}, std::nullopt},
        {"none", {"vevu://voice"}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LaunchArguments read = readLaunchArguments(c.arguments, "vevu.example");
        EXPECT_EQ(read.intent, c.intent);
        // Capture is a separate flag that only --capture sets in these tests; an intent leaves it
        // false.
        EXPECT_FALSE(read.capture);
    }
    const LaunchArguments intentOnly = readLaunchArguments({"--intent=quick"}, "vevu.example");
    EXPECT_FALSE(intentOnly.opensLinks()) << "an intent is no link";
    EXPECT_TRUE(intentOnly.links.empty());
}

}  // namespace launch_arguments_tests
}  // namespace vevu
