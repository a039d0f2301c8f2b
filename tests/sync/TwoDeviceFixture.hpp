// Two devices of one account and the fake service they sync their vault
// through, each syncing the way the app does: pull; the blob upload pass
// once rebased; push. The service keeps its state in a folder, so that it
// can be restarted mid-run.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "identity/IdentityClient.hpp"
#include "identity/IdentityClientError.hpp"
#include "model/JSONValue.hpp"
#include "platform/http/HttpExchangeError.hpp"
#include "support/FakeServiceFixture.hpp"
#include "sync/IdentityRecordSyncServer.hpp"
#include "sync/RecordChanges.hpp"
#include "sync/RecordSyncEngine.hpp"
#include "sync/RecordSyncError.hpp"

namespace vevu::fixtures {

class TwoDevices {
public:
    struct Device {
        VaultSnapshot snapshot = VaultSnapshot::empty();
        RecordSyncState state = RecordSyncState::make(RecordChanges::Synced{}, {}, 0, true);
        std::unique_ptr<IdentityClient> client;
        RecordSyncEngine engine;
        // The blobs the last upload pass left waiting.
        std::vector<std::string> lastWaiting;
    };

    // Both devices start with an empty vault that the service holds too.
    // A request that makes no progress for `timeoutSeconds` fails.
    TwoDevices(std::filesystem::path stateFolder, double timeoutSeconds)
        : stateFolder_(std::move(stateFolder)), timeoutSeconds_(timeoutSeconds) {
        start();
        account_ = fake_->createAccount("anna@example.test");
        sessions_ = {account_.session, fake_->openSession(account_.accountId)};
        connect();
    }

    [[nodiscard]] Device& operator[](std::size_t index) { return devices_.at(index); }
    [[nodiscard]] std::array<Device, 2>& devices() { return devices_; }
    [[nodiscard]] FakeServiceProcess& fake() { return *fake_; }
    [[nodiscard]] const std::vector<std::string>& sessions() const { return sessions_; }
    [[nodiscard]] const std::string& accountId() const { return account_.accountId; }

    // The clock of both devices, in milliseconds.
    double clock = 1'800'000'000'000;

    void restartService() {
        fake_->stop();
        start();
        connect();
    }

    // Changes the device's vault through its JSON document.
    static void edit(Device& device, const std::function<void(JSONObject&)>& change) {
        JSONValue document = device.snapshot.toJSON();
        change(*document.objectValue());
        device.snapshot = VaultSnapshot::fromJSON(std::move(document));
    }

    // The document's list, made when it has none.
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

    // The row of the id in the device's list, as its document writes it.
    static std::optional<JSONValue> rowOf(const Device& device, const std::string& list, const std::string& id) {
        const JSONValue document = device.snapshot.toJSON();
        const JSONValue* rows = document.find(list);
        if (!rows || !rows->arrayValue()) return std::nullopt;
        for (const JSONValue& row : *rows->arrayValue()) {
            const JSONValue* rowId = row.find("id");
            if (rowId && rowId->stringValue() && *rowId->stringValue() == id) return row;
        }
        return std::nullopt;
    }

    // One record sync of the app; a failure leaves the device as it was.
    // False when it failed.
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

    static void pull(Device& device) {
        const auto pulled = device.engine.pull(device.snapshot, device.state, device.state.syncedAt, false);
        ASSERT_TRUE(pulled) << "the service keeps a record log";
        if (pulled->unchanged) return;
        device.snapshot = pulled->snapshot;
        device.state = pulled->state;
    }

    static void push(Device& device) {
        if (device.state.rebased) {
            const RecordSyncResult uploaded = device.engine.uploadBlobs(device.snapshot, device.state);
            device.state = uploaded.state;
            device.lastWaiting = uploaded.blobsWaiting;
        }
        const auto pushed = device.engine.push(device.snapshot, device.state, false, {});
        ASSERT_TRUE(pushed) << "the service keeps a record log";
        device.snapshot = pushed->snapshot;
        device.state = pushed->state;
    }

    // Record key -> hash of every row the service's log holds live (a
    // removal holds none).
    [[nodiscard]] RecordChanges::Synced rowsOnService() const {
        RecordChanges::Synced rows;
        for (const JSONValue& record : recordsOnService()) {
            const std::string collection = *record.find("collection")->stringValue();
            const JSONValue* payload = record.find("payload");
            if (collection == RecordChanges::brainTombstone || !payload) continue;
            rows[RecordChanges::key(collection, *record.find("id")->stringValue())] = RecordChanges::rowHash(*payload);
        }
        return rows;
    }

    // The latest record of every key of the service's log, in revision
    // order.
    [[nodiscard]] std::vector<JSONValue> recordsOnService() const {
        const JSONValue vault = fake_->control("GET", "/_fake/records/" + account_.accountId);
        std::vector<JSONValue> records;
        for (const JSONValue& entry : *vault.find("log")->find("records")->arrayValue()) {
            records.push_back(*entry.find("record"));
        }
        return records;
    }

    // Appends records to the log as another device of the account would.
    void writeAsAnotherDevice(const JSONArray& records) {
        (void)fake_->control("POST", "/_fake/records/" + account_.accountId,
                             JSONValue(JSONObject{{"records", JSONValue(records)}}));
    }

private:
    void start() {
        fake_ = std::make_unique<FakeServiceProcess>(FakeServiceProcess::Options{.stateFolder = stateFolder_});
    }

    // Clients and engines for the service as it runs now.
    void connect() {
        for (std::size_t i = 0; i < devices_.size(); ++i) {
            IdentityEndpoints endpoints = IdentityEndpoints::local();
            endpoints.origin = *url::Url::parse(fake_->origin());
            devices_[i].client = std::make_unique<IdentityClient>(endpoints, crypto::SecretString(sessions_[i]),
                                                                  "Vevu/0.1 (Linux; Debian GNU/Linux 12) VevuBuild/7",
                                                                  "Device", std::make_shared<http::HttpTransport>());
            devices_[i].client->setExchangeLimits({.timeoutSeconds = timeoutSeconds_, .maxAnswerBytes = 4 << 20});
            devices_[i].engine = RecordSyncEngine{
                .server = std::make_shared<IdentityRecordSyncServer>(*devices_[i].client),
                .now = [this] { return clock; },
                .sleep = [](double, std::stop_token) {},
                .build = "7",
            };
        }
    }

    std::filesystem::path stateFolder_;
    double timeoutSeconds_;
    std::unique_ptr<FakeServiceProcess> fake_;
    FakeAccountSession account_;
    std::vector<std::string> sessions_;
    std::array<Device, 2> devices_;
};

}  // namespace vevu::fixtures
