// The lock on a file, waiting and not: two locks on one file exclude each
// other, also within one process, and a moved lock still holds.
#include <gtest/gtest.h>

#include <optional>
#include <utility>

#include "platform/files/AtomicFile.hpp"
#include "platform/files/FileLock.hpp"
#include "support/TempFolder.hpp"

namespace vevu::files {
namespace {

TEST(FileLock, TheNonWaitingFormGivesNothingWhileAnotherHoldsTheLock) {
    fixtures::TempFolder folder("vevu-file-lock");
    const auto path = folder.path() / "held.lock";
    {
        const FileLock held(path);
        EXPECT_FALSE(FileLock::tryLock(path).has_value());
    }
    std::optional<FileLock> taken = FileLock::tryLock(path);
    ASSERT_TRUE(taken.has_value());
    const FileLock moved(std::move(*taken));
    taken.reset();  // the moved-from lock releases nothing
    EXPECT_FALSE(FileLock::tryLock(path).has_value());
}

TEST(FileLock, AMissingFolderIsAFileErrorNotAHeldLock) {
    fixtures::TempFolder folder("vevu-file-lock");
    EXPECT_THROW((void)FileLock::tryLock(folder.path() / "missing" / "held.lock"), FileError);
}

}  // namespace
}  // namespace vevu::files
