// Models signed in to the fake service on loopback, as identity and ingest
// service both, with an unlocked vault and the account's ingest token: for
// the tests of the cloud refresh cycle and the mailbox.
//
//     class MyTest : public fixtures::IngestModelTest {};
//     TEST_F(MyTest, ...) {
//         fillMailbox({mailItem("mail-1", "call the bank")});
//         auto device = ingestDevice();
//         device.parts->rt.run(device.model->pullMailbox(true));
//     }
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "Vevu/model/AppModel.hpp"
#include "identity/IdentityEndpoints.hpp"
#include "identity/VevuAccount.hpp"
#include "model/JSONObjectReader.hpp"
#include "model/JSONValue.hpp"
#include "platform/crypto/SecretString.hpp"
#include "platform/crypto/SymmetricKey.hpp"
#include "tests/Vevu/model/SyncedModelFixture.hpp"

namespace vevu::fixtures {

// A mailbox item as the ingest service keeps it.
inline JSONValue mailItem(std::string id, std::string text, std::string_view messageId = "") {
    JSONObject item{{"id", JSONValue(std::move(id))},
                    {"text", JSONValue(std::move(text))},
                    {"channel", JSONValue("email")},
                    {"receivedAt", JSONValue(1'700'000'000'000.0)}};
    if (!messageId.empty()) item.append("messageId", JSONValue(std::string(messageId)));
    return JSONValue(std::move(item));
}

class IngestModelTest : public SyncedModelTest {
protected:
    void SetUp() override {
        SyncedModelTest::SetUp();
        seedVault();
        ingestToken_ = issueIngestToken();
    }

    // A new ingest token for the account; the one before stops working.
    std::string issueIngestToken() const {
        const JSONValue answer =
            fake().control("POST", "/_fake/ingest/" + account().accountId + "/token", JSONValue(JSONObject()));
        return JSONObjectReader(answer).required<std::string>("ingestToken");
    }
    [[nodiscard]] const std::string& ingestToken() const { return ingestToken_; }

    // The endpoints of the fake: identity and ingest on one origin.
    [[nodiscard]] IdentityEndpoints fakeEndpoints() const {
        IdentityEndpoints endpoints = IdentityEndpoints::local();
        endpoints.origin = *url::Url::parse(fake().origin());
        endpoints.ingestOrigin = endpoints.origin;
        return endpoints;
    }

    // A model of `device`'s parts on a session of its own, signed in with
    // the account and its ingest token, unlocked, launched, and past a
    // first pull.
    void startModel(SyncedDevice& device) const {
        device.model = device.parts->makeModel(fakeEndpoints());
        AppModel& model = *device.model;
        const std::string session = fake().openSession(account().accountId);
        model.identity->setSessionToken(crypto::SecretString(session));
        device.keys().hold(KeyStore::sessionAccount, session);
        VevuAccount held = VevuAccount::fromJSON(account().account);
        held.ingestToken = ingestToken_;
        model.account.set(held);
        model.signedIn.set(true);
        model.dek.set(crypto::SymmetricKey::random());
        model.bootstrapped.set(true);
        EXPECT_EQ(device.round(false).kind, RecordSyncOutcome::Kind::synced);
    }
    [[nodiscard]] SyncedDevice ingestDevice() const {
        SyncedDevice device;
        startModel(device);
        return device;
    }

    void fillMailbox(JSONArray items) const {
        fake().control("POST", "/_fake/ingest/" + account().accountId + "/mailbox",
                       JSONValue(JSONObject{{"items", JSONValue(std::move(items))}}));
    }
    // The ids of the items waiting, in order, blank-separated.
    [[nodiscard]] std::string waitingIds() const {
        const JSONValue state = fake().control("GET", "/_fake/ingest/" + account().accountId + "/mailbox");
        std::string ids;
        for (const JSONValue& item : JSONObjectReader(state).required<JSONArray>("items")) {
            ids += (ids.empty() ? "" : " ") + JSONObjectReader(item).required<std::string>("id");
        }
        return ids;
    }
    // How many requests "METHOD path" the fake received after `after`.
    [[nodiscard]] std::size_t requestsTo(std::string_view line, std::uint64_t after = 0) const {
        std::size_t count = 0;
        for (const std::string& each : requestLines(after))
            if (each == line) ++count;
        return count;
    }

    // How many notes of the model's snapshot carry the ingest id.
    [[nodiscard]] static std::size_t notesFiledAs(const AppModel& model, const std::string& ingestId) {
        std::size_t count = 0;
        for (const StoredNote& note : model.remoteSnapshot->notes)
            if (note.externalId == ingestId) ++count;
        return count;
    }

private:
    std::string ingestToken_;
};

}  // namespace vevu::fixtures
