// The placement list on disk: written 0600 in a 0700 folder with only the
// kinds and positions of the cards; read back as written; and a file that is
// corrupt, too large, of another mode, a link or a pipe replaced safely,
// never followed, never blocking.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "support/TempFolder.hpp"
#include "widgets/WidgetPlacements.hpp"

namespace vevu {
namespace widget_placements_tests {

using namespace widgets;
using fixtures::modeOf;
using fixtures::readText;
using fixtures::writeText;

// Runs PlacementFile against a real folder, and decodePlacements() on text alone. A read answers
// with the placements and, in "replaced", the fault it met, which is empty for a sound or missing
// file. Tests of faults plant something at the path, read it, then look at the answer and at what
// now lies on disk. The fixture only builds paths, so a test that plants its own file makes the
// folder first, while write() makes it by itself.
class PlacementFileTest : public ::testing::Test {
protected:
    // Members are initialised in the order they are declared, and each path is built from the one
    // above, so this order must stay.
    fixtures::TempFolder root{"vevu-placements"};
    std::filesystem::path folder = root / "config" / "vevu";
    PlacementFile file{folder / "widgets.json"};
};

TEST_F(PlacementFileTest, WrittenPrivatelyWithKindsAndPositionsOnlyAndReadBack) {
    // The negative x must survive: a screen to the left of the primary one has such positions.
    const std::vector<WidgetPlacement> placed = {{"QuickVevuWidget", 40, 60}, {"VoiceVevuWidget", -1200, 300}};
    file.write(placed);
    EXPECT_EQ(modeOf(file.path()), 0600U);
    EXPECT_EQ(modeOf(folder), 0700U);
    // Comparing the whole text pins the order of the keys and shows that nothing else is stored.
    EXPECT_EQ(readText(file.path()),
              R"({"cards":[{"kind":"QuickVevuWidget","x":40,"y":60},{"kind":"VoiceVevuWidget","x":-1200,"y":300}]})");
    const PlacementRead read = file.read();
    EXPECT_EQ(read.placements, placed);
    EXPECT_FALSE(read.replaced);

    // An empty list overwrites the two cards instead of being skipped as nothing to write.
    file.write({});
    EXPECT_TRUE(file.read().placements.empty());
}

TEST_F(PlacementFileTest, AMissingFileIsAnEmptyListAndIsNotMade) {
    const PlacementRead read = file.read();
    EXPECT_TRUE(read.placements.empty());
    EXPECT_FALSE(read.replaced);
    EXPECT_FALSE(std::filesystem::exists(file.path()));
}

TEST_F(PlacementFileTest, AFaultyFileIsReplacedByAPrivateOneAndNeverTrusted) {
    struct Case {
        const char* name;
        std::string contents;
        PlacementFault fault;
    };
    // Size is judged before content: 100,000 brackets are reported as too large, not corrupt, so
    // such nesting never reaches the parser. The binary row passes its length of 4, because its
    // first byte is a NUL and a plain C string would end there, leaving the contents empty.
    const std::vector<Case> cases = {
        {"not JSON", "{\"cards\":[{\"kind\":", PlacementFault::corrupt},
        {"binary", std::string("\0\xff\xfe{", 4), PlacementFault::corrupt},
        {"another shape", R"(["QuickVevuWidget"])", PlacementFault::corrupt},
        {"cards not a list", R"({"cards":{"kind":"QuickVevuWidget"}})", PlacementFault::corrupt},
        {"deeply nested", std::string(100'000, '['), PlacementFault::tooLarge},
        {"ten megabytes", R"({"cards":[],"pad":")" + std::string(10 * 1024 * 1024, 'a') + "\"}",
         PlacementFault::tooLarge},
        {"just over the cap", std::string(maxPlacementFileBytes + 1, ' '), PlacementFault::tooLarge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::create_directories(folder);
        writeText(file.path(), c.contents);
        const PlacementRead read = file.read();
        EXPECT_EQ(read.replaced, std::optional<PlacementFault>(c.fault));
        EXPECT_TRUE(read.placements.empty());
        EXPECT_EQ(readText(file.path()), R"({"cards":[]})") << "replaced by an empty list";
        EXPECT_EQ(modeOf(file.path()), 0600U);
        // Holds only if the replacement has both valid contents and the right mode, since either
        // fault would be reported again.
        EXPECT_FALSE(file.read().replaced) << "the replacement reads cleanly";
    }
}

TEST_F(PlacementFileTest, AFileOfAnotherModeKeepsItsCardsAndIsRewrittenPrivate) {
    file.write({{"VoiceVevuWidget", 5, 6}});
    // The mode must equal 0600, so 0400 counts as wrong although it grants less. Each read puts
    // 0600 back for the next round, and the same card has to survive all four rewrites.
    for (const mode_t mode : {0644U, 0666U, 0400U, 0700U}) {
        SCOPED_TRACE(mode);
        ASSERT_EQ(::chmod(file.path().c_str(), mode), 0);
        const PlacementRead read = file.read();
        EXPECT_EQ(read.replaced, std::optional<PlacementFault>(PlacementFault::wrongMode));
        EXPECT_EQ(read.placements, (std::vector<WidgetPlacement>{{"VoiceVevuWidget", 5, 6}}));
        EXPECT_EQ(modeOf(file.path()), 0600U);
    }
}

TEST_F(PlacementFileTest, ALinkOrAPipeIsReplacedNeverFollowedOrWaitedOn) {
    std::filesystem::create_directories(folder);
    const std::filesystem::path elsewhere = root / "elsewhere.json";
    // The target holds a valid card, so following the link would show up as a placement.
    writeText(elsewhere, R"({"cards":[{"kind":"QuickVevuWidget","x":1,"y":2}]})");
    std::filesystem::create_symlink(elsewhere, file.path());
    PlacementRead read = file.read();
    EXPECT_EQ(read.replaced, std::optional<PlacementFault>(PlacementFault::notAFile));
    EXPECT_TRUE(read.placements.empty()) << "what a link points at is never read";
    EXPECT_FALSE(std::filesystem::is_symlink(file.path())) << "the link itself was replaced";
    EXPECT_EQ(readText(elsewhere), R"({"cards":[{"kind":"QuickVevuWidget","x":1,"y":2}]})") << "its target untouched";

    // The first read left a regular file here, and mkfifo() fails on a path that exists.
    std::filesystem::remove(file.path());
    // Made with 0600, so the pipe is refused for its type and not for its mode.
    ASSERT_EQ(::mkfifo(file.path().c_str(), 0600), 0);
    read = file.read();  // would block forever on a pipe opened for reading
    EXPECT_EQ(read.replaced, std::optional<PlacementFault>(PlacementFault::notAFile));
    EXPECT_TRUE(std::filesystem::is_regular_file(file.path()));
}

TEST_F(PlacementFileTest, EntriesThatNameNoWidgetOrNoPositionAreDropped) {
    // A bad entry is dropped without failing the list. Strings and booleans are not converted to
    // numbers, and 1e300 and -2e6 are out of range. Fractions go to the nearest integer: 12.6
    // becomes 13 and -0.4 becomes 0. An unknown member beside "cards" does no harm.
    const std::string text = R"({"cards":[
        {"kind":"QuickVevuWidget","x":10,"y":20},
        {"kind":"PhotoWidget","x":0,"y":0},
        {"kind":"VoiceVevuWidget","x":"10","y":0},
        {"kind":"VoiceVevuWidget","x":1e300,"y":0},
        {"kind":"VoiceVevuWidget","x":-2e6,"y":0},
        {"kind":"VoiceVevuWidget","x":true,"y":0},
        {"kind":"VoiceVevuWidget","x":3},
        {"kind":7,"x":3,"y":4},
        "VoiceVevuWidget",
        {"kind":"VoiceVevuWidget","x":12.6,"y":-0.4}
    ],"later":"kept no matter"})";
    const std::optional<std::vector<WidgetPlacement>> read = decodePlacements(text);
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, (std::vector<WidgetPlacement>{{"QuickVevuWidget", 10, 20}, {"VoiceVevuWidget", 13, 0}}));

    // Each of the 500 entries is valid, so only the cap can shorten the list.
    std::string many = R"({"cards":[)";
    for (int card = 0; card < 500; ++card)
        many += std::string(card ? "," : "") + R"({"kind":"QuickVevuWidget","x":1,"y":1})";
    many += "]}";
    EXPECT_EQ(decodePlacements(many)->size(), maxPlacements);
}

TEST_F(PlacementFileTest, AFolderInTheWayIsLeftAndTheReadStillAnswers) {
    std::filesystem::create_directories(file.path());
    const PlacementRead read = file.read();
    // The fault is named although the folder stays, so a value here tells what was found, not that
    // a new file was written.
    EXPECT_EQ(read.replaced, std::optional<PlacementFault>(PlacementFault::notAFile));
    EXPECT_TRUE(read.placements.empty());
    EXPECT_TRUE(std::filesystem::is_directory(file.path()));
}

}  // namespace widget_placements_tests
}  // namespace vevu
