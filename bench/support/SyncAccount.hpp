// A signed-in account of the local fake identity service, for the record
// sync benchmarks: its session, its own HTTP transport, an identity client
// over that transport and a record sync engine talking through the client.
// The bare passes of the benchmarks send their requests through the same
// transport, so both sides pay for the same connections.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "identity/IdentityClient.hpp"
#include "platform/crypto/SecretString.hpp"
#include "platform/http/HttpTransport.hpp"
#include "platform/url/Url.hpp"
#include "sync/IdentityRecordSyncServer.hpp"
#include "sync/RecordSyncEngine.hpp"
#include "tests/support/FakeServiceFixture.hpp"

namespace vevu::bench {

struct SyncAccount {
    // The largest answer either side takes: a page of the record log.
    static constexpr std::size_t maxAnswerBytes = 64 * 1024 * 1024;

    // A fresh account of the fake with the given address; a fixed clock of
    // the engine and a sleep that waits for real.
    SyncAccount(fixtures::FakeServiceProcess& fake, const std::string& email) : origin(fake.origin()) {
        const auto created = fake.createAccount(email);
        accountId = created.accountId;
        session = created.session;
        IdentityEndpoints endpoints = IdentityEndpoints::local();
        endpoints.origin = *url::Url::parse(origin);
        client = std::make_unique<IdentityClient>(endpoints, crypto::SecretString(session),
                                                  "Vevu/0.1 (Linux) VevuBuild/bench", std::nullopt, transport);
        client->setExchangeLimits({.timeoutSeconds = 60, .maxAnswerBytes = maxAnswerBytes});
        engine = RecordSyncEngine{
            .server = std::make_shared<IdentityRecordSyncServer>(*client),
            .now = [] { return 1.8e12; },
            .sleep = sleepUnlessStopped,
            .build = "bench",
        };
    }

    // A request of the service's API (a path from "/v1/..." on) carrying
    // the session, as the client sends it.
    [[nodiscard]] http::HttpRequest request(std::string method, const std::string& path) const {
        http::HttpRequest request;
        request.method = std::move(method);
        request.url = origin + path;
        request.headers = {{"Authorization", "Bearer " + session}, {"Content-Type", "application/json"}};
        request.maxAnswerBytes = maxAnswerBytes;
        return request;
    }

    std::string origin;
    std::string accountId;
    std::string session;
    std::shared_ptr<const http::HttpTransport> transport = std::make_shared<http::HttpTransport>();
    std::unique_ptr<IdentityClient> client;
    RecordSyncEngine engine;
};

}  // namespace vevu::bench
