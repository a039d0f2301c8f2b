// A pending file's relative path comes from another process: nothing it says
// may reach a file outside the pending folder.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "capture/PendingFolder.hpp"

namespace vevu {
namespace {

namespace fs = std::filesystem;
using pending::ReadProblem;
using pending::ReadResult;

// The stream is flushed and closed when it goes out of scope, so the bytes are on disk before a
// reader opens the file.
void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// Builds a real directory tree for each test: the pending folder with one regular file, a sibling
// "outside" directory holding a secret, and links and a pipe that try to lead a reader astray. The
// links live directly in folder_, so a relative target such as "../outside/secret" resolves to
// root_/outside/secret.
class PendingFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep parallel runs apart; remove_all then drops what an
        // earlier run with the same id may have left, since create_symlink and mkfifo fail on
        // existing names.
        root_ = fs::temp_directory_path() / ("vevu-pending-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        folder_ = root_ / "pending-captures";
        fs::create_directories(folder_ / "cap");
        fs::create_directories(root_ / "outside");
        // The content is six bytes long, and the size limits of 5 and 6 in expectConfined depend
        // on that.
        writeFile(folder_ / "cap" / "voice.m4a", "inside");
        writeFile(root_ / "outside" / "secret", "secret");
        fs::create_symlink("cap/voice.m4a", folder_ / "inner-link");
        fs::create_symlink("../outside/secret", folder_ / "escape-link");
        fs::create_symlink(root_ / "outside" / "secret", folder_ / "absolute-link");
        fs::create_symlink("../outside", folder_ / "outside-dir");
        fs::create_symlink("/proc/self/fd/0", folder_ / "proc-link");
        // Nothing ever writes to this pipe, so a reader that opened it in blocking mode would hang
        // here instead of reporting notRegularFile.
        ASSERT_EQ(::mkfifo((folder_ / "pipe").c_str(), 0600), 0);
    }
    // remove_all deletes symbolic links themselves and does not follow them, so the link to /proc
    // is harmless to clean up.
    void TearDown() override { fs::remove_all(root_); }

    fs::path root_;
    fs::path folder_;
};

using Reader = std::function<ReadResult(const fs::path&, std::string_view, std::int64_t)>;

// Holds the rules shared by both readers, so the two tests that pass one in cannot drift apart.
void expectConfined(const fs::path& folder, const Reader& read) {
    struct Case {
        std::string path;
        ReadProblem expected;
    };
    // unsafePath covers what the text alone shows: an empty or absolute path, a ".." component, an
    // embedded null. "cap/.." is refused although it would end at the folder itself. outsideFolder
    // needs the links to be resolved first. The null case passes its length, 13 + 1 + 1 = 15,
    // because a plain literal would end at the null and name the valid file.
    for (const Case& c : std::vector<Case>{
             {"cap/voice.m4a", ReadProblem::none},
             {"./cap//voice.m4a", ReadProblem::none},
             {"inner-link", ReadProblem::none},  // a link that stays inside is fine
             {"", ReadProblem::unsafePath},
             {"/etc/passwd", ReadProblem::unsafePath},
             {"../outside/secret", ReadProblem::unsafePath},
             {"cap/../../outside/secret", ReadProblem::unsafePath},
             {"cap/..", ReadProblem::unsafePath},
             {std::string("cap/voice.m4a\0x", 15), ReadProblem::unsafePath},
             {"escape-link", ReadProblem::outsideFolder},
             {"absolute-link", ReadProblem::outsideFolder},
             {"outside-dir/secret", ReadProblem::outsideFolder},
             {"missing", ReadProblem::notFound},
             {"cap", ReadProblem::notRegularFile},
             {"pipe", ReadProblem::notRegularFile},
         }) {
        const ReadResult result = read(folder, c.path, pending::kMaxFileBytes);
        EXPECT_EQ(result.problem, c.expected) << c.path;
        EXPECT_EQ(result.bytes.has_value(), c.expected == ReadProblem::none) << c.path;
        if (result.bytes) {
            EXPECT_EQ(std::string(result.bytes->begin(), result.bytes->end()), "inside");
        }
    }
    // Whatever the verdict, the secret outside never comes back.
    EXPECT_FALSE(read(folder, "proc-link", pending::kMaxFileBytes).bytes);
    // The limit is inclusive: six bytes fail against 5 and pass against 6.
    EXPECT_EQ(read(folder, "cap/voice.m4a", 5).problem, ReadProblem::tooLarge);
    EXPECT_EQ(read(folder, "cap/voice.m4a", 6).problem, ReadProblem::none);
    EXPECT_EQ(read(folder.parent_path() / "no-such-folder", "cap/voice.m4a", 100).problem, ReadProblem::notFound);
}

TEST_F(PendingFolderTest, ReadStaysInsideTheFolder) {
    expectConfined(folder_,
                   [](const fs::path& f, std::string_view p, std::int64_t m) { return pending::read(f, p, m); });
}

// Calls the path-resolving reader directly, so it is tested even where pending::read would not
// need it.
TEST_F(PendingFolderTest, FallbackWithoutKernelSupportStaysInsideToo) {
    expectConfined(folder_, [](const fs::path& f, std::string_view p, std::int64_t m) {
        return pending::detail::readResolvingPaths(f, p, m);
    });
}

TEST_F(PendingFolderTest, ReaderFeedsTheInbox) {
    const std::vector<PendingFile> files{
        PendingFile{"v.m4a", "audio/mp4", "cap/voice.m4a", {}, {}},
        PendingFile{"s", "text/plain", "../outside/secret", {}, {}},
        PendingFile{"s", "text/plain", "escape-link", {}, {}},
    };
    // The two files whose paths leave the folder are dropped without an error, and the good one
    // still comes through.
    const auto attachments = PendingInbox::attachments(files, pending::reader(folder_));
    ASSERT_EQ(attachments.size(), 1u);
    EXPECT_EQ(attachments[0].filename, "v.m4a");
}

TEST(PendingFolder, SafeRelativePaths) {
    // Dots matter only when a whole component is "..": "a..b", "..a" and "..." are ordinary names,
    // and "." is allowed.
    for (const char* ok : {"a", "a/b.m4a", "a..b", "..a", "a/.../b", "./a"}) {
        EXPECT_TRUE(pending::isSafeRelativePath(ok)) << ok;
    }
    // "a/../b" stays inside on paper but is refused too, because the check rejects the component
    // and does not compute where the path ends.
    for (const char* bad : {"", "/a", "..", "../a", "a/..", "a/../b", "a/../../b"}) {
        EXPECT_FALSE(pending::isSafeRelativePath(bad)) << bad;
    }
}

}  // namespace
}  // namespace vevu
