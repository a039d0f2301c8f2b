// The temporary files of atomic writes: their names, and the clean-up that
// removes what killed writes left and nothing else.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/files/AtomicFile.hpp"
#include "platform/files/TemporaryFiles.hpp"
#include "support/TempFolder.hpp"

namespace vevu {
namespace {

namespace fs = std::filesystem;
using fixtures::entryNames;
using fixtures::readText;
using fixtures::writeText;
using Names = std::vector<std::string>;

// 36 characters in lower case. The name cases below vary this form, so its length and its case
// both matter.
constexpr std::string_view kUuid = "0b7c1e8a-1f0e-4c1e-9d7b-3a5d2c9e8f10";

// Builds the shape by hand and not with the code under test: listener.json becomes a dot, the
// name, a dot, the UUID and .tmp.
std::string temporaryOf(const std::string& name) { return "." + name + "." + std::string(kUuid) + ".tmp"; }

TEST(TemporaryFiles, ANameStandsForItsTargetOnlyInTheExactShapeWritesGiveIt) {
    const std::string made = files::temporaryNameFor("settings.json");
    EXPECT_EQ(files::temporaryFileTarget(made), std::optional<std::string>("settings.json"));
    EXPECT_NE(made, files::temporaryNameFor("settings.json")) << "every write its own name";

    struct Case {
        std::string name;
        std::optional<std::string> target;
    };
    // The accepted targets hold dots themselves, so the UUID has to be found from the end of the
    // name. Each later name spoils one part: the leading dot is missing, the UUID is in upper
    // case, one digit short or has a digit for its first hyphen, a hyphen stands before it, or
    // .tmp is not the end.
    const std::vector<Case> cases{
        {temporaryOf("listener.json"), "listener.json"},
        {temporaryOf("a.b.c"), "a.b.c"},
        {temporaryOf(".hidden"), ".hidden"},
        {"." + std::string(kUuid) + ".tmp", std::nullopt},             // no target
        {"..0b7c1e8a-1f0e-4c1e-9d7b-3a5d2c9e8f10.tmp", std::nullopt},  // an empty one
        {"settings.json.0b7c1e8a-1f0e-4c1e-9d7b-3a5d2c9e8f10.tmp", std::nullopt},
        {".settings.json.0B7C1E8A-1F0E-4C1E-9D7B-3A5D2C9E8F10.tmp", std::nullopt},
        {".settings.json.0b7c1e8a-1f0e-4c1e-9d7b-3a5d2c9e8f1.tmp", std::nullopt},
        {".settings.json.0b7c1e8a01f0e-4c1e-9d7b-3a5d2c9e8f10.tmp", std::nullopt},
        {".settings.json-0b7c1e8a-1f0e-4c1e-9d7b-3a5d2c9e8f10.tmp", std::nullopt},
        {".settings.json.0b7c1e8a-1f0e-4c1e-9d7b-3a5d2c9e8f10.tmp.old", std::nullopt},
        {".settings.json.0b7c1e8a-1f0e-4c1e-9d7b-3a5d2c9e8f10", std::nullopt},
        {"x.tmp", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(files::temporaryFileTarget(c.name), c.target) << c.name;
}

class LeftoverTest : public ::testing::Test {
protected:
    fixtures::TempFolder temp_;
    // The paths are built from the members above them, so the order of declaration matters.
    const fs::path folder_ = temp_ / "Vevu";
    const fs::path file_ = folder_ / "settings.json";

    // Two leftovers of the file, and every neighbour a clean-up must keep.
    void plantLeftovers() {
        fs::create_directories(folder_);
        writeText(file_, "{\"kept\":true}");
        writeText(folder_ / temporaryOf("settings.json"), "{\"token\":\"secret\"}");
        // Cut off in the middle, as a killed write would leave it; the clean-up has to go by the
        // name, since the contents need not parse.
        writeText(folder_ / files::temporaryNameFor("settings.json"), "{\"tok");
        writeText(folder_ / temporaryOf("listener.json"), "another file's");
        writeText(folder_ / "settings.json.tmp", "not of that shape");
        writeText(temp_ / "outside", "a link's target");
        // The link has a proper temporary name, so it must go, while the file it points to must
        // stay.
        fs::create_symlink(temp_ / "outside", folder_ / files::temporaryNameFor("settings.json"));
        // Takes 35 of the 36 characters and ends in 1 in place of 0, so the folder has a valid
        // name that does not clash with the leftover made from kUuid.
        fs::create_directory(folder_ / (".settings.json." + std::string(kUuid).substr(0, 35) + "1.tmp"));
    }
    // What every clean-up of the settings file leaves.
    Names kept() const {
        // Listed in sorted order, names with a leading dot first, because the lists are compared
        // entry by entry.
        return {temporaryOf("listener.json"), ".settings.json.0b7c1e8a-1f0e-4c1e-9d7b-3a5d2c9e8f11.tmp",
                "settings.json", "settings.json.tmp"};
    }
};

TEST_F(LeftoverTest, TheCleanUpRemovesOnlyTheFilesLeftByWritesOfThatFile) {
    plantLeftovers();
    files::removeTemporaryFilesOf(file_);
    EXPECT_EQ(entryNames(folder_), kept()) << "a folder of the shape stays; links go, unfollowed";
    EXPECT_EQ(readText(temp_ / "outside"), "a link's target");
    EXPECT_EQ(readText(file_), "{\"kept\":true}");
}

TEST_F(LeftoverTest, AWriteRemovesWhatKilledWritesOfItsFileLeft) {
    plantLeftovers();
    // Without a third argument the write also clears the older temporary files of its own target,
    // but not those of listener.json.
    files::writeAtomically(file_, "{\"new\":true}");
    EXPECT_EQ(entryNames(folder_), kept());
    EXPECT_EQ(readText(file_), "{\"new\":true}");
}

TEST_F(LeftoverTest, AStoreThatSweepsItsFolderChoosesTheTargetsItOwns) {
    plantLeftovers();
    files::writeAtomically(file_, "{\"new\":true}", files::Leftovers::sweptByOwner);
    // Two leftovers and the link are still there beside the four kept names, so seven entries are
    // compared with four.
    EXPECT_GT(entryNames(folder_).size(), kept().size()) << "the write left the leftovers to the owner";

    // The predicate is given the target and not the name on disk: the listener's temporary file
    // ends in .tmp, but its target listener.json ends in .json, so it goes as well.
    files::removeTemporaryFiles(folder_, [](std::string_view target) { return target.ends_with(".json"); });
    Names left = kept();
    std::erase(left, temporaryOf("listener.json"));
    // What remains beside the settings file is settings.json.tmp, which stands for no target, and
    // the folder, which is not removed although its name matches.
    EXPECT_EQ(entryNames(folder_), left);
}

}  // namespace
}  // namespace vevu
