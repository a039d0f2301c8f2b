/*
 * Tests the fake service's blob storage, first over HTTP and then directly on its byte conversions
 * and its store. An upload over HTTP runs in three steps: a ticket gives a handle and a storage
 * address, the bytes are put at that address without a session, and a confirm with the handle
 * makes the blob listable. The HTTP tests act as whichever account `session` names at that moment.
 * The direct tests need no running service and use the same sample blob.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "FakeBlobBytes.hpp"
#include "FakeBlobStore.hpp"
#include "model/JSONObjectReader.hpp"
#include "model/JSONValue.hpp"
#include "model/JSONWriter.hpp"
#include "platform/http/HttpTransport.hpp"
#include "support/FakeServiceFixture.hpp"

namespace {

using vevu::JSONObject;
using vevu::JSONValue;
using vevu::http::HttpRequest;
using vevu::http::HttpResponse;

// A 12-byte nonce (bytes 0 to 11) and 5 bytes of ciphertext.
const std::string kBlobBytes =
    std::string("\x01\x0C", 2) + std::string("\x00\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B", 12) + "sealed";
// The JSON form of the blob in kBlobBytes. The tests convert between the two in both directions,
// so a change to one needs the matching change to the other.
const JSONValue kEnvelope(JSONObject{{"v", 1}, {"iv", "AAECAwQFBgcICQoL"}, {"data", "c2VhbGVk"}});

class FakeBlobTest : public vevu::fixtures::FakeServiceTest {
protected:
    // The base class sets up first, because the account is made on the service that fake()
    // returns.
    void SetUp() override {
        FakeServiceTest::SetUp();
        session = fake().createAccount().session;
    }

    // Storage addresses and links come back as full addresses and are used as they are, while a
    // path gets the service's origin in front. With `signedIn` false no Authorization header goes
    // out, which is how the tests reach storage.
    HttpResponse call(std::string method, const std::string& target, std::optional<std::string> body = std::nullopt,
                      bool signedIn = true) {
        HttpRequest request;
        request.method = std::move(method);
        request.url = target.starts_with("http") ? target : fake().origin() + target;
        request.timeoutSeconds = 10;
        if (signedIn) request.headers.push_back({"Authorization", "Bearer " + session});
        request.body = std::move(body);
        return transport.perform(request);
    }

    // A ticket for the id: its upload handle and storage address.
    std::pair<std::string, std::string> ticket(const std::string& id, std::size_t byteLength) {
        const HttpResponse answer = call("POST", "/v1/sync/blobs/" + id + "/upload",
                                         R"({"noteId":"note-1","byteLength":)" + std::to_string(byteLength) + "}");
        // An EXPECT, since the ASSERT macros return without a value and cannot stand in a function
        // that returns one.
        EXPECT_EQ(answer.status, 200) << answer.body;
        const JSONValue json = JSONValue::parse(answer.body);
        const vevu::JSONObjectReader in(json);
        return {in.required<std::string>("upload"), in.required<std::string>("url")};
    }

    // Names the same note as ticket() does, so that the two requests of one upload agree.
    std::string confirmBody(const std::string& upload) {
        return vevu::toJSONText(JSONValue(JSONObject{{"upload", upload}, {"noteId", "note-1"}, {"updatedAt", 5}}));
    }

    // The session that call() signs with. A test may replace it midway to act as another account.
    std::string session;
    vevu::http::HttpTransport transport;
};

TEST_F(FakeBlobTest, AStorageAddressTakesOnePutAndALinkServesOnce) {
    const auto [upload, address] = ticket("att-1", kBlobBytes.size());
    EXPECT_TRUE(address.starts_with(fake().origin() + "/storage/uploads/")) << address;
    EXPECT_EQ(call("PUT", address, kBlobBytes, false).status, 200);
    // The address is spent by the first put, even though the upload is not confirmed yet.
    EXPECT_EQ(call("PUT", address, kBlobBytes, false).status, 404);
    EXPECT_EQ(call("POST", "/v1/sync/blobs/att-1/confirm", confirmBody(upload)).status, 200);
    // The handle is spent too.
    EXPECT_EQ(call("POST", "/v1/sync/blobs/att-1/confirm", confirmBody(upload)).status, 404);

    // With delivery=url the entry holds a link to the bytes; without it, as further down, the
    // entry holds the envelope itself.
    const HttpResponse listed = call("GET", "/v1/sync/blobs?ids=att-1&delivery=url");
    ASSERT_EQ(listed.status, 200);
    const auto entries = vevu::JSONObjectReader(JSONValue::parse(listed.body)).required<vevu::JSONArray>("blobs");
    ASSERT_EQ(entries.size(), 1u);
    const std::string link = *entries[0].find("url")->stringValue();
    const HttpResponse first = call("GET", link, std::nullopt, false);
    EXPECT_EQ(first.status, 200);
    EXPECT_EQ(first.body, kBlobBytes);
    EXPECT_EQ(call("GET", link, std::nullopt, false).status, 404);

    // The spent link does not use up the blob: it is still listed, and what was put as binary
    // comes back as its JSON envelope.
    const HttpResponse inlined = call("GET", "/v1/sync/blobs?ids=att-1");
    EXPECT_EQ(
        JSONValue::parse(inlined.body),
        JSONValue(JSONObject{
            {"blobs", vevu::JSONArray{JSONValue(JSONObject{{"attachmentId", "att-1"}, {"envelope", kEnvelope}})}}}));
}

// Two kinds of refusal are told apart: 400 when the bytes are missing or of the wrong length, 404
// when the handle does not belong to the id or the account that asks.
TEST_F(FakeBlobTest, AConfirmNeedsItsBytesInFullAndFromItsOwnAccount) {
    const auto [waiting, unused] = ticket("att-1", kBlobBytes.size());
    EXPECT_EQ(call("POST", "/v1/sync/blobs/att-1/confirm", confirmBody(waiting)).status, 400);

    // The ticket announces 21 bytes and 20 are put. The put itself still answers 200; the length
    // is held against the ticket at the confirm.
    const auto [short_, shortAddress] = ticket("att-2", kBlobBytes.size() + 1);
    EXPECT_EQ(call("PUT", shortAddress, kBlobBytes, false).status, 200);
    EXPECT_EQ(call("POST", "/v1/sync/blobs/att-2/confirm", confirmBody(short_)).status, 400);

    const auto [upload, address] = ticket("att-3", kBlobBytes.size());
    EXPECT_EQ(call("PUT", address, kBlobBytes, false).status, 200);
    EXPECT_EQ(call("POST", "/v1/sync/blobs/att-4/confirm", confirmBody(upload)).status, 404);
    // From here on the calls come from a second account, which holds a valid session but not the
    // handle.
    session = fake().createAccount().session;
    EXPECT_EQ(call("POST", "/v1/sync/blobs/att-3/confirm", confirmBody(upload)).status, 404);
    // This body lacks its noteId. The next one is complete but goes out without a session, hence
    // 401.
    EXPECT_EQ(call("POST", "/v1/sync/blobs/att-3/upload", R"({"byteLength":3})").status, 400);
    EXPECT_EQ(call("POST", "/v1/sync/blobs/att-3/upload", R"({"noteId":"n","byteLength":3})", false).status, 401);
}

TEST_F(FakeBlobTest, RefusesIdListsOverTheBoundsOfAClientsGroups) {
    // Makes `count` distinct ids of `length` characters, the index padded in front with x:
    // idList(2, 4) gives "xxx0,xxx1". `length` must be at least the number of digits in the
    // largest index, or the subtraction below wraps around.
    const auto idList = [](std::size_t count, std::size_t length) {
        std::string list;
        for (std::size_t i = 0; i < count; ++i) {
            if (i > 0) list += ",";
            const std::string number = std::to_string(i);
            list += std::string(length - number.size(), 'x') + number;
        }
        return list;
    };
    // Up to 100 ids pass with links and up to 50 with inlined envelopes. The length counts as
    // well: 80 ids of 19 characters make 80 * (19 + 1) = 1600 and pass, while two of 800 make 2 *
    // (800 + 1) = 1602 and are refused, although two ids are far below either count.
    const std::vector<std::tuple<std::string, int>> cases = {
        {"ids=" + idList(100, 4) + "&delivery=url", 200},
        {"ids=" + idList(101, 4) + "&delivery=url", 400},
        {"ids=" + idList(50, 4), 200},
        {"ids=" + idList(51, 4), 400},
        {"ids=" + idList(80, 19) + "&delivery=url", 200},  // 1600 bytes with a comma per id
        {"ids=" + idList(2, 800), 400},
        {"ids=" + idList(1, 3000) + "&delivery=url", 200},  // one id stands alone
        {"delivery=url", 400},
    };
    for (const auto& [query, status] : cases) {
        EXPECT_EQ(call("GET", "/v1/sync/blobs?" + query).status, status) << query.substr(0, 40);
    }
}

TEST(FakeBlobBytes, ReadAndWriteTheBinaryForm) {
    EXPECT_EQ(vevu::fake::blobBytesOf(kEnvelope), kBlobBytes);
    EXPECT_EQ(vevu::fake::envelopeOfBlobBytes(kBlobBytes), kEnvelope);
    EXPECT_FALSE(vevu::fake::blobBytesOf(JSONValue(JSONObject{{"v", 2}, {"iv", ""}, {"data", ""}})));
    // Only 5 bytes follow the two leading ones, fewer than the 12 of a nonce.
    EXPECT_FALSE(vevu::fake::envelopeOfBlobBytes(std::string("\x01\x0C", 2) + "short"));
    // The JSON form is a leading byte 2 and then the envelope's text, whereas the binary form
    // starts with byte 1.
    EXPECT_EQ(vevu::fake::jsonBlobBytesOf(kEnvelope), "\x02" + vevu::toJSONText(kEnvelope));
}

TEST(FakeBlobStore, KeepsBlobsButNotTicketsAcrossASave) {
    using vevu::fake::FakeBlob;
    // An envelope that does not fit the binary form, so the store has to keep it as JSON.
    const JSONValue odd(JSONObject{{"v", 2}, {"iv", "?"}, {"data", ""}});
    vevu::fake::FakeBlobStore store;
    store.put("acct-1", "att-1", FakeBlob::fromBytes("note-1", 5, kBlobBytes));
    store.put("acct-1", "att-2", FakeBlob::fromEnvelope("note-2", 6, kEnvelope));
    store.put("acct-1", "att-3", FakeBlob::fromEnvelope("note-3", 7, odd));
    const auto opened = store.openTicket({"acct-1", "att-4", "note-1", 20, std::nullopt});
    const std::string link = store.openLink({"acct-1", "att-1"});

    vevu::fake::FakeBlobStore loaded;
    loaded.load(store.save());
    for (const char* id : {"att-1", "att-2", "att-3"}) {
        const auto* blob = loaded.find("acct-1", id);
        ASSERT_NE(blob, nullptr) << id;
        EXPECT_EQ(blob->toJSON(), store.find("acct-1", id)->toJSON()) << id;
        EXPECT_EQ(blob->storageBytes(false), store.find("acct-1", id)->storageBytes(false)) << id;
    }
    EXPECT_EQ(loaded.find("acct-1", "att-1")->envelope(), kEnvelope);
    EXPECT_EQ(loaded.find("acct-1", "att-3")->envelope(), odd);
    EXPECT_EQ(loaded.find("acct-1", "att-3")->storageBytes(false), "\x02" + vevu::toJSONText(odd));
    // The handle and the link worked on the store that made them, but a loaded store knows
    // neither.
    EXPECT_EQ(loaded.ticket(opened.upload), nullptr);
    EXPECT_FALSE(loaded.takeLink(link));
    const auto oddSize = static_cast<std::int64_t>(vevu::toJSONText(odd).size());
    // The sample blob counts 2 + 12 + 6 = 20 bytes whether it came in as bytes or as an envelope;
    // the odd one counts its JSON text without the leading byte. Naming att-1 as the second
    // argument leaves its 20 out of the sum.
    EXPECT_EQ(loaded.sizeHeld("acct-1", ""), 20 + 20 + oddSize);
    EXPECT_EQ(loaded.sizeHeld("acct-1", "att-1"), 20 + oddSize);
}

}  // namespace
