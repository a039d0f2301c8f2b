/*
 * Sends the invitation, file and members requests of shared brains to a fake service and checks
 * both the request as sent and the value or error that comes back. State is put into the fake and
 * read back through control paths, while switches script its answer to a real call. The client is
 * signed in as `account`; ben is a second account that serves as owner or member. Two kinds of
 * test result: in some the fake itself decides, in others scripted tables fix the order in which
 * the parts of an answer are weighed.
 */
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "SharedBrainServiceFixture.hpp"
#include "model/JSONWriter.hpp"
#include "shared/SharedBrainInviteCalls.hpp"
#include "shared/SharedBrainInviteError.hpp"
#include "shared/SharedBrainRollServer.hpp"
#include "support/BlobFixtures.hpp"
#include "support/KeyFixtures.hpp"

namespace vevu {
namespace {

using fixtures::FakeSwitchPlan;
using fixtures::identityErrorOf;
using InviteKind = SharedBrainInviteError::Kind;
using Strings = std::vector<std::string>;

// What a call ended with: a value, the invite error's case, or the client's error.
template <class Value>
using Outcome = std::variant<Value, InviteKind, IdentityClientError>;

// Folds three endings into one variant, so a table row can hold the expected one and a single
// EXPECT_EQ compares it. Value has to be named at the call, as nothing lets it be deduced. Of an
// invite error only the kind is kept; tests that need its ids use errorOf.
template <class Value, class Call>
Outcome<Value> outcomeOf(Call&& call) {
    try {
        return call();
    } catch (const SharedBrainInviteError& error) {
        return error.kind();
    } catch (const IdentityClientError& error) {
        return error;
    }
}

// Holds two accounts on the fake: `account`, whose session `client` uses, and ben. putOwnedBrain
// decides who owns a brain, so the same client can be tried as owner, editor or outsider.
class SharedBrainInviteCalls : public fixtures::SharedBrainServiceTest {
protected:
    void startAfresh() override {
        SharedBrainServiceTest::startAfresh();
        ben = fake().createAccount("ben@example.test");
    }

    // A brain at key epoch 3 whose owner is `owner`, with the invitations
    // given; `others` are editors.
    static void putOwnedBrain(const std::string& id, const std::string& owner, const Strings& others = {},
                              JSONArray invites = {}) {
        JSONObject access;
        access.set(owner, JSONValue(JSONObject{{"role", JSONValue("owner")}}));
        for (const std::string& editor : others)
            access.set(editor, JSONValue(JSONObject{{"role", JSONValue("editor")}}));
        // The key epoch is fixed at 3, so a roll in these tests has to claim 4; a claim of 3 is
        // answered as behind.
        const JSONValue view = ownedBrainView(id, owner, 3, std::move(invites));
        fake().control("PUT", controlPath(id),
                       JSONObjectBuilder(2).add("view", view).add("access", JSONValue(std::move(access))).build());
    }

    static JSONValue invite(const std::string& email, const std::string& token) {
        return JSONObjectBuilder(3).add("email", email).add("status", "pending").add("token", token).build();
    }

    // Reads the fake's own state instead of a client's answer, so a test sees what was really
    // kept. The brain is returned by value because find gives pointers and `held` ends with this
    // call.
    static JSONValue heldBrain(std::size_t index = 0) {
        const JSONValue held = fake().control("GET", "/_fake/shared-brains");
        return *held.find("brains")->arrayValue()->at(index).find("brain");
    }

    // Method and path of every request, as sent.
    static Strings sent() {
        Strings lines;
        for (const auto& request : fake().requests()) {
            std::string path = request.path;
            // The tests can't know what follows this prefix, so it is cut to an ellipsis and the
            // whole list can be compared with fixed text.
            if (path.starts_with("/storage/uploads/")) path = "/storage/uploads/…";
            lines.push_back(request.method + " " + path);
        }
        return lines;
    }

