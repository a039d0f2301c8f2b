/*
 * Runs whole mailbox pulls against the fake service, with a recording vault in place of the real
 * one, and compares what was claimed, filed, acknowledged, counted and announced. A pull lists the
 * pending items, asks the vault whether each non-empty one is already sealed, claims and seals the
 * rest, and acknowledges what is done in one request. Failure counts stay in the settings between
 * pulls, so several tests pull more than once. They clear the fake's request log in between,
 * because claimedIds reads everything logged since the last clearing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MailboxPullTestSupport.hpp"
#include "model/JSONWriter.hpp"

namespace vevu {
namespace {

using fixtures::errorOf;
using fixtures::FakeSwitchPlan;
using fixtures::ingest::kBrain;
using fixtures::ingest::MailboxPullTest;
using Ids = std::vector<std::string>;

// Builds an expected request for comparison with the recorded ones. Members not set here keep
// their defaults, so equality also shows that the pull left them alone.
CaptureRequest filedAs(std::string raw, NoteSource source, std::string key, std::optional<double> createdAt) {
    CaptureRequest request;
    request.raw = std::move(raw);
    request.defaultBrainId = kBrain;
    request.source = source;
    request.externalId = std::move(key);
    request.createdAt = createdAt;
    return request;
}

TEST_F(MailboxPullTest, FilesClaimsAndAcknowledgesEachItemAsItsKindSays) {
    fillMailbox({
        JSONObject{{"id", "m-empty"}, {"text", ""}},
        JSONObject{{"id", "m-notext"}, {"channel", "sms"}},
        JSONObject{{"id", "m-spaces"}, {"text", "   "}, {"channel", "email"}, {"receivedAt", 10}, {"capturedAt", 8}},
        JSONObject{{"id", "m-sms"},
                   {"text", "call mom"},
                   {"channel", "sms"},
                   {"messageId", "client:cap-9"},
                   {"receivedAt", 0},
                   {"capturedAt", -3}},
        JSONObject{{"id", "m-exact"}, {"text", "idea"}, {"channel", "EMAIL"}, {"messageId", "client:"}},
        JSONObject{{"id", "m-other"}, {"text", "web note"}, {"channel", "whatsapp"}, {"receivedAt", 1.7e12}},
        JSONObject{{"id", "m-known"}, {"text", "filed before"}},
        JSONObject{{"id", "m-known-key"}, {"text", "filed by key"}, {"messageId", "client:cap-known"}},
        JSONObject{{"id", "m-fail"}, {"text", "will fail"}},
    });
    // One message is already known under its own id, the other only under its client id. Both are
    // acknowledged without a claim or a second filing.
    vault.keys = {"m-known", "cap-known"};
    vault.failing = {"will fail"};

    const Ids acknowledged = pull();

    const Ids expected = {"m-empty", "m-notext", "m-spaces", "m-sms", "m-exact", "m-other", "m-known", "m-known-key"};
    EXPECT_EQ(acknowledged, expected);
    // The two items without text and the two already sealed are not claimed. m-fail is, since the
    // seal is tried only after the claim.
    EXPECT_EQ(claimedIds(), (Ids{"m-spaces", "m-sms", "m-exact", "m-other", "m-fail"}));
    // The item's id is asked first, then its messageId without the "client:" prefix. A hit on the
    // id ends the search, and the bare "client:" of m-exact gives no second key.
    EXPECT_EQ(vault.sealedAsked, (Ids{"m-spaces", "m-sms", "cap-9", "m-exact", "m-other", "m-known", "m-known-key",
                                      "cap-known", "m-fail"}));
    // The client id is the filing key where there is one, otherwise the item's id. For the time,
    // capturedAt 8 wins over receivedAt 10, while 0 and -3 are not positive and leave none.
    // Channels match exactly, so "EMAIL" is filed as api.
    EXPECT_EQ(vault.filed, (std::vector<CaptureRequest>{
                               filedAs("   ", NoteSource::email, "m-spaces", 8),
                               filedAs("call mom", NoteSource::sms, "cap-9", std::nullopt),
                               filedAs("idea", NoteSource::api, "m-exact", std::nullopt),
                               filedAs("web note", NoteSource::api, "m-other", 1.7e12),
                           }));
    EXPECT_EQ(waitingIds(), Ids{"m-fail"});
    EXPECT_EQ(attempts(), (MailboxAttempts{{{"m-fail", 1}}}));
    EXPECT_TRUE(vault.notices.empty());

    const auto requests = fake().requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.back().path, "/v1/ack");
    EXPECT_EQ(JSONValue::parse(requests.back().body), JSONValue(JSONObject{{"ids", encodeJSON(expected)}}));
}

// Counts are kept only for ids still in the mailbox. Dropping "gone" at 5 gives no notice, as
// nothing reached the limit in this pull.
TEST_F(MailboxPullTest, AnEmptyMailboxAcknowledgesNothingAndForgetsEveryCount) {
    MailboxAttempts{{{"gone", 5}, {"old", 2}}}.save(settings);
    EXPECT_TRUE(pull().empty());
    const auto requests = fake().requests();
    ASSERT_EQ(requests.size(), 1u);  // the pending list; an empty acknowledgement sends nothing
    EXPECT_EQ(requests[0].path, "/v1/pending");
    EXPECT_FALSE(settings.value("vevu.mailboxAttempts"));
    EXPECT_TRUE(vault.notices.empty());
}

TEST_F(MailboxPullTest, FiveFailedPullsGiveUpOnceAndLeaveTheMessageWaiting) {
    fillMailbox({JSONObject{{"id", "m-1"}, {"text", "stubborn"}}, JSONObject{{"id", "m-2"}, {"text", "fine"}}});
    vault.failing = {"stubborn"};
    // m-2 is filed and acknowledged in round 1, so later rounds see m-1 alone. Its count equals
    // the round number, and the notice comes when it reaches 5.
    for (int round = 1; round <= 5; ++round) {
        fake().clearRequests();
        EXPECT_EQ(pull(), round == 1 ? Ids{"m-2"} : Ids{}) << round;
        EXPECT_EQ(claimedIds(), round == 1 ? (Ids{"m-1", "m-2"}) : Ids{"m-1"}) << round;
        EXPECT_EQ(attempts(), (MailboxAttempts{{{"m-1", round}}})) << round;
        EXPECT_EQ(vault.notices.size(), round < 5 ? 0u : 1u) << round;
    }
    EXPECT_EQ(vault.notices.at(0),
              "1 message sent to Vevu could not be added on this computer. Open vevu.app to add it.");

    // Given up: no claim, no second notice, and the message stays for another device.
    fake().clearRequests();
    EXPECT_TRUE(pull().empty());
    EXPECT_TRUE(claimedIds().empty());
    EXPECT_EQ(vault.notices.size(), 1u);
    EXPECT_EQ(waitingIds(), Ids{"m-1"});
    EXPECT_EQ(attempts().stuck(), 1);

    // Once it is gone from the mailbox, its count goes too.
    client->ack({"m-1"});
    EXPECT_TRUE(pull().empty());
    EXPECT_EQ(attempts().stuck(), 0);
    EXPECT_FALSE(settings.value("vevu.mailboxAttempts"));
    EXPECT_EQ(vault.filed.size(), 1u);
}

TEST_F(MailboxPullTest, TheNoticeCountsEveryMessageGivenUpOnThatStillWaits) {
    // m-new goes from 4 to 5 and sets off the notice. m-old is counted with it because it still
    // waits, but m-gone is not, so the notice says 2 and not 3.
    MailboxAttempts{{{"m-old", 5}, {"m-gone", 7}, {"m-new", 4}}}.save(settings);
    fillMailbox({JSONObject{{"id", "m-old"}, {"text", "a"}}, JSONObject{{"id", "m-new"}, {"text", "b"}}});
    vault.failing = {"a", "b"};
    EXPECT_TRUE(pull().empty());
    // m-old is already at the limit, so it is not even claimed.
    EXPECT_EQ(claimedIds(), Ids{"m-new"});
    EXPECT_EQ(attempts(), (MailboxAttempts{{{"m-old", 5}, {"m-new", 5}}}));
    EXPECT_EQ(vault.notices,
              Ids{"2 messages sent to Vevu could not be added on this computer. Open vevu.app to add them."});
}

TEST_F(MailboxPullTest, AClaimLostToAnotherDeviceOrFailedIsNeitherCountedNorAcknowledged) {
    fillMailbox({JSONObject{{"id", "m-a"}, {"text", "a"}}, JSONObject{{"id", "m-b"}, {"text", "b"}},
                 JSONObject{{"id", "m-c"}, {"text", "c"}}, JSONObject{{"id", "m-d"}, {"text", "d"}}});
    // A second client with another device id takes the claim on m-a first, so the fake itself
    // refuses this device.
    const auto otherDevice = makeClient(credentials(), "linux-OTHER");
    EXPECT_TRUE(otherDevice->claim("m-a"));
    fake().clearRequests();
    // m-a: refused; m-b: the service fails; m-c: gone (404), which reads as
    // claimed; m-d: the connection drops (twice, for curl tries a reused
    // connection once more).
    fake().addSwitch(FakeSwitchPlan("/v1/claim").skip(1).count(1).status(500).body(R"({"error":"Down."})"));
    // The plans are used up in the order of the claims: the first lets m-a through and then fails
    // m-b, this one answers m-c, and the next drops both tries for m-d.
    fake().addSwitch(FakeSwitchPlan("/v1/claim").count(1).status(404).body("{}"));
    fake().addSwitch(FakeSwitchPlan("/v1/claim").count(2).dropBefore());

    EXPECT_EQ(pull(), Ids{"m-c"});
    EXPECT_EQ(vault.filed, (std::vector<CaptureRequest>{filedAs("c", NoteSource::api, "m-c", std::nullopt)}));
    // Only a failed seal uses up an attempt. A claim that did not succeed says nothing about the
    // message, so it can be tried again without limit.
    EXPECT_EQ(attempts(), MailboxAttempts{});
    EXPECT_FALSE(settings.value("vevu.mailboxAttempts"));
    EXPECT_EQ(waitingIds(), (Ids{"m-a", "m-b", "m-d"}));

    // The next pull claims the others again (m-a stays the other device's).
    fake().clearSwitches();
    EXPECT_EQ(pull(), (Ids{"m-b", "m-d"}));
    EXPECT_EQ(waitingIds(), Ids{"m-a"});
}

// The error of the acknowledgement reaches the caller only after the counts are saved and the
// notice is given. Otherwise the fifth failure would be lost and m-bad tried once more.
TEST_F(MailboxPullTest, AFailedAcknowledgementStillSavesTheCountsAndGivesTheNotice) {
    MailboxAttempts{{{"m-bad", 4}}}.save(settings);
    fillMailbox({JSONObject{{"id", "m-good"}, {"text", "good"}}, JSONObject{{"id", "m-bad"}, {"text", "bad"}}});
    vault.failing = {"bad"};
    // Without a count the plan answers a single request, so the acknowledgement of the next pull
    // goes through.
    fake().addSwitch(FakeSwitchPlan("/v1/ack").status(500).body(R"({"error":"Ack down."})"));

    EXPECT_EQ(errorOf<IngestClientError>([&] { (void)pull(); }), IngestClientError::server("Ack down."));
    EXPECT_EQ(attempts(), (MailboxAttempts{{{"m-bad", 5}}}));
    EXPECT_EQ(vault.notices.size(), 1u);
    EXPECT_EQ(vault.filed.size(), 1u);
    EXPECT_EQ(waitingIds(), (Ids{"m-good", "m-bad"}));

    // The next pull acknowledges the filed message without filing it again.
    fake().clearRequests();
    EXPECT_EQ(pull(), Ids{"m-good"});
    // Neither message is claimed, for different reasons: the vault already holds m-good, and m-bad
    // has used its five attempts.
    EXPECT_TRUE(claimedIds().empty());
    EXPECT_EQ(vault.filed.size(), 1u);
    EXPECT_EQ(vault.notices.size(), 1u);
    EXPECT_EQ(waitingIds(), Ids{"m-bad"});
}

TEST_F(MailboxPullTest, APendingListThatFailsTouchesNothing) {
    MailboxAttempts{{{"m-1", 3}, {"gone", 5}}}.save(settings);
    const JSONObject before = settings.values();
    fillMailbox({JSONObject{{"id", "m-1"}, {"text", "a"}}});
    // Each plan is paired with the check for its own error type: a refused token, a body that is
    // not JSON, and JSON whose item has a number for an id.
    const std::vector<std::pair<FakeSwitchPlan, std::function<void()>>> failures = {
        {FakeSwitchPlan("/v1/pending").status(401).body("{}"),
         [&] { EXPECT_EQ(errorOf<IngestClientError>([&] { (void)pull(); }), IngestClientError::unauthorized()); }},
        {FakeSwitchPlan("/v1/pending").status(200).body("not json"),
         [&] { EXPECT_TRUE(errorOf<JSONParseError>([&] { (void)pull(); })); }},
        {FakeSwitchPlan("/v1/pending").status(200).body(R"({"mailbox":[{"id":1}]})"),
         [&] { EXPECT_TRUE(errorOf<JSONDecodeError>([&] { (void)pull(); })); }},
    };
    for (const auto& [plan, check] : failures) {
        fake().clearRequests();
        fake().addSwitch(plan);
        check();
        // The pending list is the only request, so no claim or acknowledgement followed the
        // failure.
        EXPECT_EQ(fake().requests().size(), 1u);
    }
    // Even the count of "gone" stays. Without a readable list the pull cannot tell which messages
    // have left the mailbox, so it must not drop any.
    EXPECT_EQ(settings.values(), before);
    EXPECT_TRUE(vault.sealedAsked.empty());
    EXPECT_TRUE(vault.notices.empty());
}

}  // namespace
}  // namespace vevu
