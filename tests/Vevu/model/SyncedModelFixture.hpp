// A model signed in to the fake identity service over loopback, with an
// unlocked vault that the service holds as a record log, for the tests of
// the vault write pipeline and the record sync round.
//
//     class MyTest : public fixtures::SyncedModelTest {};
//     TEST_F(MyTest, ...) {
//         auto device = startDevice();                    // signed in, first round run
//         const auto id = device.write(addNote("note-1"));
//         EXPECT_EQ(serviceIds("notes"), "note-1");
//     }
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "Vevu/model/AppModel.hpp"
#include "identity/IdentityEndpoints.hpp"
#include "model/JSONValue.hpp"
#include "model/JSONWriter.hpp"
#include "platform/crypto/SecretString.hpp"
#include "platform/crypto/SymmetricKey.hpp"
#include "support/AppModelFixture.hpp"
#include "support/FakeKeyStore.hpp"
#include "support/FakeServiceFixture.hpp"
#include "support/RecordSyncFixtures.hpp"

namespace vevu::fixtures {

// The vault configuration a device of the account wrote: it reads as one,
// and nothing here opens its envelopes.
inline JSONValue syncedVaultConfig() {
    const JSONValue envelope = JSONValue::parse(recordsync::kEnvelope);
    return JSONValue(JSONObject{{"version", JSONValue(2)},
                                {"enabled", JSONValue(true)},
                                {"kdf", JSONValue("pbkdf2-sha256")},
                                {"iterations", JSONValue(1000)},
                                {"passphraseSalt", JSONValue("c2FsdHNhbHRzYWx0c2FsdA==")},
                                {"recoverySalt", JSONValue("cmVjb3ZlcnlyZWNvdmVyeQ==")},
                                {"passphraseWrap", envelope},
                                {"recoveryWrap", envelope},
                                {"verifier", envelope}});
}

// An edit that adds a note row (sealed-looking, never opened here) and
// gives the note's id.
inline AppModel::SnapshotEdit<std::string> addNote(std::string id, std::string_view extra = "") {
    return [id = std::move(id), extra = std::string(extra)](VaultSnapshot snapshot, const crypto::SymmetricKey&) {
        JSONValue document = snapshot.toJSON();
        JSONValue* notes = document.objectValue()->find("notes");
        notes->arrayValue()->push_back(JSONValue::parse(recordsync::noteRow(id, 1'700'000'000'000, extra)));
        return std::pair{VaultSnapshot::fromJSON(std::move(document)), id};
    };
}

// The ids of the snapshot's rows of a list, as the document writes them.
inline std::string rowIds(const VaultSnapshot& snapshot, std::string_view list) {
    const JSONValue document = snapshot.toJSON();
    const JSONValue* rows = document.find(list);
    return rows && rows->arrayValue() ? recordsync::idsOf(*rows->arrayValue()) : "";
}

// One device: the parts of a model and the model, signed in to the account.
struct SyncedDevice {
    std::unique_ptr<AppModelParts> parts = std::make_unique<AppModelParts>();
    std::unique_ptr<AppModel> model;

    SyncedDevice() = default;
    SyncedDevice(SyncedDevice&&) noexcept = default;
    SyncedDevice& operator=(SyncedDevice&&) noexcept = default;
    // The runtime ends before the model goes: a pull still at work on the
    // pool when a test ends uses the model's identity client.
    ~SyncedDevice() {
        if (parts) parts->rt.stop();
    }

    // The in-memory store, once every save the model handed over reached it.
    [[nodiscard]] MemoryVaultRecords& local() const { return AppModelParts::vaultRecords(*model); }
    [[nodiscard]] FakeKeyStore& keys() const { return dynamic_cast<FakeKeyStore&>(*model->keyStore); }

