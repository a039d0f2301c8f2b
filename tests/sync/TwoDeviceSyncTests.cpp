// Two devices of one account keep one vault through the fake service, the
// way the app syncs: pull; the blob upload pass once rebased; push with the
// ids of the sealed files on disk. A seeded schedule of edits and faults
// (dropped connections before and after a write takes effect, the other
// device writing in between, rate limits short and long, failing answers,
// the service restarted from its state folder) runs first; after a few
// rounds without faults both devices and the service must hold the same
// rows, each the newest version either device wrote.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "identity/IdentityClient.hpp"
#include "identity/IdentityClientError.hpp"
#include "model/JSONValue.hpp"
#include "model/JSONWriter.hpp"
#include "platform/http/HttpExchangeError.hpp"
#include "support/FakeServiceFixture.hpp"
#include "support/LogCapture.hpp"
#include "support/RecordSyncFixtures.hpp"
#include "support/TempFolder.hpp"
#include "sync/IdentityRecordSyncServer.hpp"
#include "sync/RecordChanges.hpp"
#include "sync/RecordSyncEngine.hpp"

namespace vevu::fixtures {
namespace {

using recordsync::noteRow;
using recordsync::todoRow;

constexpr double kStart = 1'800'000'000'000;

struct Device {
    VaultSnapshot snapshot = VaultSnapshot::empty();
    RecordSyncState state = RecordSyncState::make(RecordChanges::Synced{}, {}, 0, true);
    std::unique_ptr<IdentityClient> client;
    RecordSyncEngine engine;
    std::vector<std::string> lastWaiting;
};

// The newest version a device wrote of a row: its stamp, or a deletion.
struct Version {
    double stamp = 0;
    bool deleted = false;
};

// A sealed envelope whose bytes tell blobs apart.
JSONValue envelopeOf(const std::string& seed) {
    std::string bytes;
    for (char c : seed) bytes += static_cast<char>('A' + (static_cast<unsigned char>(c) % 26));
    return JSONValue::parse(R"({"v":1,"iv":"aXY=","data":")" + bytes + "AAAA" + R"("})");
}

class TwoDeviceSync : public ::testing::TestWithParam<unsigned> {
protected:
    void SetUp() override {
        fake_ = std::make_unique<FakeServiceProcess>(FakeServiceProcess::Options{.stateFolder = folder_ / "state"});
        account_ = fake_->createAccount("anna@example.test");
        sessions_ = {account_.session, fake_->openSession(account_.accountId)};
        connect();
        // Both devices start from the same vault: two brains, synced.
        for (Device& device : devices_) {
            edit(device, [](JSONObject& document) {
                JSONArray brains;
                for (const char* id : {"brain-keep", "brain-old"}) {
                    brains.push_back(JSONValue::parse(R"({"id":")" + std::string(id) +
                                                      R"(","name":"Work","color":"#112233","createdAt":1})"));
                }
                document.set("brains", JSONValue(std::move(brains)));
            });
        }
    }

    // Clients and engines for the fake as it runs now.
    void connect() {
        for (std::size_t i = 0; i < devices_.size(); ++i) {
            IdentityEndpoints endpoints = IdentityEndpoints::local();
            endpoints.origin = *url::Url::parse(fake_->origin());
            devices_[i].client = std::make_unique<IdentityClient>(endpoints, crypto::SecretString(sessions_[i]),
                                                                  "Vevu/0.1 (Linux; Debian GNU/Linux 12) VevuBuild/7",
                                                                  "Device", std::make_shared<http::HttpTransport>());
            devices_[i].client->setExchangeLimits({.timeoutSeconds = 15, .maxAnswerBytes = 4 * 1024 * 1024});
            devices_[i].engine = RecordSyncEngine{
                .server = std::make_shared<IdentityRecordSyncServer>(*devices_[i].client),
                .now = [this] { return clock_; },
                .sleep = [](double, std::stop_token) {},
                .build = "7",
            };
        }
    }

    void restartService() {
        fake_->stop();
        fake_ = std::make_unique<FakeServiceProcess>(FakeServiceProcess::Options{.stateFolder = folder_ / "state"});
        connect();
    }

