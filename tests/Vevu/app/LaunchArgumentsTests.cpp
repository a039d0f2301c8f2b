// A launch's arguments: links, the product's web links and --capture, in
// the order given; the app's own flags and anything else left alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Vevu/app/launch/LaunchArguments.hpp"

namespace vevu {
namespace launch_arguments_tests {

using Arguments = std::vector<std::string>;

TEST(LaunchArguments, EachArgumentGoesWhereItBelongs) {
    const LaunchArguments read = readLaunchArguments(
        {"-VevuLocalServices", "-VevuLocalPortOffset", "3", "vevu://capture", "https://Vevu.example/note/abc",
         "https://evil.example/note/abc", "http://vevu.example/note/x", "--capture", "vevu://voice", "not a link",
         "https://vevu.example.evil.test/x"},
        "vevu.example");
    EXPECT_EQ(read.links, (Arguments{"vevu://capture", "https://evil.example/note/abc", "http://vevu.example/note/x",
                                     "vevu://voice", "https://vevu.example.evil.test/x"}));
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

}  // namespace launch_arguments_tests
}  // namespace vevu
