#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "SharedBrainServiceFixture.hpp"
#include "crypto/Seal.hpp"
#include "model/JSONWriter.hpp"
#include "shared/SharedTodoCalls.hpp"
#include "support/KeyFixtures.hpp"
#include "support/TimeFixtures.hpp"

namespace vevu {
namespace {

using fixtures::FakeSwitchPlan;
using fixtures::identityErrorOf;
using SharedTodoWrites::PutAnswer;

class SharedTodoCalls : public fixtures::SharedBrainServiceTest {
protected:
    // The base start runs first, then the second account is made, because its id is needed for the
    // member list of the brain.
    void startAfresh() override {
        SharedBrainServiceTest::startAfresh();
        other = fake().createAccount("ben@example.test");
        putBrain({.id = "s1",
                  .keyEpoch = 2,
                  .members = {{account.accountId, std::nullopt}, {other.accountId, std::nullopt}}});
    }

    // A todo row sealed with the brain key, assigned to this account.
    [[nodiscard]] JSONObject todoRow(const std::string& id, const std::string& status, double updatedAt) const {
        // The creation helper takes the time given here, and the title is derived from the id, so
        // rows of different ids differ in their sealed content too.
        Todo todo = fixtures::openTodoMadeAt(updatedAt, id, "Title " + id);
        todo.status = TodoStatus::fromRawValue(status);
        JSONObject row = *Seal::todo(todo, brainKey).toJSON().objectValue();
        // Set on the JSON after sealing, so the assignee stands in plain text beside the sealed
        // fields.
        row.set("assigneeAccountId", JSONValue(account.accountId));
        return row;
    }

    // The record repeats the row's id outside its payload. The row must have an id, since the
    // result of find is dereferenced unchecked.
    static JSONObject recordOf(const JSONObject& row) {
        return JSONObject{{"collection", JSONValue("todos")}, {"id", *row.find("id")}, {"payload", JSONValue(row)}};
    }

    // The brain's log as the fake holds it: record ids in revision order.
    static std::vector<std::string> loggedIds() {
        // Reads the first brain the fake lists, which suffices while a test keeps a single brain.
        // An id written twice appears once, at its latest place, as the last test of this fixture
        // shows.
        std::vector<std::string> ids;
        const JSONValue held = fake().control("GET", "/_fake/shared-brains");
        const JSONValue& log = *held.find("brains")->arrayValue()->at(0).find("brain")->find("log");
        for (const JSONValue& entry : *log.find("records")->arrayValue()) {
            ids.push_back(*entry.find("record")->find("id")->stringValue());
        }
        return ids;
    }

    // The access entry of one member, where the fake keeps that member's unread mark. The account
    // must be a member of the first brain, or the lookup has nothing to dereference.
    [[nodiscard]] JSONValue accessOf(const std::string& accountId) const {
        const JSONValue held = fake().control("GET", "/_fake/shared-brains");
        return *held.find("brains")->arrayValue()->at(0).find("brain")->find("access")->find(accountId);
    }

    fixtures::FakeAccountSession other;
    SymmetricKey brainKey = fixtures::keyOf(3);
};

// The appended t0 brings the brain to revision 1, so a put against base 1 and epoch 2 is taken and
// answers revision 2. The body is compared as text, which also fixes the order of its keys.
TEST_F(SharedTodoCalls, PutSendsTheRecordsAgainstTheRevisionAndEpoch) {
    appendRecords("s1",
                  {VaultRecord{.collection = "todos", .id = "t0", .payload = JSONValue(todoRow("t0", "open", 1))}});
    const JSONObject record = recordOf(todoRow("t1", "done", 5));

    EXPECT_EQ(putSharedBrainRecords(*client, "s1", 1, 2, {record}), PutAnswer::ok(2));
    const auto requests = fake().requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "PUT");
    EXPECT_EQ(requests[0].path, "/v1/shared-brains/s1/records");
    EXPECT_EQ(requests[0].header("Authorization"), "Bearer " + account.session);
    EXPECT_EQ(requests[0].body, R"({"baseRevision":1,"keyEpoch":2,"records":[)" + toJSONText(JSONValue(record)) + "]}");
    EXPECT_EQ(loggedIds(), (std::vector<std::string>{"t0", "t1"}));
    // A write by this account marks the brain unread for the other member.
    EXPECT_EQ(*accessOf(other.accountId).find("unread"), JSONValue(true));