    // Builds the update that ends a roll, with ben as the one member. The service compares the
    // snapshot's attachment rows with the files staged under `resealId`, so ids passed here
    // without staging them get the update refused.
    [[nodiscard]] SharedBrainInvites::MembersBody membersBody(std::int64_t keyEpoch, const std::string& resealId,
                                                              const Strings& attachments = {}) const {
        JSONArray rows;
        for (const std::string& id : attachments) {
            rows.push_back(JSONObjectBuilder(2).add("id", id).add("noteId", "note-1").build());
        }
        SharedBrainInvites::MembersBody body;
        body.memberEmails = {"ben@example.test"};
        // The owner's wrap goes first, and the members test relies on that when it compares the
        // answered wrap with wraps[0]. Both are made for `keys`, which is enough because no test
        // here opens ben's.
        body.wraps = {{account.accountId, fixtures::wrapFor(newKey, keys)},
                      {ben.accountId, fixtures::wrapFor(newKey, keys)}};
        body.snapshot = JSONObjectBuilder(4)
                            .add("revision", 0)
                            .add("keyEpoch", keyEpoch)
                            .add("notes", JSONValue(JSONArray{JSONObjectBuilder(1).add("id", "note-1").build()}))
                            .add("attachments", JSONValue(std::move(rows)))
                            .build();
        body.keyEpoch = keyEpoch;
        body.resealId = resealId;
        return body;
    }

    fixtures::FakeAccountSession ben;
    SymmetricKey newKey = fixtures::keyOf(4);
    CipherEnvelope file = fixtures::sealedEnvelope(40, 1);
};

// Plays the invited side: ben owns the brain and the signed-in account answers two of its
// invitations. The third is addressed to someone else, for the last check.
TEST_F(SharedBrainInviteCalls, AcceptingAndDecliningAnswerTheInvitation) {
    putOwnedBrain("s1", ben.accountId, {},
                  {invite("anna@example.test", "inv-1"), invite("anna@example.test", "inv-2"),
                   invite("carl@example.test", "inv-3")});
    acceptSharedBrainInvite(*client, "inv-1", keys.publicJwk);
    declineSharedBrainInvite(*client, "inv-2");
    EXPECT_EQ(sent(), (Strings{"POST /v1/shared-brains/accept", "POST /v1/shared-brains/decline"}));
    const auto requests = fake().requests();
    EXPECT_EQ(requests[0].body, R"({"token":"inv-1","wrapPublicJwk":)" + toJSONText(JSONValue(keys.publicJwk)) + "}");
    EXPECT_EQ(requests[1].body, R"({"token":"inv-2"})");
    for (const auto& request : requests) EXPECT_EQ(request.header("Authorization"), "Bearer " + account.session);

    const JSONValue brain = heldBrain();
    const JSONArray& invites = *brain.find("view")->find("invites")->arrayValue();
    EXPECT_EQ(*invites[0].find("status"), JSONValue("accepted"));
    EXPECT_EQ(*invites[0].find("accountId"), JSONValue(account.accountId));
    EXPECT_EQ(*invites[0].find("wrapPublicJwk"), JSONValue(keys.publicJwk));
    EXPECT_EQ(*invites[1].find("status"), JSONValue("declined"));
    // Accepting gives the account an editor's entry before the owner has rolled the key, and
    // declining the second invitation doesn't take it away.
    EXPECT_EQ(*brain.find("access")->find(account.accountId)->find("role"), JSONValue("editor"));

    // An invitation already answered is a conflict; someone else's is not found.
    const auto again = identityErrorOf([&] { acceptSharedBrainInvite(*client, "inv-1", keys.publicJwk); });
    ASSERT_TRUE(again);
    EXPECT_EQ(again->kind(), IdentityClientError::Kind::conflict);
    EXPECT_EQ(identityErrorOf([&] { declineSharedBrainInvite(*client, "inv-3"); }),
              IdentityClientError::server("Invitation not found."));
}

// Neither the path nor the body names an account, yet the key ends up under the account's id, so
// the service has to work out whose key it is from the caller.
TEST_F(SharedBrainInviteCalls, PublishingTheWrapKeyKeepsItForTheAccount) {
    publishWrapKey(*client, keys.publicJwk);
    const auto requests = fake().requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "PUT");
    EXPECT_EQ(requests[0].path, "/v1/me/wrap-key");
    EXPECT_EQ(requests[0].body, R"({"jwk":)" + toJSONText(JSONValue(keys.publicJwk)) + "}");
    const JSONValue held = fake().control("GET", "/_fake/shared-brains");
    EXPECT_EQ(*held.find("wrapKeys")->find(account.accountId), JSONValue(keys.publicJwk));
}

// Tries each of the three calls with each of the eight answers, 24 pairs, because they share one
// reading of the answer.
TEST_F(SharedBrainInviteCalls, TheirAnswerBodiesAreIgnoredAndTheirFailuresAreThePathsErrors) {
    const std::vector<std::pair<std::string, std::function<void()>>> calls = {
        {"/v1/shared-brains/accept", [&] { acceptSharedBrainInvite(*client, "inv-1", keys.publicJwk); }},
        {"/v1/shared-brains/decline", [&] { declineSharedBrainInvite(*client, "inv-1"); }},
        {"/v1/me/wrap-key", [&] { publishWrapKey(*client, keys.publicJwk); }},
    };
    struct Case {
        int status;
        std::string body;
        std::optional<IdentityClientError> error;
    };
    // A success needs no readable body, and one holding an error is still a success. At 409 the
    // code vault_exists has its own error, while "Taken." is dropped for the plain conflict. A 429
    // that names no wait gets 60 seconds, and a 500 keeps the service's sentence.
    const std::vector<Case> cases = {
        {200, "<html>", std::nullopt},
        {204, "", std::nullopt},
        {200, R"({"error":"ignored"})", std::nullopt},
        {409, R"({"code":"vault_exists"})", IdentityClientError::vaultExists()},
        {409, R"({"error":"Taken."})", IdentityClientError::conflict()},
        {401, "{}", IdentityClientError::unauthorized()},
        {429, "{}", IdentityClientError::rateLimited(60, "Too many requests. Try again in a minute.")},
        {500, R"({"error":"Down."})", IdentityClientError::server("Down.")},
    };
    for (const auto& [path, call] : calls) {
        for (const Case& c : cases) {
            // Takes away the previous case's answer, so that it can't be given in place of this
            // one.
            fake().clearSwitches();
            fake().addSwitch(FakeSwitchPlan(path).status(c.status).body(c.body));
            if (c.error) {
                EXPECT_EQ(identityErrorOf(call), c.error) << path << " " << c.status;
            } else {
                EXPECT_NO_THROW(call()) << path << " " << c.status;
            }
        }
    }
}

TEST_F(SharedBrainInviteCalls, SharedFilesComeFromTheBrain) {
    // The slash puts the escaping to the test: the query has to carry this id as team%2F1.
    putOwnedBrain("team/1", ben.accountId, {account.accountId});
    putOwnedBrain("theirs", ben.accountId);
    // The brain's files are held under "shared-brain:" and its id. The whole is percent-encoded so
    // that the slash in the id doesn't split the control path.
    fake().control("PUT",
                   "/_fake/blobs/" + text::percentEncodeKeepingAlphanumerics("shared-brain:team/1").value() + "/att-1",
                   JSONObjectBuilder(1).add("envelope", file).build());
    // This file lies in the account's own store, so asking for it through the brain brings nothing
    // back: two ids are asked for, one file comes, and no error.
    fake().control("PUT", "/_fake/blobs/" + account.accountId + "/att-2",
                   JSONObjectBuilder(1).add("envelope", file).build());

    const std::vector<BlobEnvelope> files = fetchSharedFiles(*client, "team/1", {"att-1", "att-2"}, {});
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].attachmentId, "att-1");
    EXPECT_EQ(files[0].envelope, file);
    const auto requests = fake().requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_TRUE(requests[0].query->find("shared=team%2F1") != std::string::npos) << *requests[0].query;

    IdentityRollServer server(*client);
    EXPECT_EQ(server.fetchSharedFiles("team/1", {"att-1"}, {}).size(), 1u);
    const auto notMember = identityErrorOf([&] { (void)fetchSharedFiles(*client, "theirs", {"att-1"}, {}); });
    EXPECT_EQ(notMember, IdentityClientError::server("Shared brain not found."));
}

