// Files dropped on the composer: read off the main thread, one result per
// URL in the drop's order, delivered on the main thread while the receiver
// lives.
#include <QMimeData>
#include <QObject>
#include <QTest>
#include <QThread>
#include <QThreadPool>
#include <QUrl>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <vector>

#include "Vevu/services/intake/DroppedFiles.hpp"
#include "support/TempFolder.hpp"

namespace vevu {
namespace dropped_files_tests {

// Drops are built as QMimeData and passed to loadDropped, whose callbacks write to locals captured
// by reference, so a test has to wait before it checks them. The first test runs the event loop
// until four results are in. The other two empty the global thread pool, then the main event
// queue, and expect a count of zero.
QUrl urlOf(const std::filesystem::path& path) { return QUrl::fromLocalFile(QString::fromStdString(path.string())); }

TEST(DroppedFiles, EachUrlGivesOneResultInOrderOnTheMainThread) {
    const fixtures::TempFolder dir;
    std::ofstream(dir / "a.txt") << "abc";
    std::filesystem::create_directory(dir / "folder");
    QMimeData data;
    data.setUrls({urlOf(dir / "a.txt"), QUrl(QStringLiteral("https://example.com/pics/photo.jpg")),
                  urlOf(dir / "folder"), urlOf(dir / "gone.txt")});
    QObject receiver;
    std::vector<FileIntake::Loaded> results;
    bool allOnMain = true;
    intake::loadDropped(data, receiver, [&](FileIntake::Loaded loaded) {
        // Checked inside the callback, as the delivering thread can only be seen there; a single
        // call on another thread turns the flag false for good.
        allOnMain = allOnMain && QThread::currentThread() == receiver.thread();
        results.push_back(std::move(loaded));
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return results.size() == 4; }));
    EXPECT_TRUE(allOnMain);
    ASSERT_TRUE(results[0].attachment);
    EXPECT_EQ(results[0].attachment->filename, "a.txt");
    EXPECT_EQ(results[1].error, "Could not read photo.jpg.");
    // A folder gives a result with neither attachment nor error, so it still takes its place and
    // gone.txt stays at index 3.
    EXPECT_FALSE(results[2].attachment || results[2].error);
    EXPECT_EQ(results[3].error, "Could not read gone.txt.");
}

TEST(DroppedFiles, AReceiverGoneHearsNothing) {
    const fixtures::TempFolder dir;
    std::ofstream(dir / "a.txt") << "abc";
    QMimeData data;
    data.setUrls({urlOf(dir / "a.txt")});
    int delivered = 0;
    {
        // The receiver dies at the end of this block, right after the load is asked for; the
        // counter outlives it, so a late delivery would still be counted.
        QObject receiver;
        intake::loadDropped(data, receiver, [&](FileIntake::Loaded) { ++delivered; });
    }
    QThreadPool::globalInstance()->waitForDone();
    // The order matters: once the pool is done, any posted delivery is already in the queue, and
    // this call would run it. Without both steps a zero could merely mean too early.
    QCoreApplication::processEvents();
    EXPECT_EQ(delivered, 0);
}

TEST(DroppedFiles, ADropWithoutUrlsGivesNothing) {
    QMimeData data;
    data.setText(QStringLiteral("words"));
    QObject receiver;
    int delivered = 0;
    intake::loadDropped(data, receiver, [&](FileIntake::Loaded) { ++delivered; });
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(delivered, 0);
}

}  // namespace dropped_files_tests
}  // namespace vevu
