/*
 * Checks how the local copy of a shared brain is read from JSON, written back, made from a service
 * view and reset for a fresh read. Reading has two levels of strictness: a bad required or
 * optional key fails the whole file, while a bad lenient key falls back to its default. Writing
 * keeps a fixed key order, and a written file must read back equal and write again to the same
 * bytes. Most tests start from one minimal text, to which they append the keys they are about.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SharedFixtures.hpp"
#include "model/JSONWriter.hpp"
#include "shared/SharedBrainScope.hpp"

namespace vevu {
namespace {

using fixtures::decodeErrorOf;
using Kind = JSONDecodeError::Kind;

// The required keys of a scope file, then whatever `more` adds.
std::string scopeText(const std::string& more = "") {
    // The object is left open here so that `more` can add keys before the closing brace. `more`
    // must therefore start with a comma. It may also repeat a required key: the tests below rely
    // on the later value being the one read, as when `,"rows":null` follows the good rows.
    const std::string required = R"({"id":"s1","token":"tok","name":"Garden","color":"#336699","role":"member",)"
                                 R"("keyEpoch":2,"revision":9,"rows":{"revision":9})";
    return required + more + "}";
}

std::string memberText(const std::string& account) {
    return R"({"accountId":")" + account + R"(","email":")" + account + R"(@x.org","role":"member"})";
}

// Sets every key a scope can have, none at its default. The rows are replaced after parsing, so
// they bring their own content while the scope's revision stays 9.
SharedBrainScope fullScope() {
    SharedBrainScope scope = SharedBrainScope::fromJSON(JSONValue::parse(scopeText(
        R"(,"emoji":"🌱","wrap":)" + fixtures::wrapText() + R"(,"paged":true,"unread":true,"members":[)" +
        memberText("m1") + R"(],"pendingTodos":[{"todoId":"todo-1","done":true,"at":5,"nextId":"todo-n"}])")));
    scope.rows = VaultSnapshot::fromJSONText(fixtures::sharedRowsText());
    return scope;
}

TEST(SharedBrainScope, AFileWithoutTheLenientKeysReadsAsNothingQueued) {
    const SharedBrainScope scope = SharedBrainScope::fromJSON(JSONValue::parse(scopeText()));
    EXPECT_FALSE(scope.paged);
    EXPECT_TRUE(scope.members.empty());
    EXPECT_FALSE(scope.unread);
    EXPECT_TRUE(scope.pendingTodos.empty());
    EXPECT_EQ(scope.revision, 9);
    EXPECT_EQ(scope.keyEpoch, 2);
    EXPECT_EQ(scope.rows.revision, 9);

    // A wrong type on a lenient key costs that key alone. The result equals the scope read without
    // those keys, which also shows that 1 is not taken as true for `unread`.
    const SharedBrainScope mistyped = SharedBrainScope::fromJSON(
        JSONValue::parse(scopeText(R"(,"paged":"yes","members":{},"unread":1,"pendingTodos":"none")")));
    EXPECT_EQ(mistyped, scope);
}

TEST(SharedBrainScope, OneBadElementEmptiesAWholeList) {
    const SharedBrainScope scope = SharedBrainScope::fromJSON(JSONValue::parse(
        scopeText(R"(,"members":[)" + memberText("m1") + R"(,{"accountId":"m2"},)" + memberText("m3") +
                  R"(],"pendingTodos":[{"todoId":"a","done":true,"at":1},{"todoId":"b","done":"yes","at":1}])")));
    EXPECT_TRUE(scope.members.empty());
    EXPECT_TRUE(scope.pendingTodos.empty());

    // The same two good members without the bad one between them are both kept, so it was that
    // element that emptied the list.
    const SharedBrainScope good = SharedBrainScope::fromJSON(
        JSONValue::parse(scopeText(R"(,"members":[)" + memberText("m1") + "," + memberText("m3") + "]")));
    EXPECT_EQ(good.members.size(), 2u);
}

TEST(SharedBrainScope, RequiredAndOptionalKeysFailTheFile) {
    // The first three texts leave out revision, keyEpoch and rows in turn. The others repeat a key
    // with a bad value. 9223372036854775808 is one more than a signed 64-bit integer holds, and
    // like 1.5 it counts as corrupted data, not as a wrong type. Emoji and wrap may be absent, but
    // a wrong type there still fails the file.
    const std::vector<std::pair<std::string, Kind>> cases = {
        {R"({"id":"s1","token":"t","name":"n","color":"c","role":"r","keyEpoch":2,"rows":{}})", Kind::keyNotFound},
        {R"({"id":"s1","token":"t","name":"n","color":"c","role":"r","revision":1,"rows":{}})", Kind::keyNotFound},
        {R"({"id":"s1","token":"t","name":"n","color":"c","role":"r","keyEpoch":2,"revision":1})", Kind::keyNotFound},
        {scopeText(R"(,"rows":null)"), Kind::valueNotFound},
        {scopeText(R"(,"rows":[])"), Kind::typeMismatch},
        {scopeText(R"(,"revision":1.5)"), Kind::dataCorrupted},
        {scopeText(R"(,"keyEpoch":9223372036854775808)"), Kind::dataCorrupted},
        {scopeText(R"(,"token":7)"), Kind::typeMismatch},
        {scopeText(R"(,"emoji":[])"), Kind::typeMismatch},
        {scopeText(R"(,"wrap":7)"), Kind::typeMismatch},
        {R"("scope")", Kind::typeMismatch},
    };
    for (const auto& [text, kind] : cases) {
        EXPECT_EQ(decodeErrorOf([&] { (void)SharedBrainScope::fromJSON(JSONValue::parse(text)); }), kind) << text;
    }
}

TEST(SharedBrainScope, WritesItsKeysInOrderAndLeavesOutAbsentOnes) {
    SharedBrainScope scope = SharedBrainScope::fromJSON(JSONValue::parse(scopeText()));
    const JSONValue written = scope.toJSON();
    std::vector<std::string> keys;
    for (const auto& [key, value] : *written.objectValue()) keys.push_back(key);
    // Absent emoji and wrap leave no key behind. The lenient keys are written even at their
    // defaults, so the output has twelve keys where the input had eight.
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "token", "name", "color", "role", "keyEpoch", "revision", "rows",
                                              "paged", "members", "unread", "pendingTodos"}));
    EXPECT_EQ(SharedBrainScope::fromJSON(written), scope);

    keys.clear();
    const JSONValue full = fullScope().toJSON();
    for (const auto& [key, value] : *full.objectValue()) keys.push_back(key);
    // When present, emoji stands between color and role, and wrap between revision and rows,
    // rather than at the end.
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "token", "name", "color", "emoji", "role", "keyEpoch", "revision",
                                              "wrap", "rows", "paged", "members", "unread", "pendingTodos"}));
}

TEST(SharedBrainScope, AFileWrittenReadsBackAndWritesAgainByteForByte) {
    const SharedBrainScope scope = fullScope();
    const std::string first = toJSONText(scope.toJSON());
    const SharedBrainScope read = SharedBrainScope::fromJSON(JSONValue::parse(first));
    EXPECT_EQ(read, scope);
    // Equal scopes alone would not reveal a change in key order or number format; comparing the
    // text does.
    EXPECT_EQ(toJSONText(read.toJSON()), first);
    // What the rows do not model survives in the file: comments, and the
    // assignee of a todo row.
    EXPECT_NE(first.find(R"("deletedComments":[{"id":"comment-0"}])"), std::string::npos);
    EXPECT_NE(first.find(R"("assigneeAccountId":"acct-me")"), std::string::npos);
}

TEST(SharedBrainScope, IsMadeFromAViewWithNothingQueued) {
    // The view carries more than a scope keeps: updatedAt, ownerId and invites have no counterpart
    // in the expected value below.
    SharedBrainView view{
        .id = "s1",
        .token = "tok",
        .name = "Garden",
        .color = "#336699",
        .emoji = "🌱",
        .updatedAt = 99,
        .keyEpoch = 4,
        .role = "owner",
        .wrap = BrainKeyWrap::fromJSON(JSONValue::parse(fixtures::wrapText())),
        .snapshot = SharedBrainSnapshot{.revision = 3, .keyEpoch = 4, .paged = true, .rows = VaultSnapshot::empty()},
        .ownerId = "o1",
        .members = {SharedBrainMemberView{.accountId = "m1", .email = "m@x.org", .role = "member"}},
        .invites = {SharedBrainInviteView{.email = "i@x.org", .status = "sent"}},
        .unread = true};
    VaultSnapshot rows = VaultSnapshot::fromJSONText(fixtures::sharedRowsText());
    // The revision 11 and the rows come from the arguments. The view's own snapshot, at revision 3
    // with empty rows, must not show through in the result.
    const SharedBrainScope scope = SharedBrainScope::fromView(view, 11, rows, true);
    EXPECT_EQ(scope, (SharedBrainScope{.id = "s1",
                                       .token = "tok",
                                       .name = "Garden",
                                       .color = "#336699",
                                       .emoji = "🌱",
                                       .role = "owner",
                                       .keyEpoch = 4,
                                       .revision = 11,
                                       .wrap = view.wrap,
                                       .rows = rows,
                                       .paged = true,
                                       .members = view.members,
                                       .unread = true,
                                       .pendingTodos = {}}));
}

TEST(SharedBrainScope, RereadingFromZeroResetsOnlyPagedScopes) {
    SharedBrainScope paged = fullScope();
    paged.revision = 12;
    SharedBrainScope whole = fullScope();
    whole.paged = false;
    whole.revision = 12;
    // The result keeps the order of the input. The paged scope goes from revision 12 to 0, while
    // the one that is not paged stays at 12.
    const std::vector<SharedBrainScope> reread = SharedBrainScope::rereadingFromZero({paged, whole});
    ASSERT_EQ(reread.size(), 2u);
    EXPECT_EQ(reread[0].revision, 0);
    EXPECT_EQ(reread[1], whole);
    SharedBrainScope expected = paged;
    expected.revision = 0;
    EXPECT_EQ(reread[0], expected);
    EXPECT_TRUE(SharedBrainScope::rereadingFromZero({}).empty());
}

}  // namespace
}  // namespace vevu