// A file normally goes out in three requests: ask for a ticket, put the bytes into storage,
// confirm. With direct uploads off the ticket is still asked for, and then one PUT to the service
// carries the envelope itself. Both ways end in the same kind of staged entry.
TEST_F(SharedBrainInviteCalls, AFileIsStagedByTicketOrElsePlainly) {
    putOwnedBrain("s1", account.accountId);
    EXPECT_TRUE(stageResealedFile(*client, "s1", "att-1", "note-1", 1234.5, file, 4, "reseal-1"));
    EXPECT_EQ(sent(), (Strings{"POST /v1/shared-brains/s1/blobs/att-1/upload", "PUT /storage/uploads/…",
                               "POST /v1/shared-brains/s1/blobs/att-1/confirm"}));
    const auto requests = fake().requests();
    const JSONValue asked = JSONValue::parse(requests[0].body);
    EXPECT_EQ(*asked.find("noteId"), JSONValue("note-1"));
    EXPECT_EQ(*asked.find("updatedAt"), JSONValue(1234.5));
    EXPECT_EQ(*asked.find("keyEpoch"), JSONValue(4));
    EXPECT_EQ(*asked.find("resealId"), JSONValue("reseal-1"));
    EXPECT_TRUE(asked.find("byteLength"));
    // The upload to storage goes without the account's session; the ticket has to be enough for
    // it.
    EXPECT_EQ(requests[1].header("Authorization"), std::nullopt);

    fake().clearRequests();
    fake().setFlag("blobs.directUploadOff", JSONValue(true));
    IdentityRollServer server(*client);
    EXPECT_TRUE(server.stageResealedFile("s1", "att-2", "note-1", 99, file, 4, "reseal-1"));
    EXPECT_EQ(sent(),
              (Strings{"POST /v1/shared-brains/s1/blobs/att-2/upload", "PUT /v1/shared-brains/s1/blobs/att-2"}));
    EXPECT_EQ(JSONValue::parse(fake().requests()[1].body),
              JSONValue::parse(R"({"noteId":"note-1","updatedAt":99,"keyEpoch":4,"resealId":"reseal-1","envelope":)" +
                               toJSONText(file.toJSON()) + "}"));

    // Both files wait under one re-seal id, so the second staging joined the roll already under
    // way.
    const JSONValue reseal = *heldBrain().find("reseal");
    EXPECT_EQ(*reseal.find("id"), JSONValue("reseal-1"));
    EXPECT_EQ(*reseal.find("staged")->find("att-1")->find("envelope"), file.toJSON());
    EXPECT_EQ(*reseal.find("staged")->find("att-2")->find("envelope"), file.toJSON());
}

