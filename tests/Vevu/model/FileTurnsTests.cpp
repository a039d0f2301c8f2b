/*
 * Checks that file work issued in order also runs in that order across threads: a turn is taken
 * when the work is issued, and is ready once the turns before it have ended. Destroying a turn
 * ends it.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/model/vault/FileTurns.hpp"
#include "support/AppModelFixture.hpp"
#include "support/AttachmentSnapshotFixtures.hpp"
#include "support/SealedEnvelopes.hpp"

namespace vevu {
namespace file_turns_tests {

TEST(FileTurns, ATurnComesOnlyOnceEveryEarlierTurnHasEndedTheDroppedOnesIncluded) {
    FileTurns turns;
    std::optional<FileTurns::Turn> first = turns.take();
    std::optional<FileTurns::Turn> dropped = turns.take();
    const FileTurns::Turn last = turns.take();
    EXPECT_TRUE(first->ready());
    EXPECT_FALSE(dropped->ready());

    dropped.reset();  // its work never ran
    // Dropping the middle turn must not let the last one pass the first, which is still held.
    EXPECT_FALSE(last.ready());
    first.reset();
    EXPECT_TRUE(last.ready());
}

TEST(FileTurns, AWaitingThreadGoesOnWhenTheTurnBeforeItEnds) {
    FileTurns turns;
    std::optional<FileTurns::Turn> held = turns.take();
    std::vector<int> order;
    std::thread later([turn = turns.take(), &order]() mutable {
        turn.wait();
        order.push_back(2);
    });
    // The two pushes cannot overlap: this one comes before held ends, the thread's after its wait
    // returns.
    order.push_back(1);
    held.reset();
    later.join();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST(FileTurns, APruneIssuedAfterAWriteOffTheMainThreadDeletesWhatTheWriteLeft) {
    fixtures::AppModelParts parts;
    std::unique_ptr<AppModel> model = parts.makeModel();
    model->remoteSnapshot.set(fixtures::snapshotOfAttachments({fixtures::attachmentRow("att-kept", std::nullopt)}));
    model->filesOnDevice.set({"att-gone"});

    // A download of att-gone issued first, and slow to write.
    std::thread download([turn = model->fileTurns.take(), files = model->files]() mutable {
        // The capture took this turn on the main thread, before the prune was issued, however late
        // the thread starts.
        turn.wait();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_TRUE(files.write(fixtures::sealedEnvelope(40, 1), "att-gone"));
    });
    // The snapshot has no row for att-gone. A prune that did not wait would find no file yet, and
    // the slow write would then leave one behind.
    model->pruneAttachmentFiles();
    download.join();

    EXPECT_FALSE(model->files.has("att-gone"));
    EXPECT_TRUE(model->filesOnDevice->empty());
}

}  // namespace file_turns_tests
}  // namespace vevu
