// The account screens' tests: a model of this computer over the fake
// identity service (signed out, or signed in to the suite's account), its
// turns run by the test, and the helpers the screens' tests share.
#pragma once

#include <QCoreApplication>
#include <QEvent>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Vevu/model/AppModel.hpp"
#include "identity/AuthLink.hpp"
#include "identity/VevuAccount.hpp"
#include "model/JSONValue.hpp"
#include "tests/Vevu/model/SyncedModelFixture.hpp"

namespace vevu::fixtures {

class AccountScreenTest : public SyncedModelTest {
protected:
    [[nodiscard]] IdentityEndpoints fakeEndpoints() const {
        IdentityEndpoints endpoints = IdentityEndpoints::local();
        endpoints.origin = *url::Url::parse(fake().origin());
        return endpoints;
    }

    // Signed out, holding nothing.
    void startSignedOut() { device.model = device.parts->makeModel(fakeEndpoints()); }

    // Signed in to the suite's account, which has no vault yet, with the
    // lookup for one settled.
    void startSignedIn() {
        device = signedInDevice();
        device.model->dek.set(std::nullopt);
        device.model->account.set(VevuAccount::fromJSON(account().account));
        device.model->vaultLookupSettled.set(true);
    }

    [[nodiscard]] AppModel& model() const { return *device.model; }

    // Runs the model's turns, waiting for the service, until `done` holds;
    // false after 20 seconds.
    bool runUntil(const std::function<bool()>& done) {
        return device.parts->rt.main.runUntil(done, std::chrono::seconds(20));
    }
    void drain() { device.parts->rt.drain(); }

    // Runs until the fake has received "METHOD path".
    bool runUntilRequest(const std::string& line) {
        return runUntil([&] {
            for (const std::string& seen : requestLines())
                if (seen == line) return true;
            return false;
        });
    }

    // The token of the last sign-in link the fake mailed.
    [[nodiscard]] std::string lastLinkToken() const {
        const JSONValue outbox = fake().control("GET", "/_fake/outbox");
        const JSONArray& messages = *outbox.find("messages")->arrayValue();
        if (messages.empty()) return "";
        return AuthLink::token(*messages.back().find("link")->stringValue()).value_or("");
    }

    // Widgets closed with deleteLater go now.
    static void deleteClosedWidgets() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    SyncedDevice device;
};

}  // namespace vevu::fixtures