// Lets the fake decide, without switches. The account owns the brain at key epoch 3, so a claim of
// 4 under reseal-1 is the one that fits, and the rows change the roll under way or the claim.
TEST_F(SharedBrainInviteCalls, TheServicesRollRefusalsReachTheCaller) {
    putOwnedBrain("s1", account.accountId, {ben.accountId});
    struct Case {
        const char* what;
        std::optional<JSONValue> roll;  // the roll under way, as the control sets it
        std::int64_t keyEpoch;
        Outcome<bool> outcome;
    };
    // The third row is wrong twice, with another roll under way and a claim of 9, and comes back
    // as busy: the running roll is weighed before the key epoch. A roll that was let go gives a
    // plain false and no exception.
    const std::vector<Case> cases = {
        {"another device rolls", JSONObjectBuilder(1).add("id", "reseal-other").build(), 4, InviteKind::busy},
        {"the roll was let go", JSONObjectBuilder(2).add("id", "reseal-1").add("held", false).build(), 4, false},
        {"behind and busy", JSONObjectBuilder(1).add("id", "reseal-other").build(), 9, InviteKind::busy},
        {"behind", std::nullopt, 3, InviteKind::behind},
        {"taken", std::nullopt, 4, true},
    };
    for (const Case& c : cases) {
        // Set before each case, because a staging leaves its roll behind. A null id stands for no
        // roll under way.
        fake().control("PUT", controlPath("s1") + "/reseal",
                       c.roll.value_or(JSONObjectBuilder(1).add("id", JSONValue()).build()));
        const auto outcome = outcomeOf<bool>(
            [&] { return stageResealedFile(*client, "s1", "att-1", "note-1", 1, file, c.keyEpoch, "reseal-1"); });
        EXPECT_EQ(outcome, c.outcome) << c.what;
    }
    // Only the owner re-seals.
    auto benClient = makeClient(ben.session);
    // The last row has just staged under reseal-1, yet ben's call with another id is refused for
    // who he is and not as busy.
    EXPECT_EQ(outcomeOf<bool>([&] { return stageResealedFile(*benClient, "s1", "att-1", "n", 1, file, 4, "r"); }),
              Outcome<bool>(IdentityClientError::server("Only the owner can do that.")));
}