    // The fake's own refusals: a stale base, another key epoch, a brain kept whole.
    EXPECT_EQ(putSharedBrainRecords(*client, "s1", 1, 2, {record}), PutAnswer::conflict());
    // Base 2 is the current revision by now, so this refusal can come only from the epoch, 3
    // against the brain's 2.
    EXPECT_EQ(putSharedBrainRecords(*client, "s1", 2, 3, {record}), PutAnswer::epoch());
    putBrain({.id = "s1", .keyEpoch = 2, .members = {{account.accountId, std::nullopt}}, .legacy = true});
    EXPECT_EQ(putSharedBrainRecords(*client, "s1", 2, 2, {record}), PutAnswer::legacy());
    // None of the three refusals added a record or moved one.
    EXPECT_EQ(loggedIds(), (std::vector<std::string>{"t0", "t1"}));
}

// One body can hold several verdicts, so their order matters: a true "ok" with a whole revision
// wins over "conflict" and "legacy", and "legacy" wins over "conflict". A null "keyEpoch" is no
// verdict. The verdict is read from the body whether the status is 200 or 409; a 409 without one
// becomes an identity error.
TEST_F(SharedTodoCalls, PutVerdictsAreReadInTheirOrder) {
    using Outcome = std::variant<PutAnswer, IdentityClientError>;
    const auto unreadable = IdentityClientError::unreadableAnswer();
    struct Case {
        int status;
        std::string body;
        Outcome outcome;
    };
    // In the unreadable cases the answer succeeds but gives no usable verdict: "ok" without a
    // revision, "ok" as text, a revision of 8.5, or a body that is no JSON object. In the last
    // case the error is a number, so the general sentence stands in for it.
    const std::vector<Case> cases = {
        {200, R"({"ok":true,"revision":8})", PutAnswer::ok(8)},
        {200, R"({"ok":true,"revision":8,"conflict":true,"legacy":true})", PutAnswer::ok(8)},
        {409, R"({"conflict":true,"head":9})", PutAnswer::conflict()},
        {409, R"({"ok":false,"keyEpoch":7})", PutAnswer::epoch()},
        {200, R"({"legacy":true,"conflict":true})", PutAnswer::legacy()},
        {200, R"({"keyEpoch":null,"conflict":true})", PutAnswer::conflict()},
        {200, R"({"ok":true})", unreadable},
        {200, R"({"ok":false,"revision":3})", unreadable},
        {200, R"({})", unreadable},
        {200, "", unreadable},
        {200, "<html>", unreadable},
        {200, "[]", unreadable},
        {200, R"({"ok":"yes","revision":8})", unreadable},
        {200, R"({"ok":true,"revision":8.5})", unreadable},
        {409, R"({"code":"vault_owner_mismatch","error":"Not yours."})", IdentityClientError::server("Not yours.")},
        {409, R"({"code":"vault_exists"})", IdentityClientError::vaultExists()},
        {401, "{}", IdentityClientError::unauthorized()},
        {500, R"({"error":7})", IdentityClientError::server("Request failed.")},
    };
    for (const Case& c : cases) {
        // Cleared first, so that a case cannot be answered by the switch of the case before it.
        fake().clearSwitches();
        fake().addSwitch(FakeSwitchPlan("/v1/shared-brains/s1/records").status(c.status).body(c.body));
        // Turns a returned answer and a thrown identity error into one comparable value. An
        // exception of another type is not caught here and fails the test.
        const Outcome outcome = [&]() -> Outcome {
            try {
                return putSharedBrainRecords(*client, "s1", 0, 2, {});
            } catch (const IdentityClientError& error) {
                return error;
            }
        }();
        EXPECT_EQ(outcome, c.outcome) << c.status << " " << c.body;
    }
}

// Two records put the brain at revision 2. Seen up to 1 leaves one record unread, so the call
// answers true; seen up to 2 clears the mark.
TEST_F(SharedTodoCalls, SeenIsTrueOnlyForATrueUnread) {
    appendRecords("s1",
                  {VaultRecord{.collection = "todos", .id = "t0", .payload = JSONValue(todoRow("t0", "open", 1))},
                   VaultRecord{.collection = "todos", .id = "t1", .payload = JSONValue(todoRow("t1", "open", 1))}});
    EXPECT_TRUE(markSharedBrainSeen(*client, "s1", 1));
    EXPECT_EQ(*accessOf(account.accountId).find("unread"), JSONValue(true));
    EXPECT_FALSE(markSharedBrainSeen(*client, "s1", 2));
    EXPECT_EQ(*accessOf(account.accountId).find("unread"), JSONValue(false));
    const auto requests = fake().requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].method, "POST");
    EXPECT_EQ(requests[1].path, "/v1/shared-brains/s1/seen");
    EXPECT_EQ(requests[1].body, R"({"revision":2})");

    // A successful answer that is empty, unreadable or holds something other than a true "unread"
    // counts as read, and the call does not throw.
    for (const std::string body : {"{}", R"({"unread":null})", R"({"unread":"yes"})", "", "<html>", "[true]"}) {
        fake().clearSwitches();
        fake().addSwitch(FakeSwitchPlan("/v1/shared-brains/s1/seen").status(200).body(body));
        EXPECT_FALSE(markSharedBrainSeen(*client, "s1", 2)) << body;
    }
    fake().clearSwitches();
    // The status comes before the body here: a 409 throws a conflict even though its body says
    // unread.
    fake().addSwitch(FakeSwitchPlan("/v1/shared-brains/s1/seen").status(409).body(R"({"unread":true})"));
    const auto conflict = identityErrorOf([&] { (void)markSharedBrainSeen(*client, "s1", 2); });
    ASSERT_TRUE(conflict);
    EXPECT_EQ(conflict->kind(), IdentityClientError::Kind::conflict);
}