    static void edit(Device& device, const std::function<void(JSONObject&)>& change) {
        JSONValue document = device.snapshot.toJSON();
        change(*document.objectValue());
        device.snapshot = VaultSnapshot::fromJSON(std::move(document));
    }

    static JSONArray& listOf(JSONObject& document, const std::string& name) {
        if (!document.find(name) || !document.find(name)->arrayValue()) document.set(name, JSONValue(JSONArray{}));
        return *document.find(name)->arrayValue();
    }

    static bool removeRow(JSONArray& rows, const std::string& id) {
        return std::erase_if(rows, [&](const JSONValue& row) {
                   const JSONValue* rowId = row.find("id");
                   return rowId && rowId->stringValue() && *rowId->stringValue() == id;
               }) > 0;
    }

    // A row of the collection the device still has, if any.
    static std::optional<std::string> anyRow(Device& device, const std::string& collection, std::mt19937& random) {
        JSONValue document = device.snapshot.toJSON();
        const JSONValue* rows = document.find(collection);
        if (!rows || !rows->arrayValue() || rows->arrayValue()->empty()) return std::nullopt;
        const JSONArray& list = *rows->arrayValue();
        const JSONValue& row = list[std::uniform_int_distribution<std::size_t>(0, list.size() - 1)(random)];
        return *row.find("id")->stringValue();
    }

    // One edit by the device, stamped with the next stamp.
    void randomEdit(Device& device, std::mt19937& random) {
        const double stamp = ++stamp_;
        const int kind = std::uniform_int_distribution<int>(0, 9)(random);
        const std::string collection = kind % 2 == 0 ? "notes" : "todos";
        const auto rowText = [&](const std::string& id) {
            return collection == "notes" ? noteRow(id, stamp) : todoRow(id, stamp);
        };
        if (kind < 4) {
            const std::string id = collection.substr(0, 4) + "-" + std::to_string(++ids_);
            edit(device,
                 [&](JSONObject& document) { listOf(document, collection).push_back(JSONValue::parse(rowText(id))); });
            newest_[collection + ":" + id] = {stamp, false};
        } else if (kind < 7) {
            const auto id = anyRow(device, collection, random);
            if (!id) return;
            edit(device, [&](JSONObject& document) {
                JSONArray& rows = listOf(document, collection);
                removeRow(rows, *id);
                rows.push_back(JSONValue::parse(rowText(*id)));
            });
            newest_[collection + ":" + *id] = {stamp, false};
        } else if (kind < 8) {
            const auto id = anyRow(device, collection, random);
            if (!id) return;
            const std::string tombstones = collection == "notes" ? "deletedNotes" : "deletedTodos";
            edit(device, [&](JSONObject& document) {
                removeRow(listOf(document, collection), *id);
                listOf(document, tombstones)
                    .push_back(JSONValue(JSONObject{{"id", JSONValue(*id)}, {"deletedAt", JSONValue(stamp)}}));
            });
            newest_[collection + ":" + *id] = {stamp, true};
        } else if (kind == 8) {
            const auto noteId = anyRow(device, "notes", random);
            if (!noteId) return;
            const std::string id = "att-" + std::to_string(++ids_);
            edit(device, [&](JSONObject& document) {
                JSONValue row = JSONValue::parse(recordsync::attachmentRow(id, *noteId, stamp));
                row.objectValue()->set("data", envelopeOf(id));
                listOf(document, "attachments").push_back(std::move(row));
            });
            blobs_.push_back(id);
        } else {
            const std::string id = "person-" + std::to_string(++ids_);
            const std::string avatar = "pa-" + std::to_string(ids_);
            edit(device, [&](JSONObject& document) {
                JSONObject person{{"id", JSONValue(id)}, {"name", JSONValue("Ada")}, {"updatedAt", JSONValue(stamp)}};
                person.set("avatar",
                           JSONValue(JSONObject{
                               {"id", JSONValue(avatar)}, {"blob", JSONValue(true)}, {"data", envelopeOf(avatar)}}));
                listOf(document, "people").push_back(JSONValue(std::move(person)));
            });
            blobs_.push_back(avatar);
        }
    }

    // One record sync of the app; a failure leaves the device as it was.
    // Gives false when the sync failed.
    bool sync(Device& device) {
        try {
            pull(device);
            push(device);
            return true;
        } catch (const IdentityClientError&) {
        } catch (const http::HttpExchangeError&) {
        } catch (const RecordSyncError&) {}
        return false;
    }

