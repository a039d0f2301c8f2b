// What the todo and await actions hand to the nudges on the fake ingest
// service over loopback: an effective await change once it is written, and
// a deleted await's chase cancelled only when the delete was written.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "crypto/Seal.hpp"
#include "model/JSONObjectReader.hpp"
#include "model/VaultWriteError.hpp"
#include "support/FakeClock.hpp"
#include "tests/Vevu/model/IngestModelFixture.hpp"
#include "writes/WritePrimitives.hpp"

namespace vevu {
namespace await_hand_over_tests {

using fixtures::SyncedDevice;

// One day in milliseconds: 24 * 60 * 60 * 1000 = 86,400,000.
constexpr double kHandOverDay = 86'400'000;
constexpr double kHandOverNow = fixtures::FakeClock::defaultWallMillis;

// Each test notes the last request as a marker, runs an action and then reads the calls the fake
// received after it. The hand-over is thus judged by what was really sent, with the vault row
// checked beside it.
class AwaitHandOverTest : public fixtures::IngestModelTest {
protected:
    // A device whose vault holds an active await with a posted chase, due
    // to be checked on tomorrow, and a plain open todo.
    SyncedDevice awaitDevice() {
        SyncedDevice device = ingestDevice();
        AppModel::SnapshotEdit<bool> seed = [](VaultSnapshot snapshot, const crypto::SymmetricKey& key) {
            Todo await;
            await.id = "todo-wait";
            await.title = "quote from the builder";
            await.brainId = "brain-inbox";
            await.kind = std::string(Todo::awaitKind);
            await.status = TodoStatus::waiting();
            await.createdAt = await.updatedAt = kHandOverNow - kHandOverDay;
            await.waitingSince = await.createdAt;
            await.followUpAt = kHandOverNow + kHandOverDay;
            await.nudgeChannel = std::string("email");
            await.chaseIngestId = "chase-1";
            Todo plain = await;
            plain.id = "todo-plain";
            plain.kind.reset();
            plain.status = TodoStatus::open();
            plain.chaseIngestId.reset();
            snapshot.todos.push_back(Seal::todo(await, key));
            snapshot.todos.push_back(Seal::todo(plain, key));
            return std::pair{std::move(snapshot), true};
        };
        // EXPECT is used because the function returns a device, and a fatal ASSERT works only in
        // functions returning void.
        EXPECT_TRUE(device.write(std::move(seed)));
        return device;
    }

    // The nudge calls after `after`: "cancel <id>" or "register <id or ->".
    [[nodiscard]] std::vector<std::string> handOverCalls(std::uint64_t after) const {
        std::vector<std::string> calls;
        // Sync traffic reaches the same fake, so other paths are skipped. A body without `cancel`
        // counts as a registration, and one without an id is shown as "-".
        for (const fixtures::CapturedRequest& request : fake().requests(after)) {
            if (request.path != "/v1/nudge") continue;
            const JSONValue body = JSONValue::parse(request.body);
            const JSONObjectReader reader(body);
            calls.push_back((reader.optional<bool>("cancel").value_or(false) ? "cancel " : "register ") +
                            reader.optional<std::string>("ingestId").value_or("-"));
        }
        return calls;
    }
    static Todo stored(const SyncedDevice& device, const std::string& id) {
        // Dereferences the key, so it may be called only while the vault is unlocked.
        return VaultWrites::findTodo(id, device.model->remoteSnapshot.get(), *device.model->dek.get());
    }
};

TEST_F(AwaitHandOverTest, TickingOffAnAwaitWithdrawsItsChaseOnceTheAnswerIsWritten) {
    SyncedDevice device = awaitDevice();
    AppModel& model = *device.model;
    const std::uint64_t marker = lastRequest();

    device.parts->rt.run(model.setTodoDone("todo-wait", true));

    EXPECT_EQ(stored(device, "todo-wait").status, TodoStatus::done());
    // The seeded await has a chase id but no due nudge id, so exactly one cancel is expected.
    EXPECT_EQ(handOverCalls(marker), std::vector<std::string>{"cancel chase-1"});
}

TEST_F(AwaitHandOverTest, ACheckAgainRegistersTheChaseAtItsNewTime) {
    SyncedDevice device = awaitDevice();
    AppModel& model = *device.model;
    // Three days ahead differs from the seeded check-on of one day ahead, so the stored time
    // proves that the edit took effect.
    const double at = kHandOverNow + 3 * kHandOverDay;
    const std::uint64_t marker = lastRequest();

    const VaultWrites::AwaitEdit checkAgain = [at](const Todo& todo, double now) {
        return AppModel::awaitCheckAgain(todo, now, at);
    };
    device.parts->rt.run(model.changeAwait("todo-wait", checkAgain));

    EXPECT_EQ(stored(device, "todo-wait").followUpAt, std::optional(at));
    const std::vector<std::string> calls = handOverCalls(marker);
    ASSERT_EQ(calls.size(), 1U);
    // Only the verb is compared, which leaves open the id under which the chase is registered.
    EXPECT_TRUE(calls.front().starts_with("register ")) << calls.front();
}

TEST_F(AwaitHandOverTest, AChangeThatDoesNotApplyOrIsNotWrittenHandsNothingOver) {
    SyncedDevice device = awaitDevice();
    AppModel& model = *device.model;
    const std::uint64_t marker = lastRequest();

    device.parts->rt.run(model.changeAwait("todo-plain", &AppModel::awaitGotIt));
    device.parts->rt.run(model.changeAwait("todo-gone", &AppModel::awaitGotIt));
    model.dek.set(std::nullopt);
    device.parts->rt.run(model.changeAwait("todo-wait", &AppModel::awaitGotIt));

    EXPECT_EQ(handOverCalls(marker), std::vector<std::string>{});
}

TEST_F(AwaitHandOverTest, ADeletedAwaitsChaseIsCancelledOnlyByTheDeleteThatWasWritten) {
    SyncedDevice device = awaitDevice();
    AppModel& model = *device.model;
    // The key is kept so that the vault can be unlocked again after the locked attempt, with the
    // same row still in place.
    const std::optional<crypto::SymmetricKey> key = model.dek.get();
    std::uint64_t marker = lastRequest();

    // Locked: nothing written, nothing withdrawn.
    model.dek.set(std::nullopt);
    device.parts->rt.run(model.deleteTodo("todo-wait"));
    EXPECT_EQ(handOverCalls(marker), std::vector<std::string>{});
    model.dek.set(key);

    // Two deletes asked for together: the second finds the row gone.
    marker = lastRequest();
    // Both deletes are started before either is waited for. One finds the row and withdraws the
    // chase, the other ends in the missing-row error, so a single cancel shows that the hand-over
    // hangs on the write and not on the request.
    const auto first = async::spawn(device.parts->rt.runtime, model.deleteTodo("todo-wait"));
    const auto second = async::spawn(device.parts->rt.runtime, model.deleteTodo("todo-wait"));
    ASSERT_TRUE(device.parts->rt.runUntilDone(second));
    ASSERT_TRUE(device.parts->rt.runUntilDone(first));
    EXPECT_EQ(handOverCalls(marker), std::vector<std::string>{"cancel chase-1"});
    EXPECT_EQ(model.errorMessage.get(), std::optional<std::string>(VaultWriteError::missing().what()));

    // A plain todo has no chase to withdraw.
    marker = lastRequest();
    device.parts->rt.run(model.deleteTodo("todo-plain"));
    EXPECT_EQ(handOverCalls(marker), std::vector<std::string>{});
    EXPECT_EQ(model.todos->size(), 0U);
}

}  // namespace await_hand_over_tests
}  // namespace vevu