// Scripts the answers to fix what is looked at first: the statuses 401 and 429, then the code,
// then the key epoch, then the error text, and last a fixed sentence.
TEST_F(SharedBrainInviteCalls, StagingAnswersAreMappedInTheirOrder) {
    // With direct uploads off the file goes by PUT to `path`, the request that the switch below
    // catches.
    fake().setFlag("blobs.directUploadOff", JSONValue(true));
    const std::string path = "/v1/shared-brains/s1/blobs/att-1";
    const IdentityClientError couldNot = IdentityClientError::server(std::string(couldNotResealMessage));
    struct Case {
        int status;
        std::string body;
        Outcome<bool> outcome;
    };
    // At 409 reseal_busy and reseal_not_held win over a key epoch beside them. Otherwise keyEpoch
    // means behind just by being there, even as null or "x". After that the error counts if it is
    // a string, so "Not now." is kept and 5 is not. The 302 counts as taken although its body
    // holds an error.
    const std::vector<Case> cases = {
        {409, R"({"code":"reseal_busy","keyEpoch":3})", InviteKind::busy},
        {409, R"({"code":"reseal_not_held","keyEpoch":3})", false},
        {409, R"({"keyEpoch":null})", InviteKind::behind},
        {409, R"({"code":"other","keyEpoch":"x"})", InviteKind::behind},
        {409, "{}", couldNot},
        {409, "", couldNot},
        {409, "<html>", couldNot},
        {409, "[1]", couldNot},
        {409, R"({"error":"Not now."})", IdentityClientError::server("Not now.")},
        {409, R"({"error":5})", couldNot},
        {404, R"({"error":"Gone."})", IdentityClientError::server("Gone.")},
        {500, "", couldNot},
        {401, R"({"code":"reseal_busy"})", IdentityClientError::unauthorized()},
        {429, R"({"code":"reseal_busy","retryAfterSeconds":3})",
         IdentityClientError::rateLimited(3, "Too many requests. Try again in a minute.")},
        {200, "", true},
        {204, "", true},
        {302, R"({"error":"moved"})", true},
    };
    for (const Case& c : cases) {
        fake().clearSwitches();
        fake().addSwitch(FakeSwitchPlan(path).method("PUT").status(c.status).body(c.body));
        const auto outcome = outcomeOf<bool>(
            [&] { return stageResealedFile(*client, "s1", "att-1", "note-1", 1, file, 4, "reseal-1"); });
        EXPECT_EQ(outcome, c.outcome) << c.status << " " << c.body;
    }
    // The ticket request's own refusals are read the same way.
    fake().setFlag("blobs.directUploadOff", JSONValue());
    fake().clearSwitches();
    fake().addSwitch(FakeSwitchPlan(path + "/upload").status(409).body(R"({"code":"reseal_busy"})"));
    EXPECT_EQ(outcomeOf<bool>([&] { return stageResealedFile(*client, "s1", "att-1", "n", 1, file, 4, "r"); }),
              Outcome<bool>(InviteKind::busy));
}

// Takes one roll through from the owner's side: an update with nothing staged, the stagings, the
// update that succeeds, and a repeat. Each step builds on the state the one before left in the
// fake, so their order matters.
TEST_F(SharedBrainInviteCalls, TheMembersUpdateWantsEveryLiveFileStaged) {
    // membersBody doesn't name acct-leaving, so the update has to take this editor out of access.
    putOwnedBrain("s1", account.accountId, {"acct-leaving"});
    EXPECT_EQ(outcomeOf<SharedBrainView>([&] {
                  return updateSharedBrainMembers(*client, "s1", membersBody(4, "reseal-1", {"att-1", "att-2"}));
              }),
              Outcome<SharedBrainView>(InviteKind::filesMissing));
    // outcomeOf drops the ids, so the call is made again to read them. It gets the same answer
    // because a refusal changes nothing.
    const auto missing = fixtures::errorOf<SharedBrainInviteError>([&] {
        (void)updateSharedBrainMembers(*client, "s1", membersBody(4, "reseal-1", {"att-1", "att-2"}));
    });
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->ids(), (Strings{"att-1", "att-2"}));

    ASSERT_TRUE(stageResealedFile(*client, "s1", "att-1", "note-1", 1, file, 4, "reseal-1"));
    ASSERT_TRUE(stageResealedFile(*client, "s1", "att-2", "note-1", 1, file, 4, "reseal-1"));
    fake().clearRequests();
    IdentityRollServer server(*client);
    const SharedBrainInvites::MembersBody body = membersBody(4, "reseal-1", {"att-1", "att-2"});
    const SharedBrainView view = server.updateSharedBrainMembers("s1", body);
    EXPECT_EQ(view.keyEpoch, 4);
    EXPECT_EQ(view.role, "owner");
    // The view carries the caller's own wrap, and the caller is the owner, whose wrap is the
    // first.
    EXPECT_EQ(view.wrap, body.wraps[0].wrap);
    const auto requests = fake().requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "PUT");
    EXPECT_EQ(requests[0].path, "/v1/shared-brains/s1/members");
    EXPECT_EQ(requests[0].body, toJSONText(body.toJSON()));

    const JSONValue brain = heldBrain();
    // A finished roll leaves no re-seal entry: its staged files have become the brain's own, as
    // the blob checks below show.
    EXPECT_FALSE(brain.find("reseal"));
    EXPECT_FALSE(brain.find("access")->find("acct-leaving"));
    EXPECT_TRUE(brain.find("access")->find(ben.accountId)->find("wrap"));
    const JSONValue files = fake().control("GET", "/_fake/blobs/shared-brain:s1");
    EXPECT_TRUE(files.find("blobs")->find("att-1"));
    EXPECT_TRUE(files.find("blobs")->find("att-2"));

    // The roll is over: the same update again is behind.
    EXPECT_EQ(
        outcomeOf<SharedBrainView>([&] { return updateSharedBrainMembers(*client, "s1", membersBody(4, "reseal-1")); }),
        Outcome<SharedBrainView>(InviteKind::behind));
}