    void pull(Device& device) {
        const auto pulled = device.engine.pull(device.snapshot, device.state, device.state.syncedAt, false);
        ASSERT_TRUE(pulled) << "the service keeps a record log";
        if (pulled->unchanged) return;
        device.snapshot = pulled->snapshot;
        device.state = pulled->state;
    }

    void push(Device& device) {
        if (device.state.rebased) {
            const RecordSyncResult uploaded = device.engine.uploadBlobs(device.snapshot, device.state);
            device.state = uploaded.state;
            device.lastWaiting = uploaded.blobsWaiting;
        }
        const auto pushed = device.engine.push(device.snapshot, device.state, false, {});
        ASSERT_TRUE(pushed);
        device.snapshot = pushed->snapshot;
        device.state = pushed->state;
    }

    // A fault for the next requests, drawn from the schedule.
    void plantFault(std::mt19937& random) {
        const int kind = std::uniform_int_distribution<int>(0, 8)(random);
        FakeSwitchPlan writes = FakeSwitchPlan("/v1/sync/records").method("PUT");
        switch (kind) {
            case 0: fake_->addSwitch(writes.count(2).dropBefore()); return;
            case 1: fake_->addSwitch(writes.count(2).dropAfter()); return;
            case 2: fake_->addSwitch(writes.status(429).header("Retry-After", "1")); return;
            case 3: fake_->addSwitch(FakeSwitchPlan("/v1/sync").status(429).header("Retry-After", "40")); return;
            case 4: fake_->addSwitch(FakeSwitchPlan("/v1/sync").status(503).header("Retry-After", "2")); return;
            case 5: fake_->addSwitch(FakeSwitchPlan("/v1/sync").status(503).header("Retry-After", "90")); return;
            case 6:
                fake_->addSwitch(
                    FakeSwitchPlan("/v1/sync/records").skip(1).status(500).json(JSONObject{{"error", "Broken."}}));
                return;
            case 7: fake_->addSwitch(FakeSwitchPlan("/v1/sync/blobs").count(3).status(500)); return;
            default: restartService(); return;
        }
    }

    // Rounds of edits and faults, then rounds without faults.
    void run(unsigned seed) {
        std::mt19937 random(seed);
        for (int round = 0; round < 24; ++round) {
            clock_ += 1000;
            Device& first = devices_[random() % 2];
            Device& second = &first == &devices_[0] ? devices_[1] : devices_[0];
            for (int edits = std::uniform_int_distribution<int>(1, 3)(random); edits > 0; --edits) {
                randomEdit(random() % 2 == 0 ? first : second, random);
            }
            if (round == 10) {
                edit(second, [](JSONObject& document) { removeRow(listOf(document, "brains"), "brain-old"); });
            }
            if (random() % 3 == 0) plantFault(random);
            if (random() % 3 == 0) {
                // The other device writes between this one's pull and push:
                // the push meets a conflict.
                try {
                    pull(first);
                    randomEdit(second, random);
                    (void)sync(second);
                    push(first);
                } catch (const IdentityClientError&) {
                } catch (const http::HttpExchangeError&) {
                } catch (const RecordSyncError&) {}
            } else {
                (void)sync(first);
                (void)sync(second);
            }
            fake_->clearSwitches();
        }
        // Past the rest of every failed blob, then rounds without faults.
        for (int round = 0; round < 3; ++round) {
            clock_ += RecordSyncEngine::blobRetryAfter + 1000;
            for (Device& device : devices_) EXPECT_TRUE(sync(device)) << "round " << round;
        }
        for (Device& device : devices_) pull(device);
    }

    // Record key -> hash of every row the service's log holds.
    [[nodiscard]] RecordChanges::Synced rowsOnService() const {
        const JSONValue vault = fake_->control("GET", "/_fake/records/" + account_.accountId);
        RecordChanges::Synced rows;
        for (const JSONValue& entry : *vault.find("log")->find("records")->arrayValue()) {
            const JSONValue& record = *entry.find("record");
            const std::string collection = *record.find("collection")->stringValue();
            const JSONValue* payload = record.find("payload");
            if (collection == RecordChanges::brainTombstone || !payload) continue;
            rows[RecordChanges::key(collection, *record.find("id")->stringValue())] = RecordChanges::rowHash(*payload);
        }
        return rows;
    }

