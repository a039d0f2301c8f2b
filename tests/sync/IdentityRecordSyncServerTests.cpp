/*
 * Runs IdentityRecordSyncServer through its RecordSyncServer interface, on top of a real
 * IdentityClient that talks to a fake service. A test first sets up the fake with flags, planned
 * answers or stored blobs, then calls server() and checks both the returned value and the requests
 * the fake logged. The adapter is built from the fixture's client, so the two have to be renewed
 * together through startAfresh.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "identity/IdentityClient.hpp"
#include "model/JSONWriter.hpp"
#include "platform/url/Url.hpp"
#include "support/BlobFixtures.hpp"
#include "support/IdentityClientFixture.hpp"
#include "sync/IdentityRecordSyncServer.hpp"

namespace {

using vevu::CipherEnvelope;
using vevu::IdentityClient;
using vevu::IdentityClientError;
using vevu::JSONObject;
using vevu::JSONValue;
using vevu::RecordSyncServer;
using vevu::fixtures::blobSteps;
using vevu::fixtures::CallOutcome;
using vevu::fixtures::FakeSwitchPlan;
using vevu::fixtures::identityErrorOf;
using vevu::fixtures::outcomeOf;
using vevu::fixtures::sealedEnvelope;
using Page = IdentityClient::VaultRecordPage;
using Upload = IdentityClient::BlobUpload;
using Strings = std::vector<std::string>;

// The payload repeats the id, and the same builder makes both the record sent and the text
// expected in the request body.
JSONObject note(const std::string& id) {
    return JSONObject{{"collection", "notes"}, {"id", id}, {"payload", JSONValue(JSONObject{{"id", id}})}};
}

// The engine's view of the service: only the seam, answered by a client
// signed in to the fake.
class IdentityRecordSyncServerTest : public vevu::fixtures::SignedInClientTest {
protected:
    // The base goes first because the adapter is built from the client it leaves behind.
    void startAfresh() override {
        SignedInClientTest::startAfresh();
        adapter = std::make_unique<vevu::IdentityRecordSyncServer>(*client);
    }

    [[nodiscard]] RecordSyncServer& server() { return *adapter; }

    // "METHOD path?query" of each request the fake received, in order.
    [[nodiscard]] static Strings requestLines() {
        Strings lines;
        for (const auto& request : fake().requests()) {
            lines.push_back(request.method + " " + request.path + (request.query ? "?" + *request.query : ""));
        }
        return lines;
    }

    // As a member of the derived class it is destroyed before the base's members, so it goes
    // before the client it was built from.
    std::unique_ptr<vevu::IdentityRecordSyncServer> adapter;
};

TEST_F(IdentityRecordSyncServerTest, TheLogCallsReachTheServiceWithTheirArgumentsAsGiven) {
    // One record a page, so two notes need two fetches and the first page has to carry a cursor.
    fake().setFlag("records.pageSize", 1);
    // This id is the one expected as vaultAccountId in the write's body.
    client->setVaultOwner(account.accountId);

    EXPECT_EQ(server().putRecords(0, {note("n1"), note("n2")}, {}), (Page{.head = 2, .revision = 2}));
    // Asked from revision 1, the answer is the head, 2, and not the one record that lies after 1.
    EXPECT_EQ(server().vaultRecordHead(1, {}), 2);
    const Page first = server().fetchRecordPage(0, std::nullopt, {});
    ASSERT_TRUE(first.cursor);
    ASSERT_EQ(first.records->size(), 1u);
    EXPECT_EQ(first.records->front().id, "n1");
    const Page second = server().fetchRecordPage(0, first.cursor, {});
    ASSERT_EQ(second.records->size(), 1u);
    EXPECT_EQ(second.records->front().id, "n2");

    // Taken before the conflicting write, so it holds four requests: one write, one head read and
    // two pages.
    const auto requests = fake().requests();
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[0].method + " " + requests[0].path, "PUT /v1/sync/records");
    // Compared as text, so the order of the keys and of the records counts too.
    EXPECT_EQ(requests[0].body, R"({"baseRevision":0,"records":[)" + toJSONText(JSONValue(note("n1"))) + "," +
                                    toJSONText(JSONValue(note("n2"))) + R"(],"vaultAccountId":")" + account.accountId +
                                    "\"}");
    EXPECT_EQ(requests[1].query, "after=1");
    EXPECT_EQ(requests[2].query, "after=0");
    // The second page repeats after=0; only the cursor moves the reading on, and it must be
    // percent-encoded.
    EXPECT_EQ(requests[3].query, "after=0&cursor=" + vevu::url::percentEncoded(*first.cursor));

    // A write behind the log is an answer, not a failure.
    const Page conflict = server().putRecords(0, {note("n3")}, {});
    // The write names base 0 while the log stands at 2. Had n3 been added, the head would be 3.
    EXPECT_EQ(conflict.conflict, true);
    EXPECT_EQ(conflict.head, 2);

    // A vault kept only as a whole snapshot has no head.
    fake().setFlag("records.legacy", true);
    EXPECT_EQ(server().vaultRecordHead(0, {}), std::nullopt);
    EXPECT_EQ(server().fetchRecordPage(0, std::nullopt, {}), Page{.legacy = true});
    // Base 2 matches the log's head, so this answer comes from the legacy flag and not from a
    // conflict. Comparing whole pages also shows that no other field is set.
    EXPECT_EQ(server().putRecords(2, {note("n3")}, {}), Page{.legacy = true});
}

TEST_F(IdentityRecordSyncServerTest, ABlobGoesInlineOnlyWhenTheTicketWayGivesNothing) {
    using E = IdentityClientError;
    // The flags and switches prepare the fake, and the steps are the requests expected from one
    // putBlob, in order.
    struct Case {
        const char* name;
        JSONObject flags;
        std::vector<FakeSwitchPlan> switches;
        CallOutcome<Upload> expected;
        Strings steps;
    };
    // Holds the attachment id passed to putBlob below; if the two differ, the planned refusals no
    // longer match.
    const std::string ticket = "/v1/sync/blobs/att-1/upload";
    const std::vector<Case> cases = {
        {"the ticket way", {}, {}, Upload::stored, {"ticket", "storage PUT", "confirm"}},
        {"direct upload off", {{"blobs.directUploadOff", true}}, {}, Upload::stored, {"ticket", "inline PUT"}},
        {"storage full", {{"blobs.quotaBytes", 10}}, {}, Upload::storageFull, {"ticket"}},
        {"ticket refused: not tried inline",
         {},
         {FakeSwitchPlan(ticket).status(429).header("Retry-After", "2")},
         E::rateLimited(2, "Too many requests. Try again in a minute."),
         {"ticket"}},
        {"session ended at the ticket", {}, {FakeSwitchPlan(ticket).status(401)}, E::unauthorized(), {"ticket"}},
    };
    // Larger than the 10 bytes of quota in the "storage full" case, which therefore ends at the
    // ticket.
    const CipherEnvelope sealed = sealedEnvelope(64, 5);
    for (const Case& each : cases) {
        // Without a fresh start, the flags and switches of one case would shape the next, and its
        // steps would include earlier requests.
        startAfresh();
        for (const auto& [name, value] : each.flags) fake().setFlag(name, value);
        for (const FakeSwitchPlan& plan : each.switches) fake().addSwitch(plan);
        // outcomeOf turns a returned value or a thrown client error into one comparable value, so
        // a single column covers both.
        EXPECT_EQ(outcomeOf<Upload>([&] { return server().putBlob("att-1", "note-1", 1000.5, sealed, {}); }),
                  each.expected)
            << each.name;
        // Two cases end in stored, and only the steps tell the ticket way from the inline one.
        EXPECT_EQ(blobSteps(fake().requests()), each.steps) << each.name;
    }
}

TEST_F(IdentityRecordSyncServerTest, BlobsComeDownForTheVaultItself) {
    const CipherEnvelope held = sealedEnvelope(40, 9);
    fake().control("PUT", "/_fake/blobs/" + account.accountId + "/person-1",
                   JSONValue(JSONObject{{"envelope", held.toJSON()}}));

    // Only person-1 was put on the service; the missing person-2 is left out of the result and is
    // no error.
    const auto blobs = server().fetchBlobs({"person-1", "person-2"}, {{"person-1", 54}}, {});
    ASSERT_EQ(blobs.size(), 1u);
    EXPECT_EQ(blobs[0].attachmentId, "person-1");
    EXPECT_EQ(blobs[0].envelope, held);
    const auto requests = fake().requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests[0].query, "ids=person-1,person-2&delivery=url");  // no shared brain named

    // An ended session must surface as an error, since an empty list would read as blobs the
    // service lacks.
    fake().addSwitch(FakeSwitchPlan("/v1/sync/blobs").status(401));
    EXPECT_EQ(identityErrorOf([&] { (void)server().fetchBlobs({"person-1"}, {}, {}); }),
              IdentityClientError::unauthorized());
}

TEST_F(IdentityRecordSyncServerTest, FailuresComeBackAsTheClientsOwn) {
    using E = IdentityClientError;
    // Three refusals, one for each of the three calls below, which share this path.
    fake().addSwitch(FakeSwitchPlan("/v1/sync/records").count(3).status(429).header("Retry-After", "4"));
    const E limited = E::rateLimited(4, "Too many requests. Try again in a minute.");
    EXPECT_EQ(identityErrorOf([&] { (void)server().vaultRecordHead(0, {}); }), limited);
    EXPECT_EQ(identityErrorOf([&] { (void)server().fetchRecordPage(0, std::string("c"), {}); }), limited);
    EXPECT_EQ(identityErrorOf([&] { (void)server().putRecords(0, {note("n1")}, {}); }), limited);

    client->clearSession();
    // Empties the log so that the last check counts only calls made without a session.
    fake().clearRequests();
    EXPECT_EQ(identityErrorOf([&] { (void)server().vaultRecordHead(0, {}); }), E::unauthorized());
    EXPECT_EQ(identityErrorOf([&] { (void)server().putBlob("att-1", "note-1", 1.0, sealedEnvelope(8), {}); }),
              E::unauthorized());
    // Both calls failed before anything was sent, so the unauthorized error came from the client
    // itself.
    EXPECT_TRUE(fake().requests().empty());
}

}  // namespace
