/*
 * Drives the client's blob uploads against a fake service and checks both the result and the exact
 * sequence of requests. The usual way has three steps: a ticket from the service, the blob bytes
 * put to the storage address it names, and a confirm that hands back the ticket's upload handle.
 * When the ticket or the storage step cannot be used, the same envelope goes inline as JSON to the
 * service. putBlob turns the answers into an outcome or an error, while uploadWithTicket and
 * putJSON hand the service's answers to their caller.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "identity/IdentityClient.hpp"
#include "model/JSONObjectReader.hpp"
#include "model/JSONWriter.hpp"
#include "support/BlobFixtures.hpp"
#include "support/LogCapture.hpp"

namespace {

using vevu::CipherEnvelope;
using vevu::IdentityClient;
using vevu::IdentityClientError;
using vevu::JSONObject;
using vevu::JSONValue;
using vevu::fixtures::base64Of;
using vevu::fixtures::blobSteps;
using vevu::fixtures::CallOutcome;
using vevu::fixtures::countingBytes;
using vevu::fixtures::FakeSwitchPlan;
using vevu::fixtures::identityErrorOf;
using vevu::fixtures::outcomeOf;
using vevu::fixtures::sealedEnvelope;
using Upload = IdentityClient::BlobUpload;
using ExchangeKind = vevu::http::HttpExchangeError::Kind;
using Steps = std::vector<std::string>;
using Names = std::vector<std::string>;

// The half is exact in a double at this magnitude, so the value can be compared with == after its
// trip through JSON. A client that rounded to whole units would fail.
constexpr double kUpdatedAt = 1'700'000'000'123.5;
const std::string kTicketPath = "/v1/sync/blobs/att-1/upload";
const std::string kConfirmPath = "/v1/sync/blobs/att-1/confirm";
// Also the beginning of the ticket and confirm paths for the same id.
const std::string kInlinePath = "/v1/sync/blobs/att-1";

class BlobUploadTest : public vevu::fixtures::SignedInClientTest {
protected:
    // Note and time are fixed; tests that look at the request bodies expect exactly these values.
    [[nodiscard]] Upload put(const CipherEnvelope& sealed, const std::string& id = "att-1") {
        return client->putBlob(id, "note-1", kUpdatedAt, sealed);
    }

    // The blobs the fake holds for the account, by id.
    [[nodiscard]] JSONObject heldBlobs() const {
        // Asks the fake for its own state, so a test can tell what was really stored from what the
        // client reported.
        const JSONValue answer = fake().control("GET", "/_fake/blobs/" + account.accountId);
        return vevu::JSONObjectReader(answer).required<JSONObject>("blobs");
    }

    // Gives nothing for an id the fake does not hold. A held blob is expected to have its
    // envelope, which is the form compared with toJSON().
    [[nodiscard]] std::optional<JSONValue> heldEnvelope(const std::string& id) const {
        const JSONObject blobs = heldBlobs();
        const JSONValue* blob = blobs.find(id);
        if (!blob) return std::nullopt;
        return *blob->find("envelope");
    }

    const CipherEnvelope envelope = sealedEnvelope(100, 3);
};

// One scenario: plans and flags for the fake, then the outcome or error of putBlob and the full
// list of steps. The steps matter as much as the outcome, since a stored blob alone does not tell
// which way it took.
struct UploadCase {
    const char* name;
    std::vector<FakeSwitchPlan> switches;
    JSONObject flags;
    CallOutcome<Upload> expected;
    Steps steps;
};

// Replaces the fake's answer to the ticket request for att-1. An empty body stands for an answer
// without usable JSON.
FakeSwitchPlan ticketAnswer(int status, std::string body = "") {
    return FakeSwitchPlan(kTicketPath).status(status).body(std::move(body));
}

// Replaces the answer to the confirm, which is reached only after the storage upload succeeded.
FakeSwitchPlan confirmAnswer(int status, std::string body = "") {
    return FakeSwitchPlan(kConfirmPath).status(status).body(std::move(body));
}

// The method is named because the path is also the start of the ticket and confirm paths, and
// plans can match longer paths, as the one for "/storage/uploads/" does.
FakeSwitchPlan inlineAnswer(int status, std::string body = "") {
    return FakeSwitchPlan(kInlinePath).method("PUT").status(status).body(std::move(body));
}

// Makes the fake refuse tickets in the way that sends the client inline. The inline cases use it
// to skip the storage step.
const JSONObject kDirectUploadOff{{"blobs.directUploadOff", true}};

// For the ticket, 401, 429, a 503 that names a wait and a full quota end the call, as does a 409
// unless its code is direct_upload_off. The other refusals here, and a 200 without a usable upload
// handle and http address, lead to the inline way. A ticket request that gets no answer at all is
// an error and not a reason to go inline.
TEST_F(BlobUploadTest, EachTicketConfirmAndInlineAnswerGivesItsOutcome) {
    using E = IdentityClientError;
    const Steps ticketWay{"ticket", "storage PUT", "confirm"};
    const Steps ticketThenInline{"ticket", "inline PUT"};
    // A failed storage upload, whether refused or cut off, is followed by the inline way and not
    // by a confirm.
    const Steps storageThenInline{"ticket", "storage PUT", "inline PUT"};
    // The text used when a refusal brings no readable message of its own. Where the body has an
    // "error" text, as in "Not now.", that text is used.
    const std::string couldNot = "Could not upload the file.";
    // After the storage upload there is no way back to inline: a refused confirm is the result of
    // the call. Its 200, 202 and 204 count as stored, whatever the body holds, and its 413 means
    // full storage whatever code it has. A wait may come from the Retry-After header or from
    // retryAfterSeconds in the body. The case over the quota needs its own ticket answer, because
    // the fake would otherwise report the full storage at the ticket already.
    const std::vector<UploadCase> cases = {
        {"the ticket way", {}, {}, Upload::stored, ticketWay},
        // The ticket's answer
        {"ticket 401", {ticketAnswer(401, R"({"error":"x"})")}, {}, E::unauthorized(), {"ticket"}},
        {"ticket 429",
         {ticketAnswer(429)},
         {},
         E::rateLimited(60, "Too many requests. Try again in a minute."),
         {"ticket"}},
        {"ticket 503 with a wait",
         {ticketAnswer(503, R"({"error":"Busy."})").header("Retry-After", "4")},
         {},
         E::rateLimited(4, "Busy."),
         {"ticket"}},
        {"ticket 200 without upload",
         {ticketAnswer(200, R"({"url":"http://127.0.0.1:9/x"})")},
         {},
         Upload::stored,
         ticketThenInline},
        {"ticket 200 without url", {ticketAnswer(200, R"({"upload":"h"})")}, {}, Upload::stored, ticketThenInline},
        {"ticket 200 with a url that is no URL",
         {ticketAnswer(200, R"({"upload":"h","url":"not a url"})")},
         {},
         Upload::stored,
         ticketThenInline},
        {"ticket 200 with a file url",
         {ticketAnswer(200, R"({"upload":"h","url":"file:///tmp/blob"})")},
         {},
         Upload::stored,
         ticketThenInline},
        {"ticket 200 with an ftp url",
         {ticketAnswer(200, R"({"upload":"h","url":"ftp://127.0.0.1/blob"})")},
         {},
         Upload::stored,
         ticketThenInline},
        {"ticket 200 whose upload is no text",
         {ticketAnswer(200, R"({"upload":7,"url":"http://127.0.0.1:9/x"})")},
         {},
         Upload::stored,
         ticketThenInline},
        {"ticket 200 with an empty body", {ticketAnswer(200)}, {}, Upload::stored, ticketThenInline},
        {"direct upload off", {}, kDirectUploadOff, Upload::stored, ticketThenInline},
        {"ticket 409 with another code",
         {ticketAnswer(409, R"({"code":"nope"})")},
         {},
         E::server(couldNot),
         {"ticket"}},
        {"ticket 409 with a text",
         {ticketAnswer(409, R"({"code":"nope","error":"Not now."})")},
         {},
         E::server("Not now."),
         {"ticket"}},
        {"ticket 409 that is not JSON", {ticketAnswer(409, "<html>")}, {}, E::server(couldNot), {"ticket"}},
        {"storage full", {}, {{"blobs.quotaBytes", 10}}, Upload::storageFull, {"ticket"}},
        {"ticket 413 with another code",
         {ticketAnswer(413, R"({"code":"too_big"})")},
         {},
         Upload::stored,
         ticketThenInline},
        {"ticket 404", {ticketAnswer(404)}, {}, Upload::stored, ticketThenInline},
        {"ticket 400", {ticketAnswer(400, R"({"error":"Bad."})")}, {}, Upload::stored, ticketThenInline},
        {"ticket 500", {ticketAnswer(500, R"({"error":"Oops."})")}, {}, Upload::stored, ticketThenInline},
        {"ticket 503 without a wait", {ticketAnswer(503)}, {}, Upload::stored, ticketThenInline},
        {"ticket 204", {ticketAnswer(204)}, {}, Upload::stored, ticketThenInline},
        {"ticket exchange fails",
         {FakeSwitchPlan(kTicketPath).count(2).dropBefore()},
         {},
         ExchangeKind::connectionLost,
         {"ticket"}},
        // The storage upload
        {"storage answers 403",
         {FakeSwitchPlan("/storage/uploads/").status(403)},
         {},
         Upload::stored,
         storageThenInline},
        {"storage fails", {}, {{"blobs.storagePutFails", true}}, Upload::stored, storageThenInline},
        {"storage drops the connection",
         {FakeSwitchPlan("/storage/uploads/").count(2).dropBefore()},
         {},
         Upload::stored,
         storageThenInline},
        // The confirm's answer
        {"confirm 204", {confirmAnswer(204)}, {}, Upload::stored, ticketWay},
        {"confirm 202 with any body", {confirmAnswer(202, "[1]")}, {}, Upload::stored, ticketWay},
        {"confirm 401", {confirmAnswer(401)}, {}, E::unauthorized(), ticketWay},
        {"confirm 429",
         {confirmAnswer(429).header("Retry-After", "2.5")},
         {},
         E::rateLimited(2.5, "Too many requests. Try again in a minute."),
         ticketWay},
        {"confirm 503 with a wait",
         {confirmAnswer(503, R"({"retryAfterSeconds":10})")},
         {},
         E::rateLimited(10, "Vevu is busy. Try again in a moment."),
         ticketWay},
        {"confirm 413",
         {confirmAnswer(413, R"({"code":"blob_missing","ids":["att-1"]})")},
         {},
         Upload::storageFull,
         ticketWay},
        {"confirm 409", {confirmAnswer(409, R"({"code":"vault_exists"})")}, {}, E::server(couldNot), ticketWay},
        {"confirm 500 with a text",
         {confirmAnswer(500, R"({"error":"Disk on fire."})")},
         {},
         E::server("Disk on fire."),
         ticketWay},
        {"confirm 500 that is not JSON", {confirmAnswer(500, "Disk on fire.")}, {}, E::server(couldNot), ticketWay},
        {"confirm 503 without a wait", {confirmAnswer(503)}, {}, E::server(couldNot), ticketWay},
        {"confirm exchange fails",
         {FakeSwitchPlan(kConfirmPath).count(2).dropBefore()},
         {},
         ExchangeKind::connectionLost,
         ticketWay},
        // The inline upload's answer
        {"inline 200", {inlineAnswer(200, "not json")}, kDirectUploadOff, Upload::stored, ticketThenInline},
        {"inline 401", {inlineAnswer(401)}, kDirectUploadOff, E::unauthorized(), ticketThenInline},
        {"inline 429",
         {inlineAnswer(429)},
         kDirectUploadOff,
         E::rateLimited(60, "Too many requests. Try again in a minute."),
         ticketThenInline},
        {"inline 413", {inlineAnswer(413)}, kDirectUploadOff, Upload::storageFull, ticketThenInline},
        {"inline over the quota",
         {ticketAnswer(409, R"({"code":"direct_upload_off"})")},
         {{"blobs.quotaBytes", 10}},
         Upload::storageFull,
         ticketThenInline},
        {"inline 500 with a text",
         {inlineAnswer(500, R"({"error":"Later."})")},
         kDirectUploadOff,
         E::server("Later."),
         ticketThenInline},
        {"inline exchange fails",
         {FakeSwitchPlan(kInlinePath).method("PUT").count(2).dropBefore()},
         kDirectUploadOff,
         ExchangeKind::connectionLost,
         ticketThenInline},
    };
    for (const UploadCase& each : cases) {
        // Plans that a case did not use up, flags and recorded requests must not reach the next
        // case.
        startAfresh();
        for (const FakeSwitchPlan& plan : each.switches) fake().addSwitch(plan);
        for (const auto& [name, value] : each.flags) fake().setFlag(name, value);
        EXPECT_EQ(outcomeOf<Upload>([&] { return put(envelope); }), each.expected) << each.name;
        // Compared without folding repeats, so an extra ticket or a second upload would fail the
        // case.
        EXPECT_EQ(blobSteps(fake().requests()), each.steps) << each.name;
    }
}

TEST_F(BlobUploadTest, AnEnvelopeWithoutBlobBytesGoesInlineAtOnce) {
    const std::string nonce = base64Of(countingBytes(12));
    // blobBytes gives nothing for these envelopes. There is then no byte length to ask a ticket
    // for and nothing to put to storage, so the first request is already the inline one.
    const std::vector<std::pair<const char*, CipherEnvelope>> envelopes = {
        {"version 2", {2, nonce, "AAAA"}},
        {"a nonce of 256 bytes", {1, base64Of(countingBytes(256)), "AAAA"}},
        {"a line break in the data", {1, nonce, "AA\nAA"}},
    };
    for (const auto& [name, odd] : envelopes) {
        startAfresh();
        EXPECT_EQ(put(odd), Upload::stored) << name;
        EXPECT_EQ(blobSteps(fake().requests()), Steps{"inline PUT"}) << name;
        // The envelope arrives as it was, line break and foreign version included; the inline way
        // does not normalise it.
        EXPECT_EQ(heldEnvelope("att-1"), odd.toJSON()) << name;
    }
}

TEST_F(BlobUploadTest, TheTicketWaySendsTheBlobBytesToStorageWithNoHeaderOfItsOwn) {
    // Nonce and ciphertext are known bytes, so the storage body can be written out below.
    const CipherEnvelope sealed = sealedEnvelope(countingBytes(12, 1), countingBytes(100, 50));
    EXPECT_EQ(put(sealed), Upload::stored);
    const auto requests = fake().requests();
    // An ASSERT, because the lines below index the three requests.
    ASSERT_EQ(blobSteps(requests), (Steps{"ticket", "storage PUT", "confirm"}));

    const auto& ticket = requests[0];
    EXPECT_EQ(ticket.path, kTicketPath);
    EXPECT_EQ(ticket.header("Authorization"), "Bearer " + account.session);
    EXPECT_EQ(ticket.header("Content-Type"), "application/json");
    // 114 is the size of the binary form: 2 + 12 + 100. The body is compared as text, so the order
    // of its members counts too.
    EXPECT_EQ(ticket.body, R"({"noteId":"note-1","byteLength":114})");

    const auto& storage = requests[1];
    EXPECT_EQ(storage.method, "PUT");
    // Neither the session token nor a content type goes to the storage address; these two headers
    // belong to HTTP itself.
    EXPECT_EQ(storage.headerNames(), (Names{"content-length", "host"}));
    EXPECT_EQ(storage.body, std::string("\x01\x0C", 2) + countingBytes(12, 1) + countingBytes(100, 50));

    const auto& confirm = requests[2];
    EXPECT_EQ(confirm.path, kConfirmPath);
    EXPECT_EQ(confirm.header("Authorization"), "Bearer " + account.session);
    // Parsed and read member by member, because the upload handle is chosen by the fake and cannot
    // be written out here.
    const JSONValue confirmed = JSONValue::parse(confirm.body);
    const vevu::JSONObjectReader in(confirmed);
    EXPECT_EQ(in.required<std::string>("noteId"), "note-1");
    EXPECT_EQ(in.required<double>("updatedAt"), kUpdatedAt);
    EXPECT_FALSE(in.required<std::string>("upload").empty());
    // Exactly the three members just read. In particular the byte length belongs to the ticket and
    // is not repeated.
    EXPECT_EQ(in.object().size(), 3u);

    // The fake rebuilt the envelope from the storage bytes, so this covers the whole way and not
    // just the requests.
    EXPECT_EQ(heldEnvelope("att-1"), sealed.toJSON());
}

TEST_F(BlobUploadTest, AFailedStorageUploadSendsTheSameEnvelopeInline) {
    fake().setFlag("blobs.storagePutFails", true);
    EXPECT_EQ(put(envelope), Upload::stored);
    const auto requests = fake().requests();
    ASSERT_EQ(blobSteps(requests), (Steps{"ticket", "storage PUT", "inline PUT"}));
    const JSONValue body = JSONValue::parse(requests[2].body);
    // The whole object is compared: the inline body has neither the unused upload handle nor a
    // byte length.
    EXPECT_EQ(body,
              JSONValue(JSONObject{{"noteId", "note-1"}, {"updatedAt", kUpdatedAt}, {"envelope", envelope.toJSON()}}));
    EXPECT_EQ(requests[2].header("Authorization"), "Bearer " + account.session);
    EXPECT_EQ(heldEnvelope("att-1"), envelope.toJSON());
}

TEST_F(BlobUploadTest, EveryBodyNamesTheVaultOwnerOnlyWhenOneIsSet) {
    fake().setFlag("blobs.storagePutFails", true);  // ticket, storage, then inline
    EXPECT_EQ(put(envelope), Upload::stored);
    // The storage body is searched as well; it holds blob bytes and must not name an owner either.
    for (const auto& request : fake().requests()) {
        EXPECT_EQ(request.body.find("vaultAccountId"), std::string::npos) << request.path;
    }

    fake().clearRequests();
    // Null takes the flag back, so storage works again for the next upload.
    fake().setFlag("blobs.storagePutFails", nullptr);
    // The account's own id, which the service accepts as owner.
    client->setVaultOwner(account.accountId);
    // One upload by ticket and one inline, kept in the same record, so that the three kinds of
    // JSON body can be checked together.
    EXPECT_EQ(put(envelope), Upload::stored);
    fake().setFlag("blobs.directUploadOff", true);
    EXPECT_EQ(put(envelope), Upload::stored);
    const auto requests = fake().requests();
    ASSERT_EQ(blobSteps(requests), (Steps{"ticket", "storage PUT", "confirm", "ticket", "inline PUT"}));
    // Index 1 is left out: it is the storage upload, whose body is binary and would not parse as
    // JSON.
    for (const std::size_t i : {0u, 2u, 3u, 4u}) {
        const JSONValue body = JSONValue::parse(requests[i].body);
        const JSONValue* owner = body.find("vaultAccountId");
        // Must stop the test when the member is missing, since the pointer is followed next.
        ASSERT_NE(owner, nullptr) << requests[i].path;
        EXPECT_EQ(*owner, JSONValue(account.accountId));
    }

    // The service refuses a write for another account's vault; that is a
    // failure, not a reason to go inline.
    fake().clearRequests();
    // Direct uploads are allowed again, so the refusal below can come from the owner alone.
    fake().setFlag("blobs.directUploadOff", nullptr);
    client->setVaultOwner("acct-someone-else");
    EXPECT_EQ(identityErrorOf([&] { (void)put(envelope); }),
              IdentityClientError::server("This vault belongs to another account."));
    // Going inline would only repeat a write the service has refused, so the call ends at the
    // ticket.
    EXPECT_EQ(blobSteps(fake().requests()), Steps{"ticket"});
}

TEST_F(BlobUploadTest, AnIdStaysOneSegmentOfItsPath) {
    // Unescaped, the slash would add a segment, and the service would read "x" as part of the
    // route.
    EXPECT_EQ(put(envelope, "att 1/x"), Upload::stored);
    fake().setFlag("blobs.directUploadOff", true);
    EXPECT_EQ(put(envelope, "att 2/../y"), Upload::stored);
    const auto requests = fake().requests();
    ASSERT_EQ(blobSteps(requests), (Steps{"ticket", "storage PUT", "confirm", "ticket", "inline PUT"}));
    EXPECT_EQ(requests[0].path, "/v1/sync/blobs/att%201%2Fx/upload");
    EXPECT_EQ(requests[2].path, "/v1/sync/blobs/att%201%2Fx/confirm");
    // Requests 0 to 2 belong to the first upload, 3 and 4 to the second. The dots need no
    // escaping, because with both slashes escaped ".." is no longer a segment by itself.
    EXPECT_EQ(requests[4].path, "/v1/sync/blobs/att%202%2F..%2Fy");
    const JSONObject held = heldBlobs();
    // The fake undoes the escaping and holds the blobs under the ids as given.
    EXPECT_TRUE(held.contains("att 1/x"));
    EXPECT_TRUE(held.contains("att 2/../y"));
}

TEST_F(BlobUploadTest, AnEmptyOrDotIdFailsBeforeAnythingIsSent) {
    // "%2e%2E" has to stay last. The other ids are checked against an empty request record, and
    // its own check reads the first request recorded.
    for (const std::string id : {"", ".", "..", "%2e%2E"}) {
        fake().setFlag("blobs.directUploadOff", nullptr);
        if (id != "%2e%2E") {
            // Escaping cannot help here: "." and ".." contain nothing to escape and would be
            // resolved away as path segments, and an empty id would leave no segment. The client
            // refuses them before sending.
            EXPECT_EQ(identityErrorOf([&] { (void)put(envelope, id); }), IdentityClientError::transport()) << id;
            EXPECT_EQ(identityErrorOf([&] { (void)client->putBlobInline(id, "note-1", kUpdatedAt, envelope); }),
                      IdentityClientError::transport())
                << id;
            EXPECT_TRUE(fake().requests().empty()) << id;
        } else {
            // Its "%" is escaped: a harmless segment, sent.
            EXPECT_EQ(put(envelope, id), Upload::stored);
            // The percent sign itself becomes %25, so the service decodes the id back to the
            // literal text and not to two dots.
            EXPECT_EQ(fake().requests().front().path, "/v1/sync/blobs/%252e%252E/upload");
        }
    }
    // Without blob bytes the inline way refuses them the same way.
    EXPECT_EQ(identityErrorOf([&] { (void)put(CipherEnvelope{2, "", ""}, ".."); }), IdentityClientError::transport());
}

TEST_F(BlobUploadTest, WithoutASessionNothingIsSent) {
    client->clearSession();
    // putBlob, putBlobInline and putJSON report the missing session as an error of their own,
    // without waiting for a 401 from the service.
    EXPECT_EQ(identityErrorOf([&] { (void)put(envelope); }), IdentityClientError::unauthorized());
    EXPECT_EQ(identityErrorOf([&] { (void)client->putBlobInline("att-1", "note-1", kUpdatedAt, envelope); }),
              IdentityClientError::unauthorized());
    EXPECT_EQ(identityErrorOf([&] { (void)client->putJSON("/v1/shared/brains/b-1/blobs/att-1", {}, envelope); }),
              IdentityClientError::unauthorized());
    // The generic ticket way gives nothing: its caller goes inline.
    EXPECT_FALSE(client->uploadWithTicket("/v1/sync/blobs/att-1", {}, envelope));
    EXPECT_TRUE(fake().requests().empty());
}

TEST_F(BlobUploadTest, ASessionEndedDuringTheStorageUploadStopsTheConfirm) {
    // The storage upload is held up; the session ends once it arrived.
    fake().addSwitch(FakeSwitchPlan("/storage/uploads/").method("PUT").delay(2.0));
    // The jthread asks for a stop and joins when it goes out of scope. If the upload never reached
    // storage, the loop still ends and the test does not hang.
    std::jthread signOut([&](std::stop_token stop) {
        while (!stop.stop_requested()) {
            const auto requests = fake().requests();
            // The request is recorded on arrival, before its delay is over. The check for an empty
            // record must come first, because back() needs an element.
            if (!requests.empty() && blobSteps(requests).back() == "storage PUT") break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        client->clearSession();
    });
    EXPECT_EQ(identityErrorOf([&] { (void)put(envelope); }), IdentityClientError::unauthorized());
    // The session is looked at again before the confirm. The bytes have reached storage by then,
    // but without a session no confirm is sent.
    EXPECT_EQ(blobSteps(fake().requests()), (Steps{"ticket", "storage PUT"}));
}

TEST_F(BlobUploadTest, UploadHandlesAndStorageAddressesReachNoLogOrErrorText) {
    // Must exist before the first upload, and it goes on collecting through the restart below.
    const vevu::fixtures::LogCapture log;
    EXPECT_EQ(put(envelope), Upload::stored);
    const auto requests = fake().requests();
    ASSERT_EQ(blobSteps(requests), (Steps{"ticket", "storage PUT", "confirm"}));
    // From an ordinary upload: the path and handle the fake itself gave out. They are looked for
    // in the log at the end.
    const std::string storagePath = requests[1].path;
    const std::string handle =
        vevu::JSONObjectReader(JSONValue::parse(requests[2].body)).required<std::string>("upload");

    // A service that echoes the handle, the address and the token in its
    // refusal of the confirm.
    startAfresh();
    // Chosen texts that are easy to search for, in an address outside the fake's usual storage
    // paths.
    const std::string address = fake().origin() + "/elsewhere/" + "storage-secret";
    fake().addSwitch(
        ticketAnswer(200, vevu::toJSONText(JSONValue(JSONObject{{"upload", "handle-secret"}, {"url", address}}))));
    // A 201 is a success too. The upload has to count as done, or the client would go inline and
    // never meet the confirm's refusal.
    fake().addSwitch(FakeSwitchPlan("/elsewhere/").method("PUT").status(201));
    // A refusal's text normally becomes the error's message, as "Disk on fire." does above. This
    // one holds three values that must not get through that way.
    const std::string echo = "handle-secret at " + address + " for Bearer " + account.session;
    fake().addSwitch(confirmAnswer(500, vevu::toJSONText(JSONValue(JSONObject{{"error", echo}}))));
    const auto error = identityErrorOf([&] { (void)put(envelope); });

    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), IdentityClientError::Kind::server);
    for (const std::string& secret : {std::string("handle-secret"), address, account.session}) {
        EXPECT_EQ(std::string(error->what()).find(secret), std::string::npos) << secret;
    }
    // Proves that the capture received the client's lines; without it the absences below would
    // mean nothing.
    EXPECT_TRUE(log.contains("answered with status"));
    // The marker alone is searched for, not the whole address, so a shortened or rewritten address
    // would be noticed too.
    for (const std::string& secret :
         {storagePath, handle, std::string("storage-secret"), std::string("handle-secret")}) {
        EXPECT_FALSE(log.contains(secret)) << secret;
    }
}

TEST_F(BlobUploadTest, TheGenericTicketWaySendsTheCallersMembers) {
    const std::string path = "/v1/sync/blobs/att-7";
    // Two members of the caller's choosing. The client passes them on without knowing them, and
    // adds its own next to them.
    const JSONObject fields{{"noteId", "note-7"}, {"keyEpoch", 3}};
    const JSONObject before = fields;
    const auto answer = client->uploadWithTicket(path, fields, envelope);
    ASSERT_TRUE(answer);
    // The answer handed back is the confirm's, the last of the three requests.
    EXPECT_EQ(answer->status, 200);
    EXPECT_EQ(JSONValue::parse(answer->body), JSONValue(JSONObject{{"ok", true}}));
    EXPECT_EQ(fields, before);

    const auto requests = fake().requests();
    ASSERT_EQ(blobSteps(requests), (Steps{"ticket", "storage PUT", "confirm"}));
    // Cast because the JSON value is built from a double; a size this small is exact in one.
    const auto blobSize = static_cast<double>(IdentityClient::blobBytes(envelope)->size());
    EXPECT_EQ(JSONValue::parse(requests[0].body),
              JSONValue(JSONObject{{"noteId", "note-7"}, {"keyEpoch", 3}, {"byteLength", blobSize}}));
    const JSONValue confirm = JSONValue::parse(requests[2].body);
    EXPECT_EQ(*confirm.find("noteId"), JSONValue("note-7"));
    EXPECT_EQ(*confirm.find("keyEpoch"), JSONValue(3));
    EXPECT_TRUE(confirm.find("upload") && confirm.find("upload")->isString());
    // The ticket announces the length and the confirm names the upload; neither carries the
    // other's member.
    EXPECT_EQ(confirm.find("byteLength"), nullptr);
    EXPECT_EQ(heldEnvelope("att-7"), envelope.toJSON());
}

// This way sorts answers differently from putBlob. A 413 of any kind and a 503 without a wait come
// back as they are, where putBlob goes inline. A ticket request that gets no answer gives nothing,
// where putBlob throws. An absent result tells the caller to send the envelope inline, and a
// present one is the service's word on the upload.
TEST_F(BlobUploadTest, TheGenericTicketWayLeavesEveryRefusalToItsCaller) {
    struct Case {
        const char* name;
        std::vector<FakeSwitchPlan> switches;
        JSONObject flags;
        std::optional<int> expectedStatus;  // absent: nothing (go inline)
        Steps steps;
    };
    // Nothing comes back for a 404, for direct uploads switched off, for a ticket without a usable
    // address and for a failed storage step. An unreadable or odd code in a 409 is not taken as
    // leave to go inline: the 409 is returned.
    const std::vector<Case> cases = {
        {"401", {ticketAnswer(401)}, {}, 401, {"ticket"}},
        {"413 of any kind", {ticketAnswer(413, R"({"code":"too_big"})")}, {}, 413, {"ticket"}},
        {"storage full", {}, {{"blobs.quotaBytes", 1}}, 413, {"ticket"}},
        {"429", {ticketAnswer(429)}, {}, 429, {"ticket"}},
        {"503 without a wait", {ticketAnswer(503)}, {}, 503, {"ticket"}},
        {"409 with another code", {ticketAnswer(409, R"({"code":"nope"})")}, {}, 409, {"ticket"}},
        {"409 with a code that is no text", {ticketAnswer(409, R"({"code":5})")}, {}, 409, {"ticket"}},
        {"409 that is not JSON", {ticketAnswer(409, "no")}, {}, 409, {"ticket"}},
        {"direct upload off", {}, kDirectUploadOff, std::nullopt, {"ticket"}},
        {"404", {ticketAnswer(404)}, {}, std::nullopt, {"ticket"}},
        {"200 without a url", {ticketAnswer(200, R"({"upload":"h"})")}, {}, std::nullopt, {"ticket"}},
        {"200 with a file url",
         {ticketAnswer(200, R"({"upload":"h","url":"file:///etc/passwd"})")},
         {},
         std::nullopt,
         {"ticket"}},
        {"ticket exchange fails", {FakeSwitchPlan(kTicketPath).count(2).dropBefore()}, {}, std::nullopt, {"ticket"}},
        {"storage fails", {}, {{"blobs.storagePutFails", true}}, std::nullopt, {"ticket", "storage PUT"}},
        {"confirm 500, unread", {confirmAnswer(500, "x")}, {}, 500, {"ticket", "storage PUT", "confirm"}},
    };
    for (const Case& each : cases) {
        startAfresh();
        for (const FakeSwitchPlan& plan : each.switches) fake().addSwitch(plan);
        for (const auto& [name, value] : each.flags) fake().setFlag(name, value);
        const auto answer = client->uploadWithTicket(kInlinePath, JSONObject{{"noteId", "note-1"}}, envelope);
        // Reduces the answer to its status, so that "nothing" and a refusal can be compared in one
        // expression.
        EXPECT_EQ(answer ? std::optional(answer->status) : std::nullopt, each.expectedStatus) << each.name;
        EXPECT_EQ(blobSteps(fake().requests()), each.steps) << each.name;
    }

    // Only a confirm that cannot be sent fails.
    startAfresh();
    // By now storage has the bytes and the fate of the confirm is unknown, so the failure is
    // thrown. Giving nothing would tell the caller to go inline.
    fake().addSwitch(FakeSwitchPlan(kConfirmPath).count(2).dropBefore());
    EXPECT_EQ(vevu::fixtures::exchangeErrorOf([&] {
                  (void)client->uploadWithTicket(kInlinePath, JSONObject{{"noteId", "note-1"}}, envelope);
              }),
              ExchangeKind::connectionLost);
}

TEST_F(BlobUploadTest, TheGenericInlineWayGivesEveryAnswerToItsCaller) {
    // The caller's own "envelope" member is there to be overwritten: the envelope passed as
    // argument wins, as the body compared below shows.
    const JSONObject fields{{"noteId", "note-1"}, {"updatedAt", 5}, {"envelope", "replaced"}};
    const auto stored = client->putJSON(kInlinePath, fields, envelope);
    EXPECT_EQ(stored.status, 200);
    EXPECT_EQ(heldEnvelope("att-1"), envelope.toJSON());
    const auto sent = fake().requests().back();
    EXPECT_EQ(sent.method, "PUT");
    // The full set of headers for a request to the service. Compare the storage upload, which has
    // just the length and the host.
    EXPECT_EQ(sent.headerNames(), (Names{"authorization", "content-length", "content-type", "host", "user-agent"}));
    EXPECT_EQ(JSONValue::parse(sent.body),
              JSONValue(JSONObject{{"noteId", "note-1"}, {"updatedAt", 5}, {"envelope", envelope.toJSON()}}));

    fake().addSwitch(inlineAnswer(500, R"({"error":"Later."})"));
    // The refusal is returned with its status and body untouched, not thrown, so the caller can
    // read codes the client does not know.
    const auto failed = client->putJSON(kInlinePath, fields, envelope);
    EXPECT_EQ(failed.status, 500);
    EXPECT_EQ(failed.body, R"({"error":"Later."})");

    // Needed because the two uploads above are still on record, and the last check expects none.
    fake().clearRequests();
    // A path starting with two slashes names a host when resolved as a URL reference, so the
    // request and its session token would leave the service. It is refused before anything is
    // sent.
    EXPECT_EQ(identityErrorOf([&] { (void)client->putJSON("//elsewhere.test/v1/x", fields, envelope); }),
              IdentityClientError::transport());
    EXPECT_TRUE(fake().requests().empty());
}

}  // namespace
