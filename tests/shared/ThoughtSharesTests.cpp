/*
 * Checks how a note's share links are filtered by expiry, read from JSON and stopped through a
 * signed-in client. stopShares lists the note's links with a GET, then sends a DELETE for each
 * live one in listed order and returns how many it stopped; an error ends the call and is thrown
 * to the caller. The stopping tests run against a fake server, whose stored links are set and read
 * back through control calls, while addSwitch scripts a chosen reply.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/JSONObjectBuilder.hpp"
#include "model/JSONWriter.hpp"
#include "shared/ThoughtShares.hpp"
#include "support/IdentityClientFixture.hpp"

namespace vevu {
namespace {

using fixtures::FakeSwitchPlan;
using fixtures::identityErrorOf;
using Strings = std::vector<std::string>;

// Serves as "now" in these tests. Whole numbers of this size are exact in a double, so adding or
// taking 1 gives a true neighbour.
constexpr double kSharedAt = 1'700'000'000'000;

ThoughtShareLink link(std::string id, std::string noteId, std::optional<double> expiresAt = std::nullopt) {
    return {.id = std::move(id), .noteId = std::move(noteId), .expiresAt = expiresAt};
}

TEST(ThoughtShareLinks, LiveUntilTheirExpiry) {
    const std::vector<ThoughtShareLink> links = {link("forever", "n"), link("now", "n", kSharedAt),
                                                 link("later", "n", kSharedAt + 1), link("past", "n", kSharedAt - 1),
                                                 link("far", "n", kSharedAt + 1e9)};
    // The expiry must lie strictly after now: the link expiring at kSharedAt is out, the one at
    // kSharedAt + 1 stays. A link without an expiry stays live, and the order is kept.
    EXPECT_EQ(ThoughtShares::live(links, kSharedAt),
              (std::vector<ThoughtShareLink>{link("forever", "n"), link("later", "n", kSharedAt + 1),
                                             link("far", "n", kSharedAt + 1e9)}));
    EXPECT_TRUE(ThoughtShares::live({}, kSharedAt).empty());
}

TEST(ThoughtShareLinks, DecodeFieldByField) {
    EXPECT_EQ(ThoughtShareLink::fromJSON(JSONValue::parse(R"({"id":"a","noteId":"n","expiresAt":5,"x":1})")),
              link("a", "n", 5));
    EXPECT_EQ(ThoughtShareLink::fromJSON(JSONValue::parse(R"({"id":"a","noteId":"n","expiresAt":null})")),
              link("a", "n"));
    // An unreadable expiresAt must fail the link; taken as absent, it would make the link live
    // forever.
    for (const char* bad : {R"({"noteId":"n"})", R"({"id":"a"})", R"({"id":1,"noteId":"n"})",
                            R"({"id":"a","noteId":"n","expiresAt":"soon"})", "[]"}) {
        EXPECT_THROW(ThoughtShareLink::fromJSON(JSONValue::parse(bad)), JSONDecodeError) << bad;
    }
}

class StoppingShares : public fixtures::SignedInClientTest {
protected:
    void setLinks(const std::vector<JSONValue>& links) {
        fake().control("PUT", "/_fake/shares/" + account.accountId,
                       JSONObjectBuilder(1).add("shares", JSONValue(JSONArray(links.begin(), links.end()))).build());
    }

    // Reads the server's own store, so it shows what was really deleted. Control calls do not turn
    // up in sent().
    [[nodiscard]] Strings heldIds() const {
        Strings ids;
        const JSONValue held = fake().control("GET", "/_fake/shares/" + account.accountId);
        for (const JSONValue& one : *held.find("shares")->arrayValue()) ids.push_back(*one.find("id")->stringValue());
        return ids;
    }

    // Method and path (with its query) of every request, as sent.
    [[nodiscard]] Strings sent() const {
        Strings lines;
        for (const auto& request : fake().requests()) {
            lines.push_back(request.method + " " + request.path + (request.query ? "?" + *request.query : ""));
        }
        return lines;
    }

    static JSONValue linkJSON(const std::string& id, const std::string& noteId,
                              std::optional<double> expiresAt = std::nullopt) {
        return JSONObjectBuilder(3).add("id", id).add("noteId", noteId).addIfPresent("expiresAt", expiresAt).build();
    }
};

TEST_F(StoppingShares, StopsOnlyTheNotesLiveLinks) {
    setLinks({linkJSON("s-forever", "note-1"), linkJSON("s-expired", "note-1", kSharedAt),
              linkJSON("s-later", "note-1", kSharedAt + 1), linkJSON("s-other", "note-2")});
    // s-expired ends exactly at kSharedAt, so it is not live and gets no DELETE; it stays in the
    // store beside the other note's link.
    EXPECT_EQ(stopShares(*client, "note-1", kSharedAt), 2u);
    EXPECT_EQ(sent(),
              (Strings{"GET /v1/shares?noteId=note-1", "DELETE /v1/shares/s-forever", "DELETE /v1/shares/s-later"}));
    EXPECT_EQ(heldIds(), (Strings{"s-expired", "s-other"}));
    // The session token goes with the list request and the DELETEs alike, and none of them carries
    // a body.
    for (const auto& request : fake().requests()) {
        EXPECT_EQ(request.header("Authorization"), "Bearer " + account.session);
        EXPECT_EQ(request.body, "");
    }

    // Nothing live: no stop request.
    fake().clearRequests();
    EXPECT_EQ(stopShares(*client, "note-1", kSharedAt), 0u);
    EXPECT_EQ(sent(), (Strings{"GET /v1/shares?noteId=note-1"}));
}

TEST_F(StoppingShares, ListedLinksOfAnotherNoteAreLeftAlone) {
    // The scripted list ignores the noteId query, so stopShares has to compare noteId itself. The
    // store is filled as well, because the DELETE goes there and heldIds reads it.
    fake().addSwitch(FakeSwitchPlan("/v1/shares")
                         .method("GET")
                         .status(200)
                         .body(toJSONText(JSONObjectBuilder(1)
                                              .add("shares", JSONValue(JSONArray{linkJSON("s-mine", "note-1"),
                                                                                 linkJSON("s-theirs", "note-2")}))
                                              .build())));
    setLinks({linkJSON("s-mine", "note-1"), linkJSON("s-theirs", "note-2")});
    EXPECT_EQ(stopShares(*client, "note-1", kSharedAt), 1u);
    EXPECT_EQ(heldIds(), (Strings{"s-theirs"}));
}

TEST_F(StoppingShares, IdsArePercentEncodedButForLettersDigitsAndDashUnderscoreDot) {
    const std::string noteId = "note 1/2?a=b&c#d%e~f\u00e9";
    setLinks({linkJSON("s.x_y-z", noteId), linkJSON("s 1/2?#%~\u00e9", noteId)});
    EXPECT_EQ(stopShares(*client, noteId, kSharedAt), 2u);
    // Encoding works on UTF-8 bytes with upper-case hex, so U+00E9 becomes %C3%A9. The tilde
    // becomes %7E although RFC 3986 leaves it unreserved, and a slash becomes %2F, which keeps the
    // id one path segment.
    EXPECT_EQ(sent(), (Strings{"GET /v1/shares?noteId=note%201%2F2%3Fa%3Db%26c%23d%25e%7Ef%C3%A9",
                               "DELETE /v1/shares/s.x_y-z", "DELETE /v1/shares/s%201%2F2%3F%23%25%7E%C3%A9"}));
    EXPECT_TRUE(heldIds().empty());
}

TEST_F(StoppingShares, ADotSegmentIdIsRefusedBeforeSending) {
    // Dots pass the encoder unchanged, so these ids would go out as segments that URL
    // normalisation removes: /v1/shares/.. resolves to /v1/. The refusal comes after the list and
    // before the DELETE.
    for (const std::string id : {".", ".."}) {
        fake().clearSwitches();
        fake().clearRequests();
        fake().addSwitch(
            FakeSwitchPlan("/v1/shares")
                .method("GET")
                .status(200)
                .body(toJSONText(
                    JSONObjectBuilder(1).add("shares", JSONValue(JSONArray{linkJSON(id, "note-1")})).build())));
        const auto error = identityErrorOf([&] { (void)stopShares(*client, "note-1", kSharedAt); });
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind(), IdentityClientError::Kind::transport);
        EXPECT_EQ(sent(), (Strings{"GET /v1/shares?noteId=note-1"}));
    }
}

TEST_F(StoppingShares, AListThatDoesNotReadStopsNothing) {
    // In order: no shares, a link without noteId, shares that is no array, text that is not JSON,
    // and an empty body. One bad link fails the whole list before a DELETE goes out.
    for (const std::string body : {"{}", R"({"shares":[{"id":"s1"}]})", R"({"shares":{}})", "<html>", ""}) {
        fake().clearSwitches();
        fake().clearRequests();
        fake().addSwitch(FakeSwitchPlan("/v1/shares").method("GET").status(200).body(body));
        const auto error = identityErrorOf([&] { (void)stopShares(*client, "note-1", kSharedAt); });
        ASSERT_TRUE(error) << body;
        EXPECT_EQ(error->message(), IdentityClientError::unreadableAnswerMessage) << body;
        EXPECT_EQ(sent().size(), 1u) << body;
    }
}

TEST_F(StoppingShares, AFailedStopEndsTheCallAndKeepsWhatWasStopped) {
    setLinks({linkJSON("s1", "note-1"), linkJSON("s2", "note-1"), linkJSON("s3", "note-1")});
    // s1 is stopped before the 500 and s3 is not tried after it, which leaves s2 and s3. The error
    // text comes from the "error" field of the reply.
    fake().addSwitch(FakeSwitchPlan("/v1/shares/s2").method("DELETE").status(500).body(R"({"error":"Broken."})"));
    EXPECT_EQ(identityErrorOf([&] { (void)stopShares(*client, "note-1", kSharedAt); }),
              IdentityClientError::server("Broken."));
    EXPECT_EQ(heldIds(), (Strings{"s2", "s3"}));
    EXPECT_EQ(sent().back(), "DELETE /v1/shares/s2");

    // Calling again stops what is left.
    EXPECT_EQ(stopShares(*client, "note-1", kSharedAt), 2u);
    // The plan for s2 was not cleared, so the count of 2 above relies on it having answered just
    // one request.
    EXPECT_TRUE(heldIds().empty());

    const auto unauthorized = identityErrorOf([&] {
        // The store is empty by now, so the error below comes from the missing session and not
        // from a failed stop. Signing out goes last because the calls above need the session.
        client->clearSession();
        (void)stopShares(*client, "note-1", kSharedAt);
    });
    ASSERT_TRUE(unauthorized);
    EXPECT_EQ(unauthorized->kind(), IdentityClientError::Kind::unauthorized);
}

}  // namespace
}  // namespace vevu