    // The edit through the write queue, as an action runs it.
    template <class T>
    std::optional<T> write(AppModel::SnapshotEdit<T> edit, AppModel::FailureHandler onFailure = nullptr) {
        return parts->rt.run(queueWrite(std::move(edit), std::move(onFailure)));
    }
    template <class T>
    async::Task<std::optional<T>> queueWrite(AppModel::SnapshotEdit<T> edit,
                                             AppModel::FailureHandler onFailure = nullptr) {
        AppModel* const m = model.get();
        std::function<async::Task<std::optional<T>>()> operation =
            [m, edit = std::move(edit), onFailure = std::move(onFailure)] { return m->writeVault<T>(onFailure, edit); };
        return m->serialVaultWrite(std::move(operation));
    }

    RecordSyncOutcome round(bool push) { return parts->rt.run(model->syncRecords(push)); }
};

class SyncedModelTest : public FakeServiceTest {
protected:
    void SetUp() override {
        FakeServiceTest::SetUp();
        account_ = fake().createAccount("ana@example.test");
    }

    [[nodiscard]] const FakeAccountSession& account() const { return account_; }

    // Writes the vault configuration into the account's log, as the device
    // that made the vault did.
    void seedVault() {
        const JSONValue record(JSONObject{
            {"collection", JSONValue("vault")}, {"id", JSONValue("vault")}, {"payload", syncedVaultConfig()}});
        (void)fake().control("POST", "/_fake/records/" + account_.accountId,
                             JSONValue(JSONObject{{"records", JSONValue(JSONArray{record})}}));
    }

    // Appends a note to the account's log as another device would.
    void noteFromAnotherDevice(const std::string& id) {
        const JSONValue record(JSONObject{{"collection", JSONValue("notes")},
                                          {"id", JSONValue(id)},
                                          {"payload", JSONValue::parse(recordsync::noteRow(id, 1'600'000'000'000))}});
        (void)fake().control("POST", "/_fake/records/" + account_.accountId,
                             JSONValue(JSONObject{{"records", JSONValue(JSONArray{record})}}));
    }

    // A model on a session of its own, signed in and holding a data key,
    // that has not synced yet.
    [[nodiscard]] SyncedDevice signedInDevice() {
        SyncedDevice device;
        IdentityEndpoints endpoints = IdentityEndpoints::local();
        endpoints.origin = *url::Url::parse(fake().origin());
        device.model = device.parts->makeModel(endpoints);
        const std::string session = fake().openSession(account_.accountId);
        device.model->identity->setSessionToken(crypto::SecretString(session));
        device.keys().hold(KeyStore::sessionAccount, session);
        device.model->signedIn.set(true);
        device.model->dek.set(crypto::SymmetricKey::random());
        return device;
    }

    // The same, after a first pull that took the account's vault.
    [[nodiscard]] SyncedDevice startDevice() {
        SyncedDevice device = signedInDevice();
        const RecordSyncOutcome first = device.round(false);
        EXPECT_EQ(first.kind, RecordSyncOutcome::Kind::synced);
        EXPECT_TRUE(device.model->vaultConfig->has_value());
        return device;
    }

    // The ids of the live records of a collection in the account's log,
    // sorted.
    [[nodiscard]] std::string serviceIds(std::string_view collection) const {
        const JSONValue vault = fake().control("GET", "/_fake/records/" + account_.accountId);
        std::set<std::string> ids;
        for (const JSONValue& entry : *vault.find("log")->find("records")->arrayValue()) {
            const JSONValue& record = *entry.find("record");
            if (*record.find("collection")->stringValue() != collection) continue;
            const std::string& id = *record.find("id")->stringValue();
            if (record.find("payload")) {
                ids.insert(id);
            } else {
                ids.erase(id);
            }
        }
        std::string text;
        for (const std::string& id : ids) text += (text.empty() ? "" : " ") + id;
        return text;
    }

    // The requests the fake received, as "METHOD path", after `after`.
    [[nodiscard]] std::vector<std::string> requestLines(std::uint64_t after = 0) const {
        std::vector<std::string> lines;
        for (const CapturedRequest& request : fake().requests(after))
            lines.push_back(request.method + " " + request.path);
        return lines;
    }
    [[nodiscard]] std::uint64_t lastRequest() const {
        const auto all = fake().requests();
        return all.empty() ? 0 : all.back().sequence;
    }

private:
    FakeAccountSession account_;
};

}  // namespace vevu::fixtures
