// A model signed in to the fake identity and ingest services, with the real
// listener store on a file of the test's own, the ingest hand-off bound to
// it and the loopback interface bound on a free port. Requests go over real
// sockets from a thread of their own while the test's thread plays the main
// thread.
//
//     class MyTest : public fixtures::ListenedModelTest {};
//     TEST_F(MyTest, ...) {
//         ListenedDevice device = listenedDevice(/*unlocked=*/false);
//         const LocalReply reply = device.post("cap-1", "call Ada");
//         EXPECT_EQ(reply.status, 202);
//     }
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/services/listener/ListenerIngestHandOff.hpp"
#include "Vevu/services/listener/ListenerStore.hpp"
#include "Vevu/services/listener/LocalToolsListener.hpp"
#include "identity/VevuAccount.hpp"
#include "model/JSONObjectReader.hpp"
#include "model/JSONValue.hpp"
#include "model/JSONWriter.hpp"
#include "support/FakeClipboard.hpp"
#include "support/LoopbackClient.hpp"
#include "tests/Vevu/model/SyncedModelFixture.hpp"

namespace vevu::fixtures {

// One answer as a local tool reads it.
struct LocalReply {
    int status = 0;
    JSONValue json;

    [[nodiscard]] std::optional<std::string> field(const char* key) const {
        const JSONValue* value = json.find(key);
        if (!value || !value->stringValue()) return std::nullopt;
        return *value->stringValue();
    }
};

inline LocalReply readLocalReply(const std::string& bytes) {
    LocalReply reply;
    if (bytes.size() < 12) return reply;
    reply.status = std::stoi(bytes.substr(9, 3));
    const std::size_t body = bytes.find("\r\n\r\n");
    if (body != std::string::npos) reply.json = JSONValue::tryParse(bytes.substr(body + 4)).value_or(JSONValue());
    return reply;
}

struct ListenedDevice {
    std::unique_ptr<AppModelParts> parts = std::make_unique<AppModelParts>();
    std::unique_ptr<AppModel> model;
    ListenerStore* store = nullptr;
    FakeClipboard* clipboard = nullptr;
    std::shared_ptr<const http::HttpTransport> ingestTransport = std::make_shared<http::HttpTransport>();
    std::unique_ptr<LocalToolsListener> listener;  // last: it goes first

    ~ListenedDevice() {
        listener.reset();
        model.reset();
    }
    ListenedDevice() = default;
    ListenedDevice(ListenedDevice&&) = default;

    // Sends the bytes on a connection of their own and reads the answer,
    // running the model's turns meanwhile.
    [[nodiscard]] std::string exchange(std::string request) {
        const std::uint16_t port = listener->port();
        std::promise<std::string> answer;
        std::future<std::string> answered = answer.get_future();
        std::thread client([&answer, port, request = std::move(request), wake = parts->rt.main.port()] {
            LoopbackClient connection = LoopbackClient::connect(port);
            connection.send(request);
            answer.set_value(connection.readToClose(std::chrono::seconds(20)).bytes);
            wake([] {});  // the main thread's wait looks again
        });
        const bool done = parts->rt.main.runUntil(
            [&] { return answered.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
            std::chrono::seconds(30));
        client.join();
        EXPECT_TRUE(done) << "no answer in time";
        return answered.get();
    }

    [[nodiscard]] std::string request(const std::string& method, const std::string& path,
                                      std::optional<std::string> token, const std::string& body = "") const {
        std::string text = method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
        if (token) text += "Authorization: Bearer " + *token + "\r\n";
        if (!body.empty()) text += "Content-Type: application/json\r\n";
        text += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
        return text;
    }

    LocalReply post(const std::string& id, const std::string& text) {
        const JSONValue body(JSONObject{{"id", JSONValue(id)}, {"text", JSONValue(text)}});
        return readLocalReply(exchange(request("POST", "/capture", store->token(), toJSONText(body))));
    }
    LocalReply catalog() { return readLocalReply(exchange(request("GET", "/catalog", store->token()))); }

    // The entry of that id in the listener's queue, as it is in memory.
    [[nodiscard]] std::optional<LocalCapture> queued(const std::string& id) const {
        for (const LocalCapture& capture : store->captures()) {
            if (capture.id == id) return capture;
        }
        return std::nullopt;
    }
};

class ListenedModelTest : public SyncedModelTest {
protected:
    // The account's ingest token, issued by the fake.
    std::string issueIngestToken() {
        const JSONValue answer =
            fake().control("POST", "/_fake/ingest/" + account().accountId + "/token", JSONValue(JSONObject()));
        return JSONObjectReader(answer).required<std::string>("ingestToken");
    }

    // Signed in with an ingest token; unlocked with a fresh data key and the
    // account's vault pulled, or locked.
    [[nodiscard]] ListenedDevice listenedDevice(bool unlocked, LoopbackServerOptions options = portZero()) {
        ListenedDevice device;
        IdentityEndpoints endpoints = IdentityEndpoints::local();
        endpoints.origin = *url::Url::parse(fake().origin());
        endpoints.ingestOrigin = *url::Url::parse(fake().origin());
        AppServices services = device.parts->services(endpoints);
        auto store = std::make_unique<ListenerStore>(device.parts->data.path() / "listener.json");
        device.store = store.get();
        services.listenerQueue = std::move(store);
        auto handOff = std::make_unique<ListenerIngestHandOff>(device.ingestTransport);
        ListenerIngestHandOff& binding = *handOff;
        services.listenerHandOff = std::move(handOff);
        auto clipboard = std::make_unique<FakeClipboard>();
        device.clipboard = clipboard.get();
        services.clipboard = std::move(clipboard);
        device.model = std::make_unique<AppModel>(std::move(services));
        binding.bind(*device.model);

        AppModel& model = *device.model;
        const std::string session = fake().openSession(account().accountId);
        model.identity->setSessionToken(crypto::SecretString(session));
        model.signedIn.set(true);
        VevuAccount signedIn;
        signedIn.id = account().accountId;
        signedIn.email = account().email;
        signedIn.ingestToken = issueIngestToken();
        model.account.set(signedIn);
        if (unlocked) unlock(device);

        device.listener = std::make_unique<LocalToolsListener>(model, device.parts->rt.runtime, options);
        device.listener->start();
        device.parts->rt.drain();
        return device;
    }

    // A fresh data key and a first pull, as an unlock ends.
    static void unlock(ListenedDevice& device) {
        device.model->dek.set(crypto::SymmetricKey::random());
        const RecordSyncOutcome first = device.parts->rt.run(device.model->syncRecords(false));
        EXPECT_EQ(first.kind, RecordSyncOutcome::Kind::synced);
    }

    static LoopbackServerOptions portZero() {
        LoopbackServerOptions options;
        options.port = 0;
        return options;
    }

    // What the ingest service holds for the account: the client ids posted.
    [[nodiscard]] std::vector<std::string> handedOffIds() const {
        const JSONValue mailbox = fake().control("GET", "/_fake/ingest/" + account().accountId + "/mailbox");
        std::vector<std::string> ids;
        for (const JSONValue& item : *mailbox.find("items")->arrayValue()) {
            const JSONValue* messageId = item.find("messageId");
            if (messageId && messageId->stringValue()) ids.push_back(*messageId->stringValue());
        }
        return ids;
    }
};

}  // namespace vevu::fixtures
