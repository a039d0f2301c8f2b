// A model signed in to an account whose vault the fake identity service
// keeps only as one whole snapshot (the record routes answer "legacy"), for
// the tests of the vault sync, the whole-snapshot commit and the pending
// push.
//
//     class MyTest : public fixtures::LegacyVaultTest {};
//     TEST_F(MyTest, ...) {
//         storeSnapshot(wholeSnapshot(3, 1000, {"note-web"}));
//         auto device = startLegacyDevice();            // has adopted the snapshot
//         EXPECT_EQ(storedNoteIds(), "note-web");
//     }
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/JSONValue.hpp"
#include "support/RecordSyncFixtures.hpp"
#include "tests/Vevu/model/SyncedModelFixture.hpp"

namespace vevu::fixtures {

// A whole snapshot document: its revision and time, the configuration of a
// vault (none when `withVault` is false) and one note row per id.
inline JSONValue wholeSnapshot(std::int64_t revision, double updatedAt, const std::vector<std::string>& noteIds,
                               bool withVault = true) {
    JSONArray notes;
    for (const std::string& id : noteIds) notes.push_back(JSONValue::parse(recordsync::noteRow(id, 1'600'000'000'000)));
    JSONObject document{{"revision", JSONValue(revision)},  {"updatedAt", JSONValue(updatedAt)},
                        {"brains", JSONValue(JSONArray{})}, {"notes", JSONValue(std::move(notes))},
                        {"tags", JSONValue(JSONArray{})},   {"todos", JSONValue(JSONArray{})}};
    if (withVault) document.set("vault", syncedVaultConfig());
    return JSONValue(std::move(document));
}

inline VaultSnapshot wholeSnapshotValue(std::int64_t revision, double updatedAt,
                                        const std::vector<std::string>& noteIds) {
    return VaultSnapshot::fromJSON(wholeSnapshot(revision, updatedAt, noteIds));
}

class LegacyVaultTest : public SyncedModelTest {
protected:
    void SetUp() override {
        SyncedModelTest::SetUp();
        fake().setFlag("records.legacy", JSONValue(true));
    }

    // Stores the document as the account's whole snapshot, exactly as given.
    void storeSnapshot(const JSONValue& snapshot) {
        (void)fake().control("PUT", "/_fake/records/" + account().accountId + "/snapshot", snapshot);
    }
    // The account's whole snapshot as the service keeps it.
    [[nodiscard]] JSONValue storedSnapshot() const {
        const JSONValue vault = fake().control("GET", "/_fake/records/" + account().accountId);
        const JSONValue* snapshot = vault.find("snapshot");
        return snapshot ? *snapshot : JSONValue();
    }
    [[nodiscard]] std::string storedNoteIds() const {
        const JSONValue snapshot = storedSnapshot();
        const JSONValue* notes = snapshot.find("notes");
        return notes && notes->arrayValue() ? recordsync::idsOf(*notes->arrayValue()) : "";
    }

    // How many requests "METHOD path" the fake received after `after`.
    [[nodiscard]] int requestCount(std::string_view line, std::uint64_t after = 0) const {
        int count = 0;
        for (const std::string& received : requestLines(after)) count += received == line ? 1 : 0;
        return count;
    }
    // The snapshots of the whole-snapshot writes after `after`, in order.
    [[nodiscard]] std::vector<JSONValue> snapshotWrites(std::uint64_t after = 0) const {
        std::vector<JSONValue> bodies;
        for (const CapturedRequest& request : fake().requests(after)) {
            if (request.method != "PUT" || request.path != "/v1/sync") continue;
            const JSONValue body = JSONValue::parse(request.body);
            bodies.push_back(body.find("snapshot") ? *body.find("snapshot") : JSONValue());
        }
        return bodies;
    }

    // A signed-in model with a data key that has fetched and adopted the
    // account's whole snapshot.
    [[nodiscard]] SyncedDevice startLegacyDevice() {
        SyncedDevice device = signedInDevice();
        EXPECT_TRUE(device.parts->rt.run(device.model->syncVaultNow(true)));
        return device;
    }
};

}  // namespace vevu::fixtures
