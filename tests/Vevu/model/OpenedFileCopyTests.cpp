// The clear copies handed to other apps: the name a copy gets from a file
// name another device wrote, and the copy written in a fresh private
// subfolder and nowhere else.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "Vevu/model/vault/OpenedFiles.hpp"
#include "platform/files/AtomicFile.hpp"
#include "support/TempFolder.hpp"

namespace vevu::openedfiles {
namespace opened_file_copy_tests {

namespace fs = std::filesystem;
using namespace std::string_literals;

// Every entry below the folder, as paths relative to it.
std::set<std::string> entriesBelow(const fs::path& folder) {
    std::set<std::string> found;
    // Goes into subfolders too, and lists folders as well as files, so one copy counts as two
    // entries: its subfolder and itself.
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        found.insert(fs::relative(entry.path(), folder).string());
    }
    return found;
}

// Reads raw bytes, so zeros and line breaks come through unchanged. A file that can't be opened
// gives an empty string.
std::string contentsOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(OpenedFileCopy, TheCopyNameIsTheLastComponentOrFileForWhatWouldLeaveItsFolder) {
    struct Case {
        std::string filename;
        std::string name;
    };
    // Trailing slashes are dropped before the last component is taken, so "a/b/" gives "b" and
    // "x/./" comes down to ".", which becomes "file". A control character, including U+0085 and
    // U+009B, replaces the whole name and is not just cut out. Names such as "..." merely begin
    // with dots and are kept. The s suffix keeps the zero byte, where a plain literal would end at
    // "nul".
    const std::vector<Case> cases{
        {"report.pdf", "report.pdf"},
        {"Notes/2026/report.pdf", "report.pdf"},
        {"/etc/passwd", "passwd"},
        {"../x", "x"},
        {"a/b/", "b"},
        {"..hidden", "..hidden"},
        {"...", "..."},
        {"Résumé – final.pdf", "Résumé – final.pdf"},
        {"", "file"},
        {"/", "file"},
        {"///", "file"},
        {".", "file"},
        {"..", "file"},
        {"a/..", "file"},
        {"../..", "file"},
        {"x/./", "file"},
        {"nul\0.pdf"s, "file"},
        {"line\nbreak.txt", "file"},
        {"tab\t.txt", "file"},
        {"bell\x07", "file"},
        {"del\x7F", "file"},
        {"c1 \u0085 next line", "file"},
        {"escape \u009B[31m", "file"},
        {"dir\n/plain.txt", "plain.txt"},  // only the last component decides
    };
    for (const Case& c : cases) EXPECT_EQ(copyName(c.filename), c.name) << "[" << c.filename << "]";
}

TEST(OpenedFileCopy, EachCopyGoesIntoAFreshPrivateSubfolderAndIsNeverExecutable) {
    fixtures::TempFolder root("vevu-copies");
    const fs::path folder = *prepare(root.path());
    // The zero and 0xFF bytes would show a copy that was cut at a terminator or changed as text.
    const std::vector<std::uint8_t> bytes{'c', 'l', 'e', 'a', 'r', 0, 0xFF};

    // The same name is written twice. The second copy does not replace the first, because each
    // gets its own subfolder.
    const fs::path first = writeCopy(folder, "report.pdf", bytes);
    const fs::path second = writeCopy(folder, "report.pdf", bytes);

    EXPECT_NE(first.parent_path(), second.parent_path());
    for (const fs::path& copy : {first, second}) {
        EXPECT_EQ(copy.parent_path().parent_path(), folder);
        EXPECT_EQ(copy.filename(), "report.pdf");
        const std::string subfolder = copy.parent_path().filename().string();
        // A UUID in text form has 32 hex digits and 4 hyphens.
        EXPECT_EQ(subfolder.size(), 36u);
        EXPECT_EQ(subfolder.find_first_of("abcdef"), std::string::npos) << "an upper-case UUID: " << subfolder;
        // Owner read and write on the file, and full access for the owner alone on its subfolder,
        // which needs the execute bit to be entered.
        EXPECT_EQ(fs::status(copy).permissions(), fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_EQ(fs::status(copy.parent_path()).permissions(), fs::perms::owner_all);
        // The length is given because the text holds a zero byte: 5 letters and 2 more bytes make
        // 7.
        EXPECT_EQ(contentsOf(copy), std::string("clear\0\xFF", 7));
    }
    EXPECT_EQ(entriesBelow(folder).size(), 4u) << "two subfolders with one copy each, no temporary file left";
}

TEST(OpenedFileCopy, HostileNamesLandInsideTheirSubfolderOrFailLeavingNothing) {
    // The long names sit around the limit of 255 bytes: 255 fits and 256 fails. The 300-byte
    // folder part does not matter, as the 255-byte last component is what counts, and 4096 slashes
    // become "file".
    const std::vector<std::string> hostile{
        "",
        ".",
        "..",
        "../x",
        "../../escaped",
        "a/b/c.txt",
        "nul\0x"s,
        "/abs/path",
        "x/../..",
        "-rf",
        " ",
        std::string(255, 'n'),
        std::string(256, 'n'),
        std::string(300, 'n') + "/" + std::string(255, 'o'),
        std::string(4096, '/'),
        std::string(84, 'e') + "\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9"};
    const std::vector<std::uint8_t> bytes{'x'};
    for (const std::string& filename : hostile) {
        fixtures::TempFolder root("vevu-copies");
        const fs::path folder = *prepare(root.path());
        // writeCopy gets the result of copyName and not the raw name, the two steps in the order
        // they are meant to be used.
        const std::string name = copyName(filename);
        try {
            const fs::path copy = writeCopy(folder, name, bytes);
            EXPECT_EQ(copy.parent_path().parent_path(), folder) << filename;
            EXPECT_EQ(contentsOf(copy), "x") << filename;
            // The subfolder and the copy in it.
            EXPECT_EQ(entriesBelow(folder).size(), 2u) << filename;
            EXPECT_LE(name.size(), 255u) << filename;
        } catch (const files::FileError&) {
            // With the check in the other branch this fixes the limit from both sides: names up to
            // 255 bytes are written, longer ones throw.
            EXPECT_GT(name.size(), 255u) << "only a name the file system refuses fails: " << filename;
            EXPECT_TRUE(entriesBelow(folder).empty()) << "no subfolder left behind: " << filename;
        }
        // Walks from the root, one level above what entriesBelow(folder) covers, so an entry that
        // landed beside the folder would be found. Runs after success and failure alike.
        for (const auto& entry : fs::recursive_directory_iterator(root.path())) {
            const fs::path relative = fs::relative(entry.path(), root.path());
            EXPECT_EQ(*relative.begin(), "vevu") << "nothing outside the folder: " << relative;
        }
    }
}

TEST(OpenedFileCopy, AFolderThatIsGoneFailsWithTheFileErrorAndMakesNothing) {
    fixtures::TempFolder root("vevu-copies");
    // The folder "gone" was not created, and writeCopy throws instead of making it.
    EXPECT_THROW((void)writeCopy(root.path() / "gone", "report.pdf", std::vector<std::uint8_t>{'x'}), files::FileError);
    EXPECT_TRUE(entriesBelow(root.path()).empty());
}

}  // namespace opened_file_copy_tests
}  // namespace vevu::openedfiles
