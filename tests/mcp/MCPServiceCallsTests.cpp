/*
 * Checks the calls that manage MCP brains, tokens, notice addresses and pending writes, by running
 * them through a real client against a fake server. Each test looks at both sides: the exact
 * request that was sent, and how the answer or failure was read. The fake remembers what it was
 * told within a test, so a later settings call shows what earlier calls changed. Planned switches
 * replace its own answers with a fixed status and body. Captured requests and leftover switches
 * must be cleared at the right moments, or they spill into the next check.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mcp/MCPServiceCalls.hpp"
#include "support/MCPServiceFixture.hpp"

namespace {

using vevu::IdentityClientError;
using vevu::JSONValue;
using vevu::fixtures::FakeSwitchPlan;
using vevu::fixtures::identityErrorOf;
using Ids = std::vector<std::string>;

class MCPServiceCallsTest : public vevu::fixtures::MCPServiceTest {
protected:
    // The method, path and body of the only request since the last look.
    [[nodiscard]] std::string lastRequest() {
        // Copied before clearing, so each look covers only what was sent since the last one. Any
        // count other than one returns a text such as "(2 requests)", which equals no expected
        // request, so a missing and a surplus request both fail the comparison.
        const auto captured = fake().requests();
        fake().clearRequests();
        if (captured.size() != 1) return "(" + std::to_string(captured.size()) + " requests)";
        // Checked here so that each test that looks at a request also proves the session was sent
        // with it.
        EXPECT_EQ(captured[0].header("Authorization"), "Bearer " + account.session);
        // A request without a body leaves the trailing space, which is why expected texts such as
        // "GET /v1/mcp/settings " end in one.
        return captured[0].method + " " + captured[0].path + " " + captured[0].body;
    }
};

TEST_F(MCPServiceCallsTest, BrainSettingsAreSentAndReadBack) {
    // Full text is asked for without publishing, and the request must carry includeBody as false.
    // The space and slash in the id are percent-encoded so that it stays a single path segment,
    // and the answer gives the id back in its plain form.
    const auto saved = vevu::setMCPBrain(*client, "b 1/x", "Work", false, true);
    EXPECT_EQ(lastRequest(),
              R"(PUT /v1/mcp/brains/b%201%2Fx {"publishShape":false,"includeBody":false,"name":"Work"})");
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->brainId, "b 1/x");
    EXPECT_FALSE(saved->includeBody);

    (void)vevu::setMCPBrain(*client, "brain-2_B", "Home", true, true);
    EXPECT_EQ(lastRequest(), R"(PUT /v1/mcp/brains/brain-2_B {"publishShape":true,"includeBody":true,"name":"Home"})");

    // The fake now holds both saved settings, in the order they were saved.
    const vevu::MCPSettings settings = vevu::mcpSettings(*client);
    EXPECT_EQ(lastRequest(), "GET /v1/mcp/settings ");
    ASSERT_EQ(settings.brains.size(), 2u);
    EXPECT_EQ(settings.brains[0], *saved);
    EXPECT_EQ(settings.brains[1].brainId, "brain-2_B");
    EXPECT_TRUE(settings.tokens.empty());
}

TEST_F(MCPServiceCallsTest, TokenCallsSendTheWriteListOnlyWhereItMeansSomething) {
    // A token that cannot write has no use for a list, so the ids given here must not reach the
    // request.
    const vevu::MCPNewToken reader = vevu::createMCPToken(*client, "Reader", false, Ids{"a"});
    EXPECT_EQ(lastRequest(), R"(POST /v1/mcp/tokens {"label":"Reader","write":false})");
    EXPECT_FALSE(reader.secret.empty());
    EXPECT_EQ(reader.canWrite, false);

    (void)vevu::createMCPToken(*client, "Every brain", true, std::nullopt);
    EXPECT_EQ(lastRequest(), R"(POST /v1/mcp/tokens {"label":"Every brain","write":true})");

    const vevu::MCPNewToken writer = vevu::createMCPToken(*client, "Some", true, Ids{"a", "b"});
    EXPECT_EQ(lastRequest(), R"(POST /v1/mcp/tokens {"label":"Some","write":true,"writeBrainIds":["a","b"]})");
    EXPECT_EQ(writer.writeBrainIds, (Ids{"a", "b"}));

    // This token already has the list a, b. Opening it to every brain must therefore send an
    // explicit null, whereas creating a token for every brain simply leaves the key out.
    const std::string path = "PATCH /v1/mcp/tokens/" + writer.id + " ";
    vevu::MCPToken changed = vevu::setMCPTokenWrite(*client, writer.id, true, std::nullopt);
    EXPECT_EQ(lastRequest(), path + R"({"write":true,"writeBrainIds":null})");
    EXPECT_EQ(changed.canWrite, true);
    EXPECT_EQ(changed.writeBrainIds, std::nullopt);

    changed = vevu::setMCPTokenWrite(*client, writer.id, true, Ids{"b"});
    EXPECT_EQ(lastRequest(), path + R"({"write":true,"writeBrainIds":["b"]})");
    EXPECT_EQ(changed.writeBrainIds, Ids{"b"});

    // Turning writing off sends the flag alone, even though a list was passed.
    changed = vevu::setMCPTokenWrite(*client, writer.id, false, Ids{"b"});
    EXPECT_EQ(lastRequest(), path + R"({"write":false})");
    EXPECT_EQ(changed.canWrite, false);

    // The list answers the tokens newest first, without their secrets.
    const auto tokens = vevu::mcpSettings(*client).tokens;
    // The tokens were created as Reader, Every brain, Some, so the writer is at index 0 and the
    // reader at index 2.
    ASSERT_EQ(tokens.size(), 3u);
    EXPECT_EQ(tokens[0].id, writer.id);
    EXPECT_EQ(tokens[2], reader.listed());
    // Drops the settings request just made; otherwise the next look would count two requests.
    fake().clearRequests();

    vevu::revokeMCPToken(*client, reader.id);
    EXPECT_EQ(lastRequest(), "DELETE /v1/mcp/tokens/" + reader.id + " ");
    EXPECT_EQ(vevu::mcpSettings(*client).tokens.size(), 2u);
}

TEST_F(MCPServiceCallsTest, NoticeAddressesAreTrimmedAndClearedWithNull) {
    const auto token = vevu::createMCPToken(*client, "Hooks", false, std::nullopt);
    // Drops the request that created the token, so the first look below sees only the saved
    // address.
    fake().clearRequests();
    const std::string path = "PUT /v1/mcp/tokens/" + token.id + "/webhook ";

    const vevu::MCPWebhook saved = vevu::saveMCPTokenWebhook(*client, token.id, "  https://hooks.example/in\n");
    EXPECT_EQ(lastRequest(), path + R"({"url":"https:\/\/hooks.example\/in"})");
    EXPECT_EQ(saved.url, "https://hooks.example/in");
    ASSERT_TRUE(saved.secret);
    // The secret answered on saving must also appear in the settings, where it can be read again
    // later.
    EXPECT_EQ(vevu::mcpSettings(*client).tokens[0].webhookSecret, saved.secret);
    fake().clearRequests();

    // An address of nothing but spaces is empty after trimming and clears the notice with the same
    // null request as passing no address.
    EXPECT_EQ(vevu::saveMCPTokenWebhook(*client, token.id, "   "), vevu::MCPWebhook{});
    EXPECT_EQ(lastRequest(), path + R"({"url":null})");
    EXPECT_EQ(vevu::saveMCPTokenWebhook(*client, token.id, std::nullopt), vevu::MCPWebhook{});
    EXPECT_EQ(lastRequest(), path + R"({"url":null})");
    EXPECT_EQ(vevu::mcpSettings(*client).tokens[0].webhookUrl, std::nullopt);
}

TEST_F(MCPServiceCallsTest, PendingWritesAreListedAndDiscarded) {
    // The second write has an unknown operation, no brain or time, and text for a body. It must
    // still be listed beside the first, with its body absent, instead of failing the whole list.
    queueWrites(R"([{"id":"w/1","op":"create","brainId":"b","createdAt":1000,"body":{"text":"Hello"}},
                    {"id":"w2","op":"mystery","body":"not an object"}])");
    const auto writes = vevu::mcpPendingWrites(*client);
    EXPECT_EQ(lastRequest(), "GET /v1/mcp/writes ");
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[0].detail(), "Hello");
    EXPECT_EQ(writes[1].action(), "Change");
    EXPECT_EQ(writes[1].body, std::nullopt);

    // The slash inside the id has to become %2F, or the path would gain a segment and name
    // something else.
    vevu::discardMCPWrite(*client, "w/1");
    EXPECT_EQ(lastRequest(), "DELETE /v1/mcp/writes/w%2F1 ");
    // Discarding the same write twice is not silently accepted: the server's message comes through
    // as the error.
    EXPECT_EQ(identityErrorOf([&] { vevu::discardMCPWrite(*client, "w/1"); }),
              IdentityClientError::server("Pending write not found."));
    EXPECT_EQ(vevu::mcpPendingWrites(*client).size(), 1u);
}

TEST_F(MCPServiceCallsTest, SparseAnswersTakeTheirDefaults) {
    // The count matches the five calls below, each of which must accept an empty object: lists
    // come back empty, optional values absent, and calls without a result simply return.
    fake().addSwitch(FakeSwitchPlan("/v1/mcp/").count(5).status(200).body("{}"));
    EXPECT_EQ(vevu::mcpSettings(*client), vevu::MCPSettings{});
    EXPECT_TRUE(vevu::mcpPendingWrites(*client).empty());
    EXPECT_EQ(vevu::saveMCPTokenWebhook(*client, "t", "https://x.example"), vevu::MCPWebhook{});
    EXPECT_NO_THROW(vevu::revokeMCPToken(*client, "t"));
    EXPECT_NO_THROW(vevu::discardMCPWrite(*client, "w"));

    // A successful status is enough here; "revoked" being false does not turn it into an error.
    fake().addSwitch(FakeSwitchPlan("/v1/mcp/tokens/t").status(200).body(R"({"revoked":false})"));
    EXPECT_NO_THROW(vevu::revokeMCPToken(*client, "t"));
}

TEST_F(MCPServiceCallsTest, UnreadableAnswersFailWithTheServerError) {
    const auto unreadable = IdentityClientError::unreadableAnswer();
    // An empty object was acceptable above, but empty text and HTML are not JSON at all. One
    // malformed entry fails its whole list, unlike a sparse pending write, because the required
    // brain fields or the write's id are missing. A created token needs its own fields, so
    // {"ok":true} is unreadable too.
    const std::vector<std::pair<std::string, std::string>> answers = {
        {"/v1/mcp/settings", ""},
        {"/v1/mcp/settings", R"({"brains":[{"brainId":"b"}]})"},
        {"/v1/mcp/writes", R"({"writes":[{"op":"create"}]})"},
        {"/v1/mcp/writes", "<html></html>"},
        {"/v1/mcp/tokens", R"({"ok":true})"},
        {"/v1/mcp/tokens/t", ""},
    };
    for (const auto& [path, body] : answers) {
        // Each plan is good for ten answers, so what is left of the previous one must go before
        // the next case.
        fake().clearSwitches();
        fake().addSwitch(FakeSwitchPlan(path).count(10).status(200).body(body));
        const auto failure = identityErrorOf([&] {
            // The path in the table picks the call, and exactly one of these conditions holds for
            // each case.
            if (path == "/v1/mcp/settings") (void)vevu::mcpSettings(*client);
            if (path == "/v1/mcp/writes") (void)vevu::mcpPendingWrites(*client);
            if (path == "/v1/mcp/tokens") (void)vevu::createMCPToken(*client, "x", false, std::nullopt);
            if (path == "/v1/mcp/tokens/t") vevu::revokeMCPToken(*client, "t");
        });
        EXPECT_EQ(failure, unreadable) << path << " " << body;
    }
    fake().clearSwitches();
    // Changing a token returns the token, so the empty object that satisfies a revocation is
    // unreadable here.
    fake().addSwitch(FakeSwitchPlan("/v1/mcp/tokens/t").status(200).body("{}"));
    EXPECT_EQ(identityErrorOf([&] { (void)vevu::setMCPTokenWrite(*client, "t", true, std::nullopt); }), unreadable);
}

TEST_F(MCPServiceCallsTest, BrainAnswersAreReadLeniently) {
    const auto brainAnswer = [&](int status, std::string body) {
        fake().clearSwitches();
        fake().addSwitch(FakeSwitchPlan("/v1/mcp/brains/").status(status).body(std::move(body)));
    };
    // Unlike the calls above, saving a brain does not throw on a successful answer it cannot read;
    // it returns nothing instead.
    brainAnswer(200, "not json");
    EXPECT_EQ(vevu::setMCPBrain(*client, "b", "B", true, false), std::nullopt);
    brainAnswer(200, R"({"brain":{"brainId":"b"},"error":"ignored, the brain does not read"})");
    EXPECT_EQ(vevu::setMCPBrain(*client, "b", "B", true, false), std::nullopt);
    brainAnswer(200, "{}");
    EXPECT_EQ(vevu::setMCPBrain(*client, "b", "B", true, false), std::nullopt);

    // The message in the body takes precedence over the status: this 409 becomes a server error
    // with that text, whereas a 409 with an empty object is reported as a conflict in the next
    // test.
    brainAnswer(409, R"({"error":"Ask the owner to allow MCP for this brain."})");
    EXPECT_EQ(identityErrorOf([&] { (void)vevu::setMCPBrain(*client, "b", "B", true, false); }),
              IdentityClientError::server("Ask the owner to allow MCP for this brain."));
    // The brain reads completely this time, and then the error beside it counts, even with status
    // 200. Two answers earlier the same kind of message was ignored because the brain did not
    // read.
    brainAnswer(200, R"({"brain":{"brainId":"b","name":"B","publishShape":true,"includeBody":false,"updatedAt":1},)"
                     R"("error":"Refused anyway."})");
    EXPECT_EQ(identityErrorOf([&] { (void)vevu::setMCPBrain(*client, "b", "B", true, false); }),
              IdentityClientError::server("Refused anyway."));

    // The fake's own refusal, without a refusal code.
    fake().clearSwitches();
    fake().setFlag("mcp.brainRefusal", "Publish shared brains on the web.");
    EXPECT_EQ(identityErrorOf([&] { (void)vevu::setMCPBrain(*client, "b", "B", true, true); }),
              IdentityClientError::server("Publish shared brains on the web."));
    // The refused setting must not have been stored.
    EXPECT_EQ(vevu::mcpSettings(*client).brains.size(), 0u);
}

TEST_F(MCPServiceCallsTest, ServiceFailuresPassThrough) {
    // Without a message in the body the status decides: 409 gives a conflict and 401 unauthorized,
    // while the 500 below brings its own text.
    fake().addSwitch(FakeSwitchPlan("/v1/mcp/tokens").method("POST").status(409).body("{}"));
    EXPECT_EQ(identityErrorOf([&] { (void)vevu::createMCPToken(*client, "x", false, std::nullopt); }),
              IdentityClientError::conflict());
    fake().addSwitch(FakeSwitchPlan("/v1/mcp/settings").status(401).body("{}"));
    EXPECT_EQ(identityErrorOf([&] { (void)vevu::mcpSettings(*client); }), IdentityClientError::unauthorized());
    fake().addSwitch(FakeSwitchPlan("/v1/mcp/writes").status(500).body(R"({"error":"Try later."})"));
    EXPECT_EQ(identityErrorOf([&] { (void)vevu::mcpPendingWrites(*client); }),
              IdentityClientError::server("Try later."));

    // Without a session nothing is sent.
    fake().clearRequests();
    client->clearSession();
    EXPECT_EQ(identityErrorOf([&] { (void)vevu::mcpSettings(*client); }), IdentityClientError::unauthorized());
    EXPECT_EQ(identityErrorOf([&] { vevu::discardMCPWrite(*client, "w"); }), IdentityClientError::unauthorized());
    EXPECT_TRUE(fake().requests().empty());
}

}  // namespace
