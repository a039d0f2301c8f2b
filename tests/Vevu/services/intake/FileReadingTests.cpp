// One picked or dropped file read within the attachment limits: what is
// skipped, what is refused with which sentence, and what is read, also when
// the file is special or changes while it is read.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "Vevu/services/intake/FileReading.hpp"
#include "support/TempFolder.hpp"

namespace vevu {
namespace file_reading_tests {

using intake::loadFile;

// Real files are made in a fresh temporary folder, loadFile gets the path, and the Loaded it
// returns is checked. A Loaded is read in three ways here: an attachment, an error sentence, or
// neither, which means skipped. The table test folds this into an Outcome so that one loop can
// compare its cases, while later tests look at the attachment itself. The last two tests also pass
// a callback that alters the file between the size check and the read. The limit is 100 * 1024 *
// 1024 bytes.
constexpr std::int64_t limit = 104'857'600;

void writeFile(const std::filesystem::path& path, std::int64_t size, char fill = 'x') {
    std::ofstream out(path, std::ios::binary);
    out << std::string(static_cast<std::size_t>(size), fill);
}

// A file of `size` bytes made sparse, so the limit cases cost no memory to
// write.
void sizedFile(const std::filesystem::path& path, std::int64_t size) {
    // resize_file needs a file that exists, so an empty one is made first, or an old one cut to
    // nothing; the part added by the resize reads back as zero bytes.
    writeFile(path, 0);
    std::filesystem::resize_file(path, static_cast<std::uintmax_t>(size));
}

struct Outcome {
    bool skipped = false;
    std::optional<std::string> error;
    std::optional<std::int64_t> bytes;
};

Outcome outcomeOf(const FileIntake::Loaded& loaded) {
    Outcome outcome;
    // Skipped is the absence of both, so either an attachment or an error sentence makes it false.
    outcome.skipped = !loaded.attachment && !loaded.error;
    outcome.error = loaded.error;
    // Stays empty without an attachment, which keeps a refused file (no value) apart from one read
    // with zero bytes (0).
    if (loaded.attachment) outcome.bytes = std::ssize(loaded.attachment->bytes);
    return outcome;
}

struct Case {
    const char* label;
    // Called in the loop with a folder made for that case alone; it creates what the case needs
    // and returns the path to load.
    std::function<std::filesystem::path(const fixtures::TempFolder&)> make;
    bool skipped;
    std::optional<std::string> error;
    std::optional<std::int64_t> bytes;
};

TEST(FileReading, LimitsAndSentences) {
    const std::vector<Case> cases = {
        {"a folder is skipped without a word",
         [](const auto& dir) {
             std::filesystem::create_directory(dir / "Photos");
             return dir / "Photos";
         },
         true, std::nullopt, std::nullopt},
        {"a folder named with a trailing slash is skipped too",
         [](const auto& dir) {
             std::filesystem::create_directory(dir / "Photos");
             // A path that ends in a slash has an empty filename(), so this case reaches loadFile
             // without a last component to go by.
             return std::filesystem::path((dir / "Photos").string() + "/");
         },
         true, std::nullopt, std::nullopt},
        {".DS_Store is skipped without a word",
         [](const auto& dir) {
             writeFile(dir / ".DS_Store", 10);
             return dir / ".DS_Store";
         },
         true, std::nullopt, std::nullopt},
        {"the same name in other letters is read like any file",
         [](const auto& dir) {
             // On a file system that ignores case this would be the same file as .DS_Store; the
             // folder of its own keeps the two cases apart.
             writeFile(dir / ".ds_store", 10);
             return dir / ".ds_store";
         },
         false, std::nullopt, 10},
        {"an empty file",
         [](const auto& dir) {
             writeFile(dir / "blank.txt", 0);
             return dir / "blank.txt";
         },
         false, "blank.txt is empty.", std::nullopt},
        {"exactly the limit passes",
         [](const auto& dir) {
             sizedFile(dir / "big.bin", limit);
             return dir / "big.bin";
         },
         false, std::nullopt, limit},
        {"one byte over the limit is refused",
         [](const auto& dir) {
             // Together with the case above this fixes the edge: 104,857,600 bytes pass and
             // 104,857,601 are refused.
             sizedFile(dir / "huge.bin", limit + 1);
             return dir / "huge.bin";
         },
         false, "huge.bin is over 100 MB.", std::nullopt},
        {"a missing file cannot be read", [](const auto& dir) { return dir / "gone.pdf"; }, false,
         "Could not read gone.pdf.", std::nullopt},
        {"a path the system cannot look up cannot be read",
         [](const auto& dir) {
             writeFile(dir / "plain.txt", 3);
             // The parent is a regular file, so the lookup fails with ENOTDIR and not with the
             // ENOENT of a missing name; both have to end in the same kind of sentence.
             return dir / "plain.txt" / "child.txt";
         },
         false, "Could not read child.txt.", std::nullopt},
        {"a FIFO is refused without waiting for a writer",
         [](const auto& dir) {
             const auto fifo = dir / "pipe";
             // Nobody opens the other end, so a plain blocking open for reading would hang the
             // test here instead of failing it.
             EXPECT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
             return fifo;
         },
         false, "Could not read pipe.", std::nullopt},
        {"a device is refused without being opened", [](const auto&) { return std::filesystem::path("/dev/zero"); },
         false, "Could not read zero.", std::nullopt},
        {"a link to a file reads the file under the link's name",
         [](const auto& dir) {
             writeFile(dir / "target.txt", 5);
             // The 5 bytes expected are the target's; the size of a symlink itself is the length
             // of the path it holds.
             std::filesystem::create_symlink(dir / "target.txt", dir / "alias.txt");
             return dir / "alias.txt";
         },
         false, std::nullopt, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const fixtures::TempFolder dir;
        const Outcome outcome = outcomeOf(loadFile(c.make(dir)));
        EXPECT_EQ(outcome.skipped, c.skipped);
        EXPECT_EQ(outcome.error, c.error);
        EXPECT_EQ(outcome.bytes, c.bytes);
    }
}

TEST(FileReading, AFileReadKeepsItsNameBytesAndType) {
    const fixtures::TempFolder dir;
    // The capitals have to survive in the filename and still lead to the type: Report.PDF gives
    // application/pdf.
    writeFile(dir / "Report.PDF", 3, 'a');
    const FileIntake::Loaded loaded = loadFile(dir / "Report.PDF");
    ASSERT_TRUE(loaded.attachment);
    EXPECT_FALSE(loaded.error);
    EXPECT_EQ(loaded.attachment->filename, "Report.PDF");
    EXPECT_EQ(loaded.attachment->mimeType, "application/pdf");
    EXPECT_EQ(loaded.attachment->bytes, (std::vector<std::uint8_t>{'a', 'a', 'a'}));
    EXPECT_FALSE(loaded.attachment->durationMs);
    EXPECT_FALSE(loaded.attachment->transcript);
}

TEST(FileReading, AnUnreadableFileGivesItsSentence) {
    // The effective user is what permission checks go by, and root passes them even with all bits
    // cleared.
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
    const fixtures::TempFolder dir;
    writeFile(dir / "secret.txt", 4);
    std::filesystem::permissions(dir / "secret.txt", std::filesystem::perms::none);
    EXPECT_EQ(loadFile(dir / "secret.txt").error, "Could not read secret.txt.");
}

TEST(FileReading, ANameThatIsNoUtf8IsShownWithReplacementCharacters) {
    const fixtures::TempFolder dir;
    // 0xE9 opens a three-byte sequence in UTF-8, but the dot after it is no continuation byte. So
    // that one byte alone becomes U+FFFD, which is EF BF BD in UTF-8, while the file is still
    // opened by its raw name.
    const std::filesystem::path odd = dir / std::string("caf\xe9.txt");
    writeFile(odd, 2);
    const FileIntake::Loaded loaded = loadFile(odd);
    ASSERT_TRUE(loaded.attachment);
    EXPECT_EQ(loaded.attachment->filename, "caf\xef\xbf\xbd.txt");
}

// The size is measured on the opened file; whatever happens to it after
// that, no more than that size is read, and a file that changed is refused.
TEST(FileReading, AFileThatChangesAfterTheSizeCheckIsRefused) {
    struct Change {
        const char* label;
        std::function<void(const std::filesystem::path&)> apply;
    };
    // Against the 10 bytes measured, the file has 14 after the append, limit + 10 after the first
    // resize and 2 after the second.
    const std::vector<Change> changes = {
        {"grows", [](const auto& path) { std::ofstream(path, std::ios::app) << "more"; }},
        {"grows past the limit", [](const auto& path) { std::filesystem::resize_file(path, limit + 10); }},
        {"shrinks", [](const auto& path) { std::filesystem::resize_file(path, 2); }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.label);
        const fixtures::TempFolder dir;
        writeFile(dir / "log.txt", 10);
        // The callback runs inside loadFile, once the size is taken, so the change lands between
        // check and read without a second thread or a timed wait.
        const auto loaded = loadFile(dir / "log.txt", [&] { change.apply(dir / "log.txt"); });
        EXPECT_FALSE(loaded.attachment);
        EXPECT_EQ(loaded.error, "Could not read log.txt.");
    }
}

// A file swapped for another after the size check is not followed: what is
// read is the file that was measured.
TEST(FileReading, AFileReplacedAfterTheSizeCheckIsReadAsMeasured) {
    const fixtures::TempFolder dir;
    writeFile(dir / "note.txt", 4, 'a');
    sizedFile(dir / "other.bin", limit + 1);
    // The rename gives the name note.txt to the other file, while the one already open lives on
    // without a name until its descriptor closes. Opening by name again would meet a file one byte
    // over the limit; four 'a' bytes show that the first file was read.
    const auto loaded =
        loadFile(dir / "note.txt", [&] { std::filesystem::rename(dir / "other.bin", dir / "note.txt"); });
    ASSERT_TRUE(loaded.attachment);
    EXPECT_EQ(loaded.attachment->bytes, (std::vector<std::uint8_t>(4, 'a')));
}

}  // namespace file_reading_tests
}  // namespace vevu
