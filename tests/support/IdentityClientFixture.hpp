// A fake service for the suite and identity clients pointed at it.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <variant>

#include "identity/IdentityClient.hpp"
#include "support/ErrorFixtures.hpp"
#include "support/FakeServiceFixture.hpp"

namespace vevu {

// Test messages show the case and the description.
inline void PrintTo(const IdentityClientError& error, std::ostream* out) {
    *out << "IdentityClientError(" << static_cast<int>(error.kind()) << ", \"" << error.what() << "\", "
         << error.retryAfter() << ", " << error.ids().size() << " ids)";
}

}  // namespace vevu

namespace vevu::fixtures {

inline constexpr const char* kUserAgent = "Vevu/0.1 (Linux; Debian GNU/Linux 12) VevuBuild/7";
inline constexpr const char* kDeviceName = "Anna’s MacBook";

class IdentityClientTest : public FakeServiceTest {
protected:
    // The local endpoints with the identity origin moved to this origin.
    static IdentityEndpoints endpointsAt(const std::string& origin) {
        IdentityEndpoints endpoints = IdentityEndpoints::local();
        endpoints.origin = *url::Url::parse(origin);
        return endpoints;
    }

    std::unique_ptr<IdentityClient> makeClient(std::optional<std::string> token = std::nullopt,
                                               std::optional<std::string> deviceName = std::string(kDeviceName)) {
        std::optional<crypto::SecretString> secret;
        if (token) secret.emplace(std::move(*token));
        auto client = std::make_unique<IdentityClient>(endpointsAt(fake().origin()), std::move(secret), kUserAgent,
                                                       std::move(deviceName), transport);
        // Tests that wait on the fake do so on purpose; none needs a minute.
        client->setExchangeLimits({.timeoutSeconds = 15, .maxAnswerBytes = 1024 * 1024});
        return client;
    }

    // Every request of the test is answered 200 "{}" (routes or not).
    static void answerEverything() { fake().addSwitch(FakeSwitchPlan("/").count(1000).status(200).body("{}")); }

    std::shared_ptr<const http::HttpTransport> transport = std::make_shared<http::HttpTransport>();
};

// The IdentityClientError that `call` throws; fails the test when it throws
// nothing or something else.
inline std::optional<IdentityClientError> identityErrorOf(const std::function<void()>& call) {
    return errorOf<IdentityClientError>(call);
}

// The kind of the transport's exchange error that `call` throws.
inline std::optional<http::HttpExchangeError::Kind> exchangeErrorOf(const std::function<void()>& call) {
    const auto error = errorOf<http::HttpExchangeError>(call);
    return error ? std::optional(error->kind()) : std::nullopt;
}

// A signed-in client of a fresh fake for each test, and for each case of a
// table that calls startAfresh.
class SignedInClientTest : public IdentityClientTest {
protected:
    void SetUp() override {
        IdentityClientTest::SetUp();
        startAfresh();
    }

    // A reset fake with a new account, and a client signed in to it.
    virtual void startAfresh() {
        fake().reset();
        account = fake().createAccount("anna@example.test");
        client = makeClient(account.session);
    }

    FakeAccountSession account;
    std::unique_ptr<IdentityClient> client;
};

// How a call ended: a value, the client's error, or a failed exchange.
template <class Value>
using CallOutcome = std::variant<Value, IdentityClientError, http::HttpExchangeError::Kind>;

template <class Value, class Call>
CallOutcome<Value> outcomeOf(Call&& call) {
    try {
        return call();
    } catch (const IdentityClientError& error) {
        return error;
    } catch (const http::HttpExchangeError& error) {
        return error.kind();
    }
}

}  // namespace vevu::fixtures
