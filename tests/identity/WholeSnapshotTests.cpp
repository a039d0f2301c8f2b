/*
 * Drives a signed-in client's fetchSnapshot and putSnapshot against a fake server and checks the
 * result, the error and the requests that were sent. A test first places snapshots and blobs in
 * the fake through its /_fake control paths, or sets a prepared answer with addSwitch, and then
 * calls the client. Control calls do not show up in the recorded requests, so exact request counts
 * speak for the client alone. A fetch reads the snapshot first and then the blobs its rows lack,
 * so errors are tried at both steps. Writes are checked for the revision they end up with, the
 * exact body and the way they are refused.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "identity/IdentityClient.hpp"
#include "model/JSONObjectReader.hpp"
#include "model/JSONWriter.hpp"
#include "model/SnapshotTestSupport.hpp"
#include "support/BlobFixtures.hpp"
#include "support/IdentityClientFixture.hpp"

namespace {

using vevu::CipherEnvelope;
using vevu::IdentityClientError;
using vevu::JSONObject;
using vevu::JSONValue;
using vevu::VaultSnapshot;
using vevu::fixtures::blobSteps;
using vevu::fixtures::CallOutcome;
using vevu::fixtures::FakeSwitchPlan;
using vevu::fixtures::identityErrorOf;
using vevu::fixtures::outcomeOf;
using vevu::fixtures::sealedEnvelope;
using vevu::fixtures::snapshots::attachmentRow;
using vevu::fixtures::snapshots::kSnapshotEnvelope;
using vevu::fixtures::snapshots::kVault;
using Ids = std::vector<std::string>;
using IdSet = std::unordered_set<std::string>;
using Steps = std::vector<std::string>;
using Revision = std::optional<std::int64_t>;

// A vault configuration that is not kVault: another vault of the account,
// with salts and a verifier of its own.
const std::string kOtherVault = [] {
    std::string text = kVault;
    // The count is the length of the text taken out, 8 characters here and 4 below, so the JSON
    // around it stays whole. If kVault stopped holding the text, find would return npos and
    // replace would throw std::out_of_range during static initialisation.
    text.replace(text.find("c2FsdA=="), 8, "b3RoZXI=");
    text.replace(text.find("dg=="), 4, "dzI=");
    return text;
}();

// kVault under a new passphrase: a salt and a wrap of its own, the same
// verifier.
const std::string kRewrappedVault = [] {
    std::string text = kVault;
    // The new text is longer than the 8 characters it replaces, and replace shifts the tail along.
    // The "dg==" that kOtherVault changes is left alone here, and the refusal table relies on
    // that: this vault may be written over kVault without force, kOtherVault may not.
    text.replace(text.find("c2FsdA=="), 8, "bmV3c2FsdA==");
    text.replace(text.find("cA=="), 4, "cDI=");
    return text;
}();

// A snapshot document with the vault configuration and these attachment rows.
std::string document(std::int64_t revision, const Ids& rows, const std::string& vault = kVault) {
    // Rows and vault are spliced in as raw text, so callers must pass complete JSON objects. No
    // rows gives an empty attachments array, not a missing one.
    std::string text =
        R"({"revision":)" + std::to_string(revision) + R"(,"updatedAt":1000,"vault":)" + vault + R"(,"attachments":[)";
    for (std::size_t i = 0; i < rows.size(); ++i) text += (i ? "," : "") + rows[i];
    return text + R"(],"settings":{}})";
}

// The extra member is raw text with its own leading comma, because it continues a row that already
// has members.
std::string sealedRow(const std::string& id) { return attachmentRow(id, R"(,"data":)" + kSnapshotEnvelope); }

// The sealed data an attachment row holds; nothing when it holds none.
std::optional<CipherEnvelope> dataOf(const VaultSnapshot& snapshot, const std::string& id) {
    // value_or returns a vector by value, which the range-for keeps alive for the loop. A snapshot
    // without an attachment list is searched as an empty one and ends in the failure below.
    for (const auto& row : snapshot.attachments.value_or(std::vector<vevu::StoredAttachment>())) {
        // The first row with the id decides, and an empty data text counts as holding none.
        if (row.id == id) return row.data.data.empty() ? std::nullopt : std::optional(row.data);
    }
    // Marks the test as failed without leaving the function, since a fatal ASSERT only compiles
    // where the return type is void. It tells a missing row from a row without data, as both
    // return nullopt.
    ADD_FAILURE() << "no row " << id;
    return std::nullopt;
}

// Gives the tests direct access to what the fake holds for the account, past the client, so that a
// test can set up or inspect server state without using the calls it is checking.
class WholeSnapshotTest : public vevu::fixtures::SignedInClientTest {
protected:
    // Stores the text with the revision it names: a document of revision 4 is fetched as 4,
    // whereas putSnapshot would raise it.
    void storeSnapshot(const std::string& text) {
        fake().control("PUT", "/_fake/records/" + account.accountId + "/snapshot", JSONValue::parse(text));
    }

    // The snapshot the fake holds for the account.
    [[nodiscard]] JSONValue storedSnapshot() const {
        const JSONValue held = fake().control("GET", "/_fake/records/" + account.accountId);
        return vevu::JSONObjectReader(held).required<JSONValue>("snapshot");
    }

    // Returns the envelope so that a test can compare it with the row it should land in. Blobs
    // within one test get different seeds to keep them apart.
    CipherEnvelope seedBlob(const std::string& id, std::uint8_t seed) {
        const CipherEnvelope envelope = sealedEnvelope(40, seed);
        fake().control("PUT", "/_fake/blobs/" + account.accountId + "/" + id,
                       JSONValue(JSONObject{{"envelope", envelope.toJSON()}}));
        return envelope;
    }

    // onDevice names the attachments whose blobs need no fetching; it matters only when files is
    // true.
    [[nodiscard]] std::optional<VaultSnapshot> fetch(const IdSet& onDevice, bool files) {
        return client->fetchSnapshot(onDevice, files);
    }
};

TEST_F(WholeSnapshotTest, WithoutFilesTheRowsComeWithoutTheirDataAndNoBlobIsAsked) {
    storeSnapshot(document(4, {sealedRow("att-1"), attachmentRow("att-2")}));
    const auto snapshot = fetch({"att-2"}, false);
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->revision, 4);
    // Both rows lack data: att-1 was stored with its data but came back without it, and the device
    // set has no say in this list, so att-2 is named too.
    EXPECT_EQ(snapshot->attachmentIdsNeedingBlobs(), (Ids{"att-1", "att-2"}));

    const auto requests = fake().requests();
    // Fatal, because the lines below index the first request.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].path, "/v1/sync");
    EXPECT_EQ(requests[0].query, "blobs=0");
    EXPECT_EQ(requests[0].header("Authorization"), "Bearer " + account.session);
}

TEST_F(WholeSnapshotTest, WithFilesOnlyTheBlobsNotOnTheDeviceAreFetchedIntoTheirRows) {
    // att-1 has two rows, one stored with data and one without, to show what a repeated id does to
    // the blob request.
    storeSnapshot(
        document(4, {sealedRow("att-1"), attachmentRow("att-2"), attachmentRow("att-3"), attachmentRow("att-1")}));
    const CipherEnvelope first = seedBlob("att-1", 1);
    seedBlob("att-2", 2);
    const CipherEnvelope third = seedBlob("att-3", 3);

    const auto snapshot = fetch({"att-2"}, true);
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(dataOf(*snapshot, "att-1"), first);
    // The fake does hold a blob for att-2, so an empty row shows that the client left it out
    // because it is on the device.
    EXPECT_EQ(dataOf(*snapshot, "att-2"), std::nullopt);
    EXPECT_EQ(dataOf(*snapshot, "att-3"), third);
    const auto requests = fake().requests();
    // One request obtains the links for all wanted ids, then each blob is read from storage on its
    // own: two ids, two storage reads.
    EXPECT_EQ(blobSteps(requests), (Steps{"GET /v1/sync", "linked ids", "storage GET", "storage GET"}));
    // Four rows come down to two ids: the repeated att-1 is asked for once and att-2 is skipped.
    EXPECT_EQ(requests[1].query, "ids=att-1,att-3&delivery=url");

    // Everything on the device already: no blob is asked for, the rows stay
    // as they came.
    fake().clearRequests();
    const auto kept = fetch({"att-1", "att-2", "att-3"}, true);
    ASSERT_TRUE(kept);
    // Three ids for four rows, in the order first met, since the list names att-1 once.
    EXPECT_EQ(kept->attachmentIdsNeedingBlobs(), (Ids{"att-1", "att-2", "att-3"}));
    EXPECT_EQ(blobSteps(fake().requests()), Steps{"GET /v1/sync"});
}

TEST_F(WholeSnapshotTest, RowsThatHoldTheirDataNeedNoBlobRequest) {
    // A prepared answer is needed here, because the fake leaves the data out of the rows when the
    // client asks with blobs=0. Two ids and an empty device set would otherwise lead to a blob
    // request.
    fake().addSwitch(FakeSwitchPlan("/v1/sync")
                         .method("GET")
                         .status(200)
                         .body(R"({"snapshot":)" + document(2, {sealedRow("att-1"), sealedRow("att-2")}) + "}"));
    const auto snapshot = fetch({}, true);
    ASSERT_TRUE(snapshot);
    EXPECT_TRUE(dataOf(*snapshot, "att-1"));
    EXPECT_TRUE(dataOf(*snapshot, "att-2"));
    EXPECT_EQ(fake().requests().size(), 1u);
}

TEST_F(WholeSnapshotTest, ABlobFetchThatBringsSomeGivesTheSnapshotAndOneThatFailsFailsTheCall) {
    // Only att-1 gets a blob, so the fetch brings one of the two wanted.
    storeSnapshot(document(4, {attachmentRow("att-1"), attachmentRow("att-2")}));
    const CipherEnvelope first = seedBlob("att-1", 1);
    const auto some = fetch({}, true);
    ASSERT_TRUE(some);
    EXPECT_EQ(dataOf(*some, "att-1"), first);
    // A blob the server does not have leaves its row empty and does not fail the call.
    EXPECT_EQ(dataOf(*some, "att-2"), std::nullopt);

    // The snapshot was read, but the session ended during the blob fetch.
    fake().addSwitch(FakeSwitchPlan("/v1/sync/blobs").status(401));
    // The call throws instead of handing back the snapshot with empty rows, so a caller cannot
    // take an ended session for missing blobs.
    EXPECT_EQ(identityErrorOf([&] { (void)fetch({}, true); }), IdentityClientError::unauthorized());

    // No blob came back at all: the first failure.
    fake().addSwitch(FakeSwitchPlan("/v1/sync/blobs").count(10).status(500).body(R"({"error":"Blob store down."})"));
    EXPECT_EQ(identityErrorOf([&] { (void)fetch({}, true); }), IdentityClientError::server("Blob store down."));
    fake().clearSwitches();
    // With the leftover blob failures cleared, a fetch without files still gives the snapshot, so
    // the failures above came from the blob step.
    EXPECT_TRUE(fetch({}, false));
}

TEST_F(WholeSnapshotTest, TheAnswerGivesASnapshotNothingOrItsErrorText) {
    using E = IdentityClientError;
    const std::string valid = document(7, {});
    // A snapshot object wins over an error text beside it. Without one, an error that is a string
    // becomes a server error, and anything else, such as a number, an array or an empty object,
    // means no snapshot. The last row repeats the session token in its error text, which must come
    // out masked.
    const std::vector<std::pair<std::string, CallOutcome<Revision>>> answers = {
        {"{}", Revision()},
        {R"({"snapshot":null})", Revision()},
        {R"({"snapshot":null,"error":"No vault here."})", E::server("No vault here.")},
        {R"({"error":"No vault here."})", E::server("No vault here.")},
        {R"({"snapshot":5,"error":"Odd."})", E::server("Odd.")},
        {R"({"snapshot":5})", Revision()},
        {R"({"snapshot":[]})", Revision()},
        {R"({"snapshot":)" + valid + R"(,"error":"Ignored."})", Revision(7)},
        {R"({"snapshot":)" + valid + "}", Revision(7)},
        {R"({"snapshot":null,"error":5})", Revision()},
        {"[]", Revision()},
        {R"({"snapshot":null,"error":"Session )" + account.session + R"( is odd."})", E::server("Session ••• is odd.")},
    };
    for (const auto& [body, expected] : answers) {
        fake().addSwitch(FakeSwitchPlan("/v1/sync").method("GET").status(200).body(body));
        // outcomeOf turns a returned value or a thrown client error into one comparable outcome,
        // so a single table can expect either. A fetch that returns nothing becomes an empty
        // Revision.
        EXPECT_EQ(outcomeOf<Revision>([&]() -> Revision {
                      const auto snapshot = fetch({}, true);
                      return snapshot ? Revision(snapshot->revision) : std::nullopt;
                  }),
                  expected)
            << body;
    }

    // A success that is not JSON at all is the reader's own failure.
    fake().addSwitch(FakeSwitchPlan("/v1/sync").method("GET").status(200).body("<html>"));
    // putSnapshot treats such a body differently: the refusal table expects unreadableAnswer for
    // it.
    EXPECT_THROW((void)fetch({}, true), vevu::JSONParseError);

    // Here the status decides. The wait of 8 comes from the Retry-After header, and the error text
    // of the body is used for the 500.
    const std::vector<std::pair<FakeSwitchPlan, E>> failures = {
        {FakeSwitchPlan("/v1/sync").status(401), E::unauthorized()},
        {FakeSwitchPlan("/v1/sync").status(429).header("Retry-After", "8"),
         E::rateLimited(8, "Too many requests. Try again in a minute.")},
        {FakeSwitchPlan("/v1/sync").status(409), E::conflict()},
        {FakeSwitchPlan("/v1/sync").status(500).body(R"({"error":"Down."})"), E::server("Down.")},
    };
    for (const auto& [plan, expected] : failures) {
        fake().addSwitch(plan);
        EXPECT_EQ(identityErrorOf([&] { (void)fetch({}, true); }), expected);
    }
}

TEST_F(WholeSnapshotTest, ASnapshotGoesUpWithWholeMillisecondsAndTheStoredOneComesBack) {
    VaultSnapshot snapshot = vevu::fixtures::snapshots::decode(document(2, {sealedRow("att-1")}));
    // A fraction above one half tells cutting off from rounding: 123.9 must go out as 123, not
    // 124.
    snapshot.updatedAt = 123.9;

    // The stored revision is one above the written one, 2 to 3.
    const VaultSnapshot stored = client->putSnapshot(snapshot, false);
    EXPECT_EQ(stored.revision, 3);
    EXPECT_EQ(stored.updatedAt, 123);
    EXPECT_TRUE(dataOf(stored, "att-1"));
    // From here on requests name the owner, which is why only the second body below has
    // vaultAccountId.
    client->setVaultOwner(account.accountId);
    // The same snapshot still says revision 2 and is now behind the stored 3, so it needs force.
    // The result is counted from the stored revision, 3 to 4.
    EXPECT_EQ(client->putSnapshot(snapshot, true).revision, 4);

    const auto requests = fake().requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].method + " " + requests[0].path, "PUT /v1/sync");
    const std::string sent = snapshot.integerMilliseconds().toJSONText();
    // The expected body is built with integerMilliseconds itself, so this separate look at the
    // text is what pins the number.
    EXPECT_NE(sent.find(R"("updatedAt":123,)"), std::string::npos);
    EXPECT_EQ(requests[0].body, R"({"snapshot":)" + sent + R"(,"force":false})");
    EXPECT_EQ(requests[1].body,
              R"({"snapshot":)" + sent + R"(,"force":true,"vaultAccountId":")" + account.accountId + "\"}");
    EXPECT_EQ(vevu::JSONObjectReader(storedSnapshot()).required<double>("revision"), 4);

    // An answer without a snapshot gives back the one passed in, as it was.
    fake().addSwitch(FakeSwitchPlan("/v1/sync").method("PUT").status(200).body("{}"));
    // The whole snapshot is compared, so updatedAt must still be 123.9 and not the shortened value
    // that was sent.
    EXPECT_EQ(client->putSnapshot(snapshot, false), snapshot);

    // A snapshot that cannot be written sends nothing.
    fake().clearRequests();
    // JSON has no form for NaN, so encoding throws before a request is made.
    snapshot.updatedAt = std::nan("");
    EXPECT_THROW((void)client->putSnapshot(snapshot, false), vevu::JSONEncodeError);
    EXPECT_TRUE(fake().requests().empty());
}

TEST_F(WholeSnapshotTest, AVaultKeptOnlyWholeHasNoLogButIsWrittenAndReadWhole) {
    fake().setFlag("records.legacy", true);
    EXPECT_EQ(client->vaultRecordHead(0), std::nullopt);

    const VaultSnapshot written = vevu::fixtures::snapshots::decode(document(2, {sealedRow("att-1")}));
    EXPECT_EQ(client->putSnapshot(written, false).revision, 3);
    // Seeded after the write, with an envelope of its own, so the match below shows that the data
    // came from the blob fetch.
    const CipherEnvelope held = seedBlob("att-1", 4);
    const auto read = fetch({}, true);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->revision, 3);
    EXPECT_EQ(dataOf(*read, "att-1"), held);
    // Asked again because the whole write in between must not bring a log into being.
    EXPECT_EQ(client->vaultRecordHead(0), std::nullopt);
}

TEST_F(WholeSnapshotTest, RefusedSnapshotWritesFailWithTheirOwnErrors) {
    using E = IdentityClientError;
    // One write against a stored revision of 6. Without an answer the fake judges the write
    // itself; with one, the prepared reply stands in. Some rows expect a Revision, because they
    // mark where refusal ends.
    struct Refusal {
        const char* name;
        std::string written;
        bool force;
        std::optional<std::string> owner;
        std::optional<FakeSwitchPlan> answer;
        CallOutcome<Revision> expected;
    };
    // Each row copies this plan before adding a status or body, so the rows share the path and
    // method but not their answers.
    const FakeSwitchPlan put = FakeSwitchPlan("/v1/sync").method("PUT");
    // An accepted write gets one more than the higher of the stored and written revisions: 6 and 8
    // give 9, while a forced 4 gives 7. Force overrides a different vault and an old revision, but
    // not another account's ownership.
    const std::vector<Refusal> refusals = {
        {"another vault", document(6, {}, kOtherVault), false, std::nullopt, std::nullopt, E::vaultExists()},
        {"another vault, forced", document(6, {}, kOtherVault), true, std::nullopt, std::nullopt, Revision(7)},
        {"the same vault under a new passphrase", document(6, {}, kRewrappedVault), false, std::nullopt, std::nullopt,
         Revision(7)},
        {"behind the stored one", document(4, {}), false, std::nullopt, std::nullopt, E::conflict()},
        {"behind, forced", document(4, {}), true, std::nullopt, std::nullopt, Revision(7)},
        {"ahead of the stored one", document(8, {}), false, std::nullopt, std::nullopt, Revision(9)},
        {"another account's vault", document(8, {}), true, "acct-someone-else", std::nullopt,
         E::server("This vault belongs to another account.")},
        {"too large", document(8, {}), false, std::nullopt, FakeSwitchPlan(put).status(413),
         E::tooLarge("That is too large to send.")},
        {"rate limited", document(8, {}), false, std::nullopt,
         FakeSwitchPlan(put).status(429).header("Retry-After", "1"),
         E::rateLimited(1, "Too many requests. Try again in a minute.")},
        {"answer with no snapshot in it", document(8, {}), false, std::nullopt,
         FakeSwitchPlan(put).status(200).body(R"({"snapshot":5})"), E::unreadableAnswer()},
        {"answer of the wrong type", document(8, {}), false, std::nullopt,
         FakeSwitchPlan(put).status(200).body(R"({"error":5})"), E::unreadableAnswer()},
        {"answer not JSON", document(8, {}), false, std::nullopt, FakeSwitchPlan(put).status(200).body("ok"),
         E::unreadableAnswer()},
    };
    for (const Refusal& refusal : refusals) {
        // Accepted rows raise the stored revision, so without a new start the numbers of later
        // rows would be off.
        startAfresh();
        (void)client->putSnapshot(vevu::fixtures::snapshots::decode(document(5, {})), false);  // stored as 6
        // Owner and prepared answer are set only after the first write, which would otherwise be
        // refused or answered in place of the one under test.
        client->setVaultOwner(refusal.owner);
        if (refusal.answer) fake().addSwitch(*refusal.answer);
        const VaultSnapshot written = vevu::fixtures::snapshots::decode(refusal.written);
        EXPECT_EQ(outcomeOf<Revision>([&] { return Revision(client->putSnapshot(written, refusal.force).revision); }),
                  refusal.expected)
            << refusal.name;
    }
}

}  // namespace