    void expectConverged() {
        const RecordChanges::Synced onService = rowsOnService();
        for (std::size_t i = 0; i < devices_.size(); ++i) {
            SCOPED_TRACE("device " + std::to_string(i));
            const Device& device = devices_[i];
            EXPECT_EQ(RecordChanges::hashes(device.snapshot), onService);
            ASSERT_TRUE(device.state.syncedRows);
            EXPECT_TRUE(RecordChanges::pending(device.snapshot, *device.state.syncedRows, clock_).records.empty());
            EXPECT_TRUE(device.lastWaiting.empty());
            const JSONValue document = device.snapshot.toJSON();
            std::map<std::string, double> present;
            for (const char* collection : {"notes", "todos"}) {
                for (const JSONValue& row : *document.find(collection)->arrayValue()) {
                    present[std::string(collection) + ":" + *row.find("id")->stringValue()] =
                        *row.find("updatedAt")->numberValue();
                }
            }
            for (const auto& [key, version] : newest_) {
                SCOPED_TRACE(key);
                const auto found = present.find(key);
                if (version.deleted) {
                    EXPECT_EQ(found, present.end());
                } else if (found == present.end()) {
                    ADD_FAILURE() << "missing";
                } else {
                    EXPECT_EQ(found->second, version.stamp);
                }
            }
            const auto kept = std::ranges::count_if(newest_, [](const auto& entry) { return !entry.second.deleted; });
            EXPECT_EQ(present.size(), static_cast<std::size_t>(kept));
            std::vector<std::string> brains;
            for (const Brain& brain : device.snapshot.brains) brains.push_back(brain.id);
            EXPECT_EQ(brains, std::vector<std::string>{"brain-keep"});
        }
        const JSONValue listed = fake_->control("GET", "/_fake/blobs/" + account_.accountId);
        for (const std::string& id : blobs_) EXPECT_TRUE(listed.find("blobs")->find(id)) << id;
    }

    TempFolder folder_{"vevu-two-devices"};
    std::unique_ptr<FakeServiceProcess> fake_;
    FakeAccountSession account_;
    std::vector<std::string> sessions_;
    std::vector<Device> devices_ = std::vector<Device>(2);
    double clock_ = kStart;
    double stamp_ = 100;
    int ids_ = 0;
    std::map<std::string, Version> newest_;
    std::vector<std::string> blobs_;
};

TEST_P(TwoDeviceSync, BothDevicesAndTheServiceEndWithTheNewestVersionOfEveryRow) {
    run(GetParam());
    expectConverged();
}

INSTANTIATE_TEST_SUITE_P(Seeds, TwoDeviceSync, ::testing::Values(1u, 2u, 3u, 4u));

// The same run with the log at its most verbose: no session token, upload
// handle or storage address reaches it.
class TwoDeviceSyncLog : public TwoDeviceSync {};

TEST_P(TwoDeviceSyncLog, TheMostVerboseLogHoldsNoCredential) {
    const LogCapture log(log::Level::debug);
    run(GetParam());
    expectConverged();
    for (const std::string& session : sessions_) EXPECT_FALSE(log.contains(session));
    std::size_t handles = 0;
    for (const CapturedRequest& request : fake_->requests()) {
        if (request.path.starts_with("/storage/")) {
            ++handles;
            EXPECT_FALSE(log.contains(request.path.substr(request.path.rfind('/') + 1))) << "a storage address";
        }
        if (request.path.ends_with("/confirm")) {
            const JSONValue body = JSONValue::parse(request.body);
            const JSONValue* upload = body.find("upload");
            ASSERT_TRUE(upload && upload->stringValue());
            EXPECT_FALSE(log.contains(*upload->stringValue())) << "an upload handle";
        }
    }
    EXPECT_GT(handles, 0u) << "blobs went up by ticket";
}

INSTANTIATE_TEST_SUITE_P(Seed, TwoDeviceSyncLog, ::testing::Values(5u));

}  // namespace
}  // namespace vevu::fixtures
