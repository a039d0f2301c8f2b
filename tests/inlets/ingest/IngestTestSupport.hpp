// The fake service for the suite, an account with an ingest token on it, and
// ingest clients pointed at it.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "inlets/ingest/IngestClient.hpp"
#include "model/JSONObjectReader.hpp"
#include "support/ErrorFixtures.hpp"
#include "support/FakeServiceFixture.hpp"

namespace vevu {

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stay in the namespace of the
// error itself. With it a failed comparison shows the kind as a number and the message in quotes.
inline void PrintTo(const IngestClientError& error, std::ostream* out) {
    *out << "IngestClientError(" << static_cast<int>(error.kind()) << ", \"" << error.message() << "\")";
}

}  // namespace vevu

namespace vevu::fixtures::ingest {

inline constexpr const char* kUserAgent = "Vevu/0.1 (Linux; Debian GNU/Linux 12) VevuBuild/7";
inline constexpr const char* kDevice = "linux-0F1E2D3C-4B5A-4978-8695-A4B3C2D1E0F9";

class IngestTest : public FakeServiceTest {
protected:
    // The base SetUp goes first, because the account and the token come from calls to the fake.
    // Running SetUp again replaces both, so a client made earlier still carries the old token.
    void SetUp() override {
        FakeServiceTest::SetUp();
        account = fake().createAccount("anna@example.test");
        token = issueToken(account.accountId);
    }

    static std::string issueToken(const std::string& accountId) {
        const JSONValue answer =
            fake().control("POST", "/_fake/ingest/" + accountId + "/token", JSONValue(JSONObject()));
        return JSONObjectReader(answer).required<std::string>("ingestToken");
    }

    // Built anew on each call, so the result follows the current token and origin.
    IngestCredentials credentials() const { return {crypto::SecretString(token), fake().origin()}; }

    // A client of the account, claiming as `device`.
    std::unique_ptr<IngestClient> makeClient(std::optional<IngestCredentials> given,
                                             std::optional<std::string> device = std::string(kDevice),
                                             IngestExchangeOptions options = {.timeoutSeconds = 15}) const {
        // The clients of one test share the fixture's transport. Passing nullopt for `given` or
        // `device` makes a client without credentials or without a device.
        return std::make_unique<IngestClient>(std::move(given), transport, kUserAgent, std::move(device),
                                              std::move(options));
    }
    // An overload rather than a default argument, since a default argument cannot call the
    // non-static credentials().
    std::unique_ptr<IngestClient> makeClient() const { return makeClient(credentials()); }

    // Appends items to the account's mailbox exactly as given.
    void fillMailbox(JSONArray items) const {
        fake().control("POST", "/_fake/ingest/" + account.accountId + "/mailbox",
                       JSONValue(JSONObject{{"items", JSONValue(std::move(items))}}));
    }
    // What the account's mailbox holds: {"items", "claims"}.
    JSONValue mailboxState() const { return fake().control("GET", "/_fake/ingest/" + account.accountId + "/mailbox"); }
    // Each call asks the fake again, so items and claims read one after the other are two separate
    // snapshots.
    JSONArray mailboxItems() const { return JSONObjectReader(mailboxState()).required<JSONArray>("items"); }
    JSONObject claims() const { return JSONObjectReader(mailboxState()).required<JSONObject>("claims"); }
    JSONArray nudges() const {
        return JSONObjectReader(fake().control("GET", "/_fake/ingest/" + account.accountId + "/nudges"))
            .required<JSONArray>("nudges");
    }

    // Every request of the test is answered 200 with this body.
    static void answerEverything(const std::string& body = "{}") {
        // The count is a finite limit, set far above what a test is expected to send.
        fake().addSwitch(FakeSwitchPlan("/").count(1000).status(200).body(body));
    }

    FakeAccountSession account;
    std::string token;
    // Made with the fixture object, so it is ready before any SetUp, including a derived one that
    // builds a client.
    std::shared_ptr<const http::HttpTransport> transport = std::make_shared<http::HttpTransport>();
};

inline std::optional<IngestClientError> ingestErrorOf(const std::function<void()>& call) {
    return fixtures::errorOf<IngestClientError>(call);
}

}  // namespace vevu::fixtures::ingest