// Traces one conflict in full. The device pulls at revision 2, and another write of t2 makes it 3.
// The push against base 2 is refused, so it reads the records after 2, drops its own check of t2
// as already done, and sends t1 against base 3, which gives revision 4.
TEST_F(SharedTodoCalls, APushCatchesUpWithAnotherMembersWriteThenLands) {
    const JSONObject t1 = todoRow("t1", "open", 100);
    const JSONObject t2 = todoRow("t2", "open", 100);
    appendRecords("s1", {VaultRecord{.collection = "todos", .id = "t1", .payload = JSONValue(t1)},
                         VaultRecord{.collection = "todos", .id = "t2", .payload = JSONValue(t2)}});
    // The scope comes from a real pull, so its rows, epoch and revision are those the fake serves.
    // The at(0) throws if the pull gave no scope.
    SharedBrainScope scope =
        SharedBrains::pull(sharedBrains(*client, "").brains, {}, std::nullopt, reader()).scopes.at(0);
    ASSERT_EQ(scope.revision, 2);
    // Both checks are made at 500, later than the 400 of the other member's edit, so t2 is dropped
    // for being done already and not for a newer edit.
    scope.pendingTodos = {{.todoId = "t1", .done = true, .at = 500, .nextId = "todo-next"},
                          {.todoId = "t2", .done = true, .at = 500, .nextId = "todo-next-2"}};
    // Another member completes t2 before this device's push.
    JSONObject t2Done = todoRow("t2", "done", 400);
    appendRecords("s1", {VaultRecord{.collection = "todos", .id = "t2", .payload = JSONValue(t2Done)}});

    // Both callbacks go to the same brain through the real client. They hold the scope by
    // reference, so it has to live until the push returns.
    const SharedTodoWrites::RecordPut put = [&](std::int64_t base, std::int64_t epoch,
                                                const std::vector<JSONObject>& records) {
        return putSharedBrainRecords(*client, scope.id, base, epoch, records);
    };
    const SharedTodoWrites::MissedRecords missed = [&](std::int64_t after) {
        return sharedBrainRecords(*client, scope.id, after);
    };
    const auto result = SharedTodoWrites::push(scope, brainKey, account.accountId, fixtures::newYork(), put, missed);

    EXPECT_TRUE(result.landed);
    EXPECT_TRUE(result.scope.pendingTodos.empty());
    ASSERT_EQ(result.dropped.size(), 1u);
    EXPECT_EQ(result.dropped[0], SharedTodoWrites::Dropped::already("t2"));
    EXPECT_EQ(result.scope.revision, 4);
    // The refused put left nothing in the log, so t2 at revision 3 comes before t1 at revision 4.
    EXPECT_EQ(loggedIds(), (std::vector<std::string>{"t2", "t1"}));
    // The push also reads missed records, so requests that are not puts are skipped before the
    // base is taken from each body.
    std::vector<double> bases;
    for (const auto& request : fake().requests()) {
        if (request.method == "PUT")
            bases.push_back(*JSONValue::parse(request.body).find("baseRevision")->numberValue());
    }
    EXPECT_EQ(bases, (std::vector<double>{2, 3}));
}

}  // namespace
}  // namespace vevu
