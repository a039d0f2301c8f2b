// Two devices of one account meet over one row through the fake service:
// an edit made after a deletion elsewhere, two deletions of one row, a
// write answered as if it had been taken, and a write whose answer was lost
// before the row was deleted. Each time both devices and the service's log
// must end with what the newest change left.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "TwoDeviceFixture.hpp"
#include "model/JSONWriter.hpp"
#include "support/ErrorFixtures.hpp"
#include "support/RecordSyncFixtures.hpp"
#include "support/TempFolder.hpp"

namespace vevu::fixtures {
namespace {

using recordsync::noteRow;
using recordsync::todoRow;

class TwoDeviceSync : public ::testing::Test {
protected:
    using Device = TwoDevices::Device;

    Device& a = devices[0];
    Device& b = devices[1];

    // A todo of the id that both devices hold, updated at `updatedAt`.
    void shareTodo(const std::string& id, double updatedAt) {
        addRow(a, "todos", todoRow(id, updatedAt));
        syncBoth();
        ASSERT_TRUE(TwoDevices::rowOf(b, "todos", id)) << "both devices hold the todo";
    }

    void syncBoth() {
        for (Device& device : devices.devices()) ASSERT_TRUE(devices.sync(device));
    }

    static void addRow(Device& device, const std::string& list, const std::string& row) {
        TwoDevices::edit(
            device, [&](JSONObject& document) { TwoDevices::listOf(document, list).push_back(JSONValue::parse(row)); });
    }

    // The todo replaced by its version updated at `updatedAt`.
    static void editTodo(Device& device, const std::string& id, double updatedAt) {
        TwoDevices::edit(device, [&](JSONObject& document) {
            JSONArray& rows = TwoDevices::listOf(document, "todos");
            ASSERT_TRUE(TwoDevices::removeRow(rows, id));
            rows.push_back(JSONValue::parse(todoRow(id, updatedAt)));
        });
    }

    // The todo removed behind a tombstone of `deletedAt`.
    static void deleteTodo(Device& device, const std::string& id, double deletedAt) {
        TwoDevices::edit(device, [&](JSONObject& document) {
            TwoDevices::removeRow(TwoDevices::listOf(document, "todos"), id);
            JSONArray& tombstones = TwoDevices::listOf(document, "deletedTodos");
            TwoDevices::removeRow(tombstones, id);
            tombstones.push_back(JSONValue(JSONObject{{"id", JSONValue(id)}, {"deletedAt", JSONValue(deletedAt)}}));
        });
    }

    static double numberIn(const std::optional<JSONValue>& row, const char* member) {
        return row ? row->find(member)->numberValue().value_or(-1) : -1;
    }

    // The devices hold the same rows as the service's log.
    void expectAgreement() {
        const RecordChanges::Synced onService = devices.rowsOnService();
        for (const Device& device : devices.devices()) EXPECT_EQ(RecordChanges::hashes(device.snapshot), onService);
    }

    TempFolder folder{"vevu-two-devices"};
    TwoDevices devices{folder / "state", 15};
};

TEST_F(TwoDeviceSync, AnEditMadeAfterADeletionElsewhereSurvivesOnBothDevices) {
    shareTodo("todo-1", 5);
    // B deletes the todo at 10; A, which has not heard of that, edits it
    // at 20 and syncs after B.
    deleteTodo(b, "todo-1", 10);
    ASSERT_TRUE(devices.sync(b));
    editTodo(a, "todo-1", 20);
    ASSERT_TRUE(devices.sync(a));
    ASSERT_TRUE(devices.sync(b));

    for (const Device& device : devices.devices()) {
        EXPECT_EQ(numberIn(TwoDevices::rowOf(device, "todos", "todo-1"), "updatedAt"), 20);
        EXPECT_EQ(numberIn(TwoDevices::rowOf(device, "deletedTodos", "todo-1"), "deletedAt"), 10);
    }
    EXPECT_TRUE(devices.rowsOnService().contains("todos:todo-1"));
    expectAgreement();
}

TEST_F(TwoDeviceSync, OfTwoDeletionsOfOneRowTheLaterStaysWhicheverWasPushedFirst) {
    shareTodo("todo-1", 5);
    deleteTodo(b, "todo-1", 10);
    ASSERT_TRUE(devices.sync(b));
    deleteTodo(a, "todo-1", 30);
    syncBoth();
    for (const Device& device : devices.devices()) {
        EXPECT_EQ(numberIn(TwoDevices::rowOf(device, "deletedTodos", "todo-1"), "deletedAt"), 30);
    }
    expectAgreement();

    // An edit made at 20 by a device that had heard of neither deletion
    // arrives late: the later deletion covers it.
    devices.writeAsAnotherDevice(
        JSONArray{JSONValue(JSONObject{{"collection", JSONValue("todos")},
                                       {"id", JSONValue("todo-1")},
                                       {"payload", JSONValue::parse(todoRow("todo-1", 20))}})});
    syncBoth();
    for (const Device& device : devices.devices()) EXPECT_FALSE(TwoDevices::rowOf(device, "todos", "todo-1"));
}

TEST_F(TwoDeviceSync, AWriteAnsweredWithoutARevisionFailsAndItsRowsGoAgain) {
    addRow(a, "notes", noteRow("note-1", 5));
    TwoDevices::pull(a);
    // The answer says the write went well, but not where the log stands:
    // nothing shows that it was written, and here it was not.
    devices.fake().addSwitch(
        FakeSwitchPlan("/v1/sync/records").method("PUT").status(200).json(JSONObject{{"ok", true}}));
    EXPECT_EQ(errorOf<IdentityClientError>([&] { TwoDevices::push(a); }), IdentityClientError::unreadableAnswer());

    syncBoth();
    EXPECT_EQ(numberIn(TwoDevices::rowOf(b, "notes", "note-1"), "updatedAt"), 5);
    expectAgreement();
}

TEST_F(TwoDeviceSync, ARowWrittenUnansweredAndThenDeletedLeavesTheLogToo) {
    addRow(a, "todos", todoRow("todo-1", 5));
    TwoDevices::pull(a);
    // The write takes effect, but its answer never arrives.
    devices.fake().addSwitch(FakeSwitchPlan("/v1/sync/records").method("PUT").count(2).dropAfter());
    const auto lost = errorOf<http::HttpExchangeError>([&] { TwoDevices::push(a); });
    ASSERT_TRUE(lost);
    EXPECT_EQ(lost->kind(), http::HttpExchangeError::Kind::connectionLost);
    devices.fake().clearSwitches();
    ASSERT_TRUE(devices.rowsOnService().contains("todos:todo-1")) << "the write took effect";

    deleteTodo(a, "todo-1", 10);
    syncBoth();
    const RecordChanges::Synced onService = devices.rowsOnService();
    EXPECT_FALSE(onService.contains("todos:todo-1")) << "the row's removal went behind its deletion";
    EXPECT_TRUE(onService.contains("deletedTodos:todo-1"));
    EXPECT_FALSE(TwoDevices::rowOf(b, "todos", "todo-1"));
    expectAgreement();
}

}  // namespace
}  // namespace vevu::fixtures
