// A signed-in identity client against the suite's fake service, and the
// fake's hosted-MCP control calls.
#pragma once

#include <memory>
#include <string>

#include "model/JSONValue.hpp"
#include "support/IdentityClientFixture.hpp"

namespace vevu::fixtures {

class MCPServiceTest : public IdentityClientTest {
protected:
    void SetUp() override {
        IdentityClientTest::SetUp();
        account = fake().createAccount("anna@example.test");
        client = std::shared_ptr<IdentityClient>(makeClient(account.session));
    }

    // Queues AI writes on the fake exactly as given.
    void queueWrites(std::string_view writesJSON) const {
        (void)fake().control("POST", "/_fake/mcp/" + account.accountId + "/writes",
                             JSONValue::parse(R"({"writes":)" + std::string(writesJSON) + "}"));
    }

    // What the fake holds for the account: {"brains", "tokens", "writes"}.
    [[nodiscard]] JSONValue held() const { return fake().control("GET", "/_fake/mcp/" + account.accountId); }

    FakeAccountSession account;
    std::shared_ptr<IdentityClient> client;
};

}  // namespace vevu::fixtures
