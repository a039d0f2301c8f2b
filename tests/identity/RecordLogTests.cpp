/*
 * Runs the client's record calls (vaultRecordHead, fetchRecordPage and putRecords) against a fake
 * service that keeps a log of records by revision. A test fills the log through the client or, as
 * another device would, through the fake's control route; it then checks the pages, the requests
 * sent or the errors. Canned answers, called switches, replace the fake's own replies where a test
 * needs a particular status or body. Absent members stay nullopt throughout and differ from false,
 * zero or an empty list. A write names the revision it is based on, and a stale base brings back a
 * conflict page instead of an error.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "identity/IdentityClient.hpp"
#include "model/JSONObjectReader.hpp"
#include "model/JSONWriter.hpp"
#include "platform/url/Url.hpp"
#include "support/BlobFixtures.hpp"
#include "support/IdentityClientFixture.hpp"

namespace vevu {

// Failures show the page's members.
inline void PrintTo(const VaultRecordPage& page, std::ostream* out) {
    // A dash marks an absent value, so a failure message tells absent apart from false.
    const auto flag = [](const std::optional<bool>& value) { return value ? (*value ? "true" : "false") : "-"; };
    const auto number = [](const std::optional<std::int64_t>& value) { return value ? std::to_string(*value) : "-"; };
    *out << "{legacy " << flag(page.legacy) << ", head " << number(page.head) << ", revision " << number(page.revision)
         << ", cursor " << page.cursor.value_or("-") << ", conflict " << flag(page.conflict) << ", error "
         << page.error.value_or("-") << ", records";
    // An absent list prints a dash and an empty list prints nothing; the two compare as different
    // pages.
    if (!page.records) *out << " -";
    // value_or returns a vector by value, which the range-for keeps alive for the whole loop.
    for (const VaultRecord& record : page.records.value_or(std::vector<VaultRecord>())) {
        *out << " " << toJSONText(record.toJSON());
    }
    *out << "}";
}

}  // namespace vevu

namespace {

using vevu::IdentityClient;
using vevu::IdentityClientError;
using vevu::JSONArray;
using vevu::JSONObject;
using vevu::JSONValue;
using vevu::fixtures::CallOutcome;
using vevu::fixtures::FakeSwitchPlan;
using vevu::fixtures::identityErrorOf;
using vevu::fixtures::outcomeOf;
using RecordPage = IdentityClient::VaultRecordPage;
using Record = IdentityClient::VaultRecord;
using Records = std::vector<JSONObject>;
using Strings = std::vector<std::string>;
using ExchangeKind = vevu::http::HttpExchangeError::Kind;

JSONObject row(const std::string& collection, const std::string& id, std::optional<JSONValue> payload = std::nullopt) {
    JSONObject record{{"collection", collection}, {"id", id}};
    // The payload key is set only when one is given, so a row without a payload has no such key at
    // all, not a null one.
    if (payload) record.set("payload", std::move(*payload));
    return record;
}

JSONObject note(const std::string& id, const std::string& title = "") {
    return row("notes", id, JSONValue(JSONObject{{"id", id}, {"title", title}}));
}

// Works only for a record with a payload, since the result of find is dereferenced unchecked.
JSONValue payloadOf(const JSONObject& record) { return *record.find("payload"); }

JSONValue titleOf(const Record& record) {
    // A record without a payload or title gives a default JSONValue, so the comparison in a test
    // fails instead of reading through a null pointer.
    const JSONValue* title = record.payload ? record.payload->find("title") : nullptr;
    return title ? *title : JSONValue();
}

// A removal names the key and sets the flag, with no payload.
JSONObject removal(const std::string& collection, const std::string& id) {
    JSONObject record = row(collection, id);
    record.set("remove", true);
    return record;
}

// "collection:id" of each record, in order.
Strings keysOf(const RecordPage& page) {
    // An absent record list and an empty one both give no keys here; tests that need the
    // difference compare whole pages.
    Strings keys;
    for (const Record& record : page.records.value_or(std::vector<Record>())) {
        keys.push_back(record.collection + ":" + record.id);
    }
    return keys;
}

class RecordLogTest : public vevu::fixtures::SignedInClientTest {
protected:
    // The queries of the record reads the fake received, in order.
    [[nodiscard]] Strings readQueries() const {
        Strings queries;
        for (const auto& request : fake().requests()) {
            // The filter leaves out writes, which use the same path with PUT. A read without a
            // query is kept as an empty string, so the count of reads stays right.
            if (request.method == "GET" && request.path == "/v1/sync/records")
                queries.push_back(request.query.value_or(""));
        }
        return queries;
    }

    // Writes as another device of the same account would.
    void writeElsewhere(const Records& records) {
        // This goes through the fake's control route and not through the client, so the log moves
        // on while the client still holds an older revision.
        fake().control("POST", "/_fake/records/" + account.accountId,
                       JSONValue(JSONObject{{"records", JSONValue(JSONArray(records.begin(), records.end()))}}));
    }

    void answerReads(const std::string& body, int status = 200) {
        // Only GET is replaced, so a PUT to the same path still reaches the fake's own log.
        fake().addSwitch(FakeSwitchPlan("/v1/sync/records").method("GET").status(status).body(body));
    }
};

TEST_F(RecordLogTest, TheHeadIsReadAfterARevisionAndIsAbsentForALegacyVault) {
    // The lowest 64-bit value checks that a negative revision is written out in full.
    constexpr auto lowest = std::numeric_limits<std::int64_t>::min();
    // An empty log has head 0, which is different from the nullopt of a legacy vault.
    EXPECT_EQ(client->vaultRecordHead(0), 0);
    // Each record takes one revision, so three notes move the head to 3.
    writeElsewhere({note("n1"), note("n2"), note("n3")});
    EXPECT_EQ(client->vaultRecordHead(0), 3);
    EXPECT_EQ(client->vaultRecordHead(-5), 3);
    EXPECT_EQ(client->vaultRecordHead(lowest), 3);
    fake().setFlag("records.legacy", true);
    // The log still holds three records, but the legacy flag turns the answer into no head.
    EXPECT_EQ(client->vaultRecordHead(3), std::nullopt);
    EXPECT_EQ(readQueries(), (Strings{"after=0", "after=0", "after=-5", "after=-9223372036854775808", "after=3"}));

    // A true legacy flag hides the head, while false, null or a missing flag lets it through. The
    // types are checked first: "12" as text is unreadable even beside legacy true. The number 12.0
    // counts as the integer 12.
    const std::vector<std::pair<std::string, CallOutcome<std::optional<std::int64_t>>>> answers = {
        {R"({"legacy":true,"head":12})", std::nullopt},
        {R"({"head":12})", 12},
        {R"({"legacy":false,"head":12})", 12},
        {R"({"legacy":null,"head":12.0,"extra":[1]})", 12},
        {"{}", std::nullopt},
        {R"({"legacy":true,"head":"12"})", IdentityClientError::unreadableAnswer()},
        // The whole page is read, records too.
        {R"({"head":12,"records":[{"collection":"notes"}]})", IdentityClientError::unreadableAnswer()},
    };
    for (const auto& [body, expected] : answers) {
        answerReads(body);
        // outcomeOf holds either the value or the error, so both kinds of row go through one
        // comparison.
        EXPECT_EQ(outcomeOf<std::optional<std::int64_t>>([&] { return client->vaultRecordHead(0); }), expected) << body;
    }
}

TEST_F(RecordLogTest, PagesGiveTheLatestRecordOfEachKeyInRevisionOrderAcrossCursors) {
    fake().setFlag("records.pageSize", 2);
    // The five writes take revisions 1 to 5. Because n1 is written at 1 and again at 4, its latest
    // record comes after n2 (2) and t1 (3) and before n3 (5). Four keys at two a page make two
    // pages and one cursor.
    writeElsewhere({note("n1", "first"), note("n2"), row("todos", "t1"), note("n1", "second"), note("n3")});

    // Follow the cursors to the end of the read after 0.
    Strings keys;
    Strings cursors;
    std::optional<std::string> cursor;
    RecordPage last;
    do {
        const RecordPage page = client->fetchRecordPage(0, cursor);
        // The head is that of the whole log, so it is 5 on the first page as well as on the last.
        EXPECT_EQ(page.head, 5);
        for (const Record& record : page.records.value_or(std::vector<Record>())) {
            keys.push_back(record.collection + ":" + record.id);
            // The record at revision 1 must not come up: wherever n1 is found, it has the newer
            // title.
            if (record.id == "n1") {
                EXPECT_EQ(titleOf(record), JSONValue("second"));
            }
        }
        cursor = page.cursor;
        if (cursor) cursors.push_back(*cursor);
        last = page;
    } while (cursor && cursors.size() < 5);
    EXPECT_EQ(keys, (Strings{"notes:n2", "todos:t1", "notes:n1", "notes:n3"}));
    // ASSERT is needed because front() on an empty vector is undefined.
    ASSERT_EQ(cursors.size(), 1u);

    // The fake's cursors hold "+", "/" and "="; the query carries them
    // escaped, so none reads as a space or splits the query.
    const std::string& sent = cursors.front();
    EXPECT_NE(sent.find('+'), std::string::npos);
    EXPECT_NE(sent.find('/'), std::string::npos);
    EXPECT_NE(sent.find('='), std::string::npos);
    const Strings queries = readQueries();
    ASSERT_EQ(queries.size(), 2u);
    EXPECT_EQ(queries[0], "after=0");
    // The following request repeats the original after=0 and adds the cursor; the revision is not
    // moved on between pages.
    EXPECT_EQ(queries[1], "after=0&cursor=" + vevu::url::percentEncoded(sent));
    EXPECT_EQ(queries[1].find('+'), std::string::npos);

    // A later read starts past its revision; a cursor the service never gave
    // is its refusal.
    EXPECT_EQ(keysOf(client->fetchRecordPage(3, std::nullopt)), (Strings{"notes:n1", "notes:n3"}));
    // The head is 5, so nothing is newer. The read after 3 just above still finds n1 at 4 and n3
    // at 5.
    EXPECT_EQ(keysOf(client->fetchRecordPage(5, std::nullopt)), Strings{});
    EXPECT_EQ(identityErrorOf([&] { (void)client->fetchRecordPage(0, std::string("not a cursor")); }),
              IdentityClientError::server("Unknown cursor."));
}

TEST_F(RecordLogTest, TheCursorIsSentWithOnlyItsUnreservedCharactersAsTheyAre) {
    // Without escaping, "x&after=1#y" would add a second after parameter and start a fragment.
    // Text beyond ASCII is escaped byte by byte, so "é" becomes %C3%A9. An empty cursor is still
    // sent as "cursor=", unlike an absent one.
    const std::vector<std::pair<std::optional<std::string>, std::string>> cases = {
        {std::nullopt, "after=40"},
        {"abc", "after=40&cursor=abc"},
        {"Az09-._~", "after=40&cursor=Az09-._~"},
        {"a+b/c==", "after=40&cursor=a%2Bb%2Fc%3D%3D"},
        {"x&after=1#y", "after=40&cursor=x%26after%3D1%23y"},
        {"a b%c", "after=40&cursor=a%20b%25c"},
        {"caf\u00e9", "after=40&cursor=caf%C3%A9"},
        {"", "after=40&cursor="},
    };
    for (const auto& [cursor, query] : cases) {
        // readQueries gathers everything since the last clear, so each case starts with an empty
        // list and expects exactly one query.
        fake().clearRequests();
        answerReads("{}");
        EXPECT_EQ(client->fetchRecordPage(40, cursor), RecordPage{}) << query;
        EXPECT_EQ(readQueries(), Strings{query});
    }
}

TEST_F(RecordLogTest, PagesAreReadPlainlyAndAHostileOneReadsAsNothing) {
    const Record bare{"notes", "n1"};
    // The members are collection, id, remove, payload and byteLength, in that order. Here remove
    // is false, which must not be confused with the nullopt in the bare record.
    Record full{"attachments", "a1", false, JSONValue(JSONObject{{"id", "a1"}}), 512};
    const std::string big = "9223372036854774784";  // the largest double below 2^63
    // Null members read as absent and unknown ones are skipped. Numbers need only be whole and in
    // range: 1e2 is 100, and -2^63 is accepted because a double holds it exactly.
    const std::vector<std::pair<std::string, CallOutcome<RecordPage>>> answers = {
        {"{}", RecordPage{}},
        {R"({"records":[{"collection":"notes","id":"n1"}]})", RecordPage{.records = std::vector<Record>{bare}}},
        {R"({"records":[{"collection":"notes","id":"n1","remove":null,"payload":null,"byteLength":null,"other":1}]})",
         RecordPage{.records = std::vector<Record>{bare}}},
        {R"({"legacy":false,"head":7,"revision":6,"cursor":"+/=","conflict":true,"error":"Newer.","more":{},)"
         R"("records":[{"collection":"attachments","id":"a1","remove":false,"payload":{"id":"a1"},"byteLength":512}]})",
         RecordPage{false, 7, 6, "+/=", true, "Newer.", std::vector<Record>{full}}},
        {R"({"head":1e2,"revision":-9223372036854775808})",
         RecordPage{.head = 100, .revision = std::numeric_limits<std::int64_t>::min()}},
        {R"({"head":)" + big + "}", RecordPage{.head = std::int64_t{9223372036854774784}}},
        {R"({"legacy":null,"head":null,"records":null})", RecordPage{}},
    };
    for (const auto& [body, expected] : answers) {
        answerReads(body);
        EXPECT_EQ(outcomeOf<RecordPage>([&] { return client->fetchRecordPage(0, std::nullopt); }), expected) << body;
    }

    // One bad member spoils the whole page, even when the record before it was good. Among the
    // numbers, 9223372036854775808 is 2^63, one more than a signed 64-bit integer can hold. The
    // last rows are no page at all: an array, empty text, broken JSON and arrays nested 600 deep.
    const Strings unreadable = {
        R"({"records":[{"collection":"notes"}]})",
        R"({"records":[{"id":"n1"}]})",
        R"({"records":[{"collection":"notes","id":null}]})",
        R"({"records":[{"collection":"notes","id":5}]})",
        R"({"records":[{"collection":"notes","id":"n1"},{"collection":"notes","id":"n2","remove":"yes"}]})",
        R"({"records":[{"collection":"attachments","id":"a1","byteLength":0.5}]})",
        R"({"records":[{"collection":"attachments","id":"a1","byteLength":"512"}]})",
        R"({"records":[{"collection":"attachments","id":"a1","byteLength":1e300}]})",
        R"({"records":[7]})",
        R"({"records":{"collection":"notes","id":"n1"}})",
        R"({"head":"12"})",
        R"({"head":1.5})",
        R"({"head":9223372036854775808})",
        R"({"head":-1e19})",
        R"({"revision":2.5})",
        R"({"revision":true})",
        R"({"cursor":5})",
        R"({"conflict":"true"})",
        R"({"legacy":1})",
        R"({"error":["Newer."]})",
        "[]",
        "",
        "not json",
        R"({"head":3)",
        "{\"records\":" + std::string(600, '[') + std::string(600, ']') + "}",
    };
    // Only the first 80 characters go into the message, which keeps the deeply nested body from
    // flooding it.
    for (const std::string& body : unreadable) {
        answerReads(body);
        EXPECT_EQ(outcomeOf<RecordPage>([&] { return client->fetchRecordPage(0, std::nullopt); }),
                  CallOutcome<RecordPage>(IdentityClientError::unreadableAnswer()))
            << body.substr(0, 80);
    }

    // A page past the cap ends the exchange; the client is as it was.
    client->setVaultOwner(account.accountId);
    // The cap is lowered to 65,536 bytes so that a moderate answer can exceed it.
    client->setExchangeLimits({.timeoutSeconds = 15, .maxAnswerBytes = 64 * 1024});
    fake().addSwitch(
        FakeSwitchPlan("/v1/sync/records").status(200).body(R"({"records":[{"collection":"notes","id":"n",)", 5000));
    // The outcome is an exchange error of its own kind, not the unreadable answer that the bodies
    // above give.
    EXPECT_EQ(outcomeOf<RecordPage>([&] { return client->fetchRecordPage(0, std::nullopt); }),
              CallOutcome<RecordPage>(ExchangeKind::answerTooLarge));
    // The session and the owner must survive the aborted exchange, and the last read shows that
    // the client can still make requests.
    EXPECT_EQ(client->sessionToken(), account.session);
    EXPECT_EQ(client->vaultAccountId(), account.accountId);
    EXPECT_EQ(client->fetchRecordPage(0, std::nullopt).head, 0);
}

TEST_F(RecordLogTest, RecordsAreWrittenAgainstABaseRevisionWithTheOwnerOnlyWhenThereIsOne) {
    const Records first{note("n1", "a/b"), removal("todos", "t1")};
    // A removal takes a revision just as a note does, so two records move the head from 0 to 2.
    const RecordPage written = client->putRecords(0, first);
    EXPECT_EQ(written, (RecordPage{.head = 2, .revision = 2}));

    client->setVaultOwner(account.accountId);
    EXPECT_EQ(client->putRecords(2, {note("n2")}), (RecordPage{.head = 3, .revision = 3}));
    // An empty owner counts as none: the third body below has no vaultAccountId, though the second
    // one does.
    client->setVaultOwner("");
    // An empty list is still sent as a request and leaves the head at 3.
    EXPECT_EQ(client->putRecords(3, {}), (RecordPage{.head = 3, .revision = 3}));

    Strings bodies;
    for (const auto& request : fake().requests()) {
        EXPECT_EQ(request.method + " " + request.path, "PUT /v1/sync/records");
        EXPECT_EQ(request.header("Authorization"), "Bearer " + account.session);
        bodies.push_back(request.body);
    }
    // The bodies are compared as text, which fixes the member order and the escaping: the slash in
    // "a/b" is written as "\/".
    EXPECT_EQ(
        bodies,
        (Strings{
            R"({"baseRevision":0,"records":[{"collection":"notes","id":"n1","payload":{"id":"n1","title":"a\/b"}},)"
            R"({"collection":"todos","id":"t1","remove":true}]})",
            R"({"baseRevision":2,"records":[{"collection":"notes","id":"n2","payload":{"id":"n2","title":""}}],)"
            R"("vaultAccountId":")" +
                account.accountId + R"("})",
            R"({"baseRevision":3,"records":[]})",
        }));

    // What was written reads back as it was sent.
    const RecordPage read = client->fetchRecordPage(0, std::nullopt);
    // ASSERT stops the test on a wrong list, since the lines below index into it.
    ASSERT_EQ(keysOf(read), (Strings{"notes:n1", "todos:t1", "notes:n2"}));
    EXPECT_EQ(read.records->at(0).payload, payloadOf(first[0]));
    EXPECT_EQ(read.records->at(1).remove, true);
    // A record sent without the flag comes back without it, not with false.
    EXPECT_EQ(read.records->at(0).remove, std::nullopt);

    // A record that cannot be written sends nothing.
    fake().clearRequests();
    // JSON has no form for NaN, so encoding throws before the exchange starts; the next line
    // confirms that no request went out.
    EXPECT_THROW((void)client->putRecords(3, {row("notes", "n9", JSONValue(std::nan("")))}), vevu::JSONEncodeError);
    EXPECT_TRUE(fake().requests().empty());
}

TEST_F(RecordLogTest, AConflictComesBackAsAPageWhoseCursorReadsTheRest) {
    // With two records a page, the four changes made elsewhere cannot fit into the conflict
    // answer, so it needs a cursor.
    fake().setFlag("records.pageSize", 2);
    (void)client->putRecords(0, {note("mine")});
    // "mine" was written at revision 1; these take 2 to 5, with the other device's version of
    // "mine" at 4.
    writeElsewhere({note("n1"), note("n2"), note("mine", "theirs"), note("n3")});

    // The base is still 1 while the head is 5. The answer already holds the first page of what
    // came after 1, so no extra read is needed to begin catching up.
    const RecordPage conflict = client->putRecords(1, {note("mine", "ours")});
    EXPECT_EQ(conflict.conflict, true);
    EXPECT_EQ(conflict.head, 5);
    EXPECT_EQ(keysOf(conflict), (Strings{"notes:n1", "notes:n2"}));
    ASSERT_TRUE(conflict.cursor);
    // The cursor is used with the same revision as the refused write, 1, and continues after n2.
    const RecordPage rest = client->fetchRecordPage(1, conflict.cursor);
    EXPECT_EQ(keysOf(rest), (Strings{"notes:mine", "notes:n3"}));
    EXPECT_EQ(titleOf(rest.records->at(0)), JSONValue("theirs"));
    EXPECT_FALSE(rest.cursor);

    // Nothing of the refused write was taken; from the head it goes through.
    EXPECT_EQ(client->vaultRecordHead(0), 5);
    // With the base equal to the head, the write is accepted and takes revision 6.
    EXPECT_EQ(client->putRecords(5, {note("mine", "ours")}), (RecordPage{.head = 6, .revision = 6}));

    // A conflict that fits one page has no cursor.
    const RecordPage small = client->putRecords(5, {note("late")});
    // Base 5 lies one behind head 6, so only the record at 6 comes back. The page has no revision,
    // because nothing was written.
    EXPECT_EQ(
        small,
        (RecordPage{.head = 6,
                    .cursor = std::nullopt,
                    .conflict = true,
                    .records = std::vector<Record>{{"notes", "mine", std::nullopt, payloadOf(note("mine", "ours"))}}}));
}

TEST_F(RecordLogTest, AttachmentRecordsCarryTheSizeOfTheBlobTheServiceHolds) {
    const auto sealed = vevu::fixtures::sealedEnvelope(100, 3);
    // The blob is stored before any record names it, so its size is known when the page is read.
    fake().control("PUT", "/_fake/blobs/" + account.accountId + "/att-held",
                   JSONValue(JSONObject{{"envelope", sealed.toJSON()}}));
    (void)client->putRecords(
        0, {row("attachments", "att-held"), row("attachments", "att-waiting"), removal("attachments", "att-gone")});
    JSONObject claimed = row("attachments", "att-claimed");
    // The claimed size of 999 should have no effect, as no blob was stored under that id.
    claimed.set("byteLength", 999);
    (void)client->putRecords(3, {claimed});

    const RecordPage page = client->fetchRecordPage(0, std::nullopt);
    ASSERT_EQ(page.records->size(), 4u);
    // That makes 114, counted by the service; the record itself was sent without a size.
    EXPECT_EQ(page.records->at(0).byteLength, 2 + 12 + 100);  // the blob's bytes: 0x01, nonce length, nonce, sealed
    // Zero means that the attachment has a record but no blob yet.
    EXPECT_EQ(page.records->at(1).byteLength, 0);
    // A removal has no size at all, which is different from zero.
    EXPECT_EQ(page.records->at(2).byteLength, std::nullopt);
    // The service's own count replaces the 999 that was sent.
    EXPECT_EQ(page.records->at(3).byteLength, 0);
}

TEST_F(RecordLogTest, RefusedWritesFailWithTheirOwnErrors) {
    using E = IdentityClientError;
    // A row sets up the fake by flags or switches, sets the client's owner, and gives the records
    // to write. The expected outcome may be a page as well as an error: a legacy vault answers a
    // write with a page marked legacy.
    struct Refusal {
        const char* name;
        JSONObject flags;
        std::optional<std::string> owner;
        std::vector<FakeSwitchPlan> switches;
        Records records;
        CallOutcome<RecordPage> expected;
    };
    // A shared starting plan limited to PUT; each row copies it and adds a status and body. Reads
    // stay untouched, so the head can be checked afterwards.
    const FakeSwitchPlan put = FakeSwitchPlan("/v1/sync/records").method("PUT");
    // Missing blobs are named once each, in the order they were sent: att-2, att-3 (a removal),
    // n1, att-1, att-2 gives {att-2, att-1}. One record over the limit refuses the whole write, n1
    // included. The wait before a retry comes from the header in one row (3) and from the body in
    // another (4). A 409 is told apart by its code, and one that is no page is unreadable.
    const std::vector<Refusal> refusals = {
        {"another account's vault",
         {},
         "acct-someone-else",
         {},
         {note("n1")},
         E::server("This vault belongs to another account.")},
        {"owner refusal without text",
         {},
         std::nullopt,
         {FakeSwitchPlan(put).status(409).body(R"({"code":"vault_owner_mismatch"})")},
         {note("n1")},
         E::server("This device's vault belongs to another account.")},
        {"vault exists",
         {},
         std::nullopt,
         {FakeSwitchPlan(put).status(409).body(R"({"code":"vault_exists"})")},
         {note("n1")},
         E::vaultExists()},
        {"conflict that is no page",
         {},
         std::nullopt,
         {FakeSwitchPlan(put).status(409).body("busy")},
         {note("n1")},
         E::unreadableAnswer()},
        {"blobs missing",
         {{"records.requireBlobs", true}},
         std::nullopt,
         {},
         {row("attachments", "att-2"), removal("attachments", "att-3"), note("n1"), row("attachments", "att-1"),
          row("attachments", "att-2")},
         E::blobMissing({"att-2", "att-1"}, "Some files have not arrived yet.")},
        {"record too large",
         {{"records.maxRecordBytes", 80}},
         std::nullopt,
         {},
         {note("n1"), note("n2", std::string(100, 'x'))},
         E::tooLarge("A record is too large.")},
        {"page too large",
         {{"records.maxPageBytes", 150}},
         std::nullopt,
         {},
         {note("n1"), note("n2"), note("n3")},
         E::tooLarge("That page of records is too large.")},
        {"rate limited",
         {},
         std::nullopt,
         {FakeSwitchPlan(put).status(429).header("Retry-After", "3")},
         {note("n1")},
         E::rateLimited(3, "Too many requests. Try again in a minute.")},
        {"busy",
         {},
         std::nullopt,
         {FakeSwitchPlan(put).status(503).body(R"({"retryAfterSeconds":4})")},
         {note("n1")},
         E::rateLimited(4, "Vevu is busy. Try again in a moment.")},
        {"session ended", {}, std::nullopt, {FakeSwitchPlan(put).status(401)}, {note("n1")}, E::unauthorized()},
        {"legacy vault", {{"records.legacy", true}}, std::nullopt, {}, {note("n1")}, RecordPage{.legacy = true}},
    };
    for (const Refusal& refusal : refusals) {
        // Each row expects an empty log at the start and a head of 0 at the end, so nothing may
        // carry over from the row before.
        startAfresh();
        for (const auto& [name, value] : refusal.flags) fake().setFlag(name, value);
        for (const FakeSwitchPlan& plan : refusal.switches) fake().addSwitch(plan);
        // Set for every row, so that nullopt also clears an owner.
        client->setVaultOwner(refusal.owner);
        EXPECT_EQ(outcomeOf<RecordPage>([&] { return client->putRecords(0, refusal.records); }), refusal.expected)
            << refusal.name;
        // Nothing of a refused write is kept.
        fake().clearSwitches();
        // The legacy flag has to go before the check below, or the head would be nullopt instead
        // of 0.
        fake().setFlag("records.legacy", nullptr);
        EXPECT_EQ(client->vaultRecordHead(0), 0) << refusal.name;
    }
}

TEST_F(RecordLogTest, ReadsFailWithTheErrorsOfTheRequestLayer) {
    using E = IdentityClientError;
    fake().setFlag("records.legacy", true);
    // A legacy vault is an ordinary answer to a read, not an error.
    EXPECT_EQ(client->fetchRecordPage(4, std::nullopt), RecordPage{.legacy = true});
    fake().setFlag("records.legacy", nullptr);

    // On a read, a 409 is an error even when its body looks like a conflict page; only a write
    // turns such a body into a page.
    const std::vector<std::pair<FakeSwitchPlan, E>> failures = {
        {FakeSwitchPlan("/v1/sync/records").status(429).body(R"({"error":"Slow down.","retryAfterSeconds":2})"),
         E::rateLimited(2, "Slow down.")},
        {FakeSwitchPlan("/v1/sync/records").status(401), E::unauthorized()},
        {FakeSwitchPlan("/v1/sync/records").status(409).body(R"({"conflict":true,"head":9})"), E::conflict()},
        {FakeSwitchPlan("/v1/sync/records").status(500).body(R"({"error":"Log unavailable."})"),
         E::server("Log unavailable.")},
    };
    for (const auto& [plan, expected] : failures) {
        // The plan has to answer two requests, because both kinds of read are tried against it.
        fake().addSwitch(FakeSwitchPlan(plan).count(2));
        EXPECT_EQ(identityErrorOf([&] { (void)client->fetchRecordPage(0, std::string("c")); }), expected);
        EXPECT_EQ(identityErrorOf([&] { (void)client->vaultRecordHead(0); }), expected);
    }

    // Without a session, both a read and a write fail before anything is sent, with the same error
    // that a 401 gives.
    client->clearSession();
    fake().clearRequests();
    EXPECT_EQ(identityErrorOf([&] { (void)client->vaultRecordHead(0); }), E::unauthorized());
    EXPECT_EQ(identityErrorOf([&] { (void)client->putRecords(0, {note("n1")}); }), E::unauthorized());
    EXPECT_TRUE(fake().requests().empty());
}

}  // namespace