// Scripts the answers to the members update to fix what wins when one holds several things: a
// brain, then the known codes, then a key epoch, then the error text, then a fixed sentence.
TEST_F(SharedBrainInviteCalls, MembersAnswersAreMappedInTheirOrder) {
    const std::string brain =
        R"({"id":"s1","token":"t","name":"N","color":"#336699","updatedAt":1,"keyEpoch":4,"role":"owner"})";
    const SharedBrainView expected = SharedBrainView::fromJSON(JSONValue::parse(brain));
    const IdentityClientError couldNot = IdentityClientError::server(std::string(couldNotUpdateSharingMessage));
    struct Case {
        int status;
        std::string body;
        Outcome<SharedBrainView> outcome;
        Strings missing = {};
    };
    // A brain object is taken even at 409 with a busy code beside it, but a null one counts as
    // none, so the key epoch makes it behind even at 200. For `missing`, ["a",1,"b"] gives a and
    // b, and a value that is no array gives no ids. A 200 with JSON that is no object gets the
    // fixed sentence, while one that doesn't parse or holds a broken brain is unreadable. At 500
    // the busy code isn't used.
    const std::vector<Case> cases = {
        {200, R"({"brain":)" + brain + "}", expected},
        {409, R"({"brain":)" + brain + R"(,"code":"reseal_busy","keyEpoch":5})", expected},
        {200, R"({"brain":null,"keyEpoch":3})", InviteKind::behind},
        {409, R"({"code":"reseal_files_missing","missing":["a",1,"b"]})", InviteKind::filesMissing, {"a", "b"}},
        {409, R"({"code":"reseal_files_missing","missing":"a"})", InviteKind::filesMissing, {}},
        {409, R"({"code":"reseal_files_missing"})", InviteKind::filesMissing, {}},
        {409, R"({"code":"reseal_busy","keyEpoch":5})", InviteKind::busy},
        {409, R"({"code":"unknown","keyEpoch":5})", InviteKind::behind},
        {409, R"({"code":"unknown"})", couldNot},
        {409, R"({"code":7,"error":"Nope."})", IdentityClientError::server("Nope.")},
        {409, R"({"error":false})", couldNot},
        {200, "[]", couldNot},
        {200, "", IdentityClientError::unreadableAnswer()},
        {200, "<html>", IdentityClientError::unreadableAnswer()},
        {200, R"({"brain":{"id":1}})", IdentityClientError::unreadableAnswer()},
        {409, R"({"code":"vault_exists"})", IdentityClientError::vaultExists()},
        {500, R"({"code":"reseal_busy"})", IdentityClientError::server("Request failed.")},
    };
    for (const Case& c : cases) {
        fake().clearSwitches();
        // Two answers, because a filesMissing row makes the call twice, the second time for its
        // ids. The other rows leave one over, which clearSwitches drops before the next case.
        fake().addSwitch(FakeSwitchPlan("/v1/shared-brains/s1/members").count(2).status(c.status).body(c.body));
        EXPECT_EQ(
            outcomeOf<SharedBrainView>([&] { return updateSharedBrainMembers(*client, "s1", membersBody(4, "r")); }),
            c.outcome)
            << c.status << " " << c.body;
        if (std::holds_alternative<InviteKind>(c.outcome) &&
            std::get<InviteKind>(c.outcome) == InviteKind::filesMissing) {
            const auto error = fixtures::errorOf<SharedBrainInviteError>(
                [&] { (void)updateSharedBrainMembers(*client, "s1", membersBody(4, "r")); });
            EXPECT_EQ(error->ids(), c.missing) << c.body;
        }
    }
}

}  // namespace
}  // namespace vevu
