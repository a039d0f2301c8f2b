/*
 * Runs whole key rolls against the fake service and checks what was sent, in which order, and how
 * the brain looks afterwards. A test puts a brain at key epoch 3 with an accepted invitation,
 * lists it, gets a plan from decide, and hands view, scope and plan to roll. The roll makes the
 * wraps, stages the live files sealed under the new key and sends the members update last, so
 * until that is accepted the brain stays on its old key. steps() reads this order back from the
 * request log.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "SharedBrainRollFixture.hpp"
#include "crypto/WrapKeyError.hpp"
#include "shared/SharedBrainInviteError.hpp"
#include "shared/SharedBrainKeyRoll.hpp"

namespace vevu {
namespace {

using fixtures::FakeSwitchPlan;
using Strings = std::vector<std::string>;

// The half millisecond is there to be dropped: the snapshot's updatedAt has to go out as
// 1'700'000'000'000.
constexpr double kRollNow = 1'700'000'000'000.5;

// Plays the owner's side of a roll from key epoch 3 under oldKey to 4 under newKey, with ben as
// the account being let in.
class SharedBrainKeyRoll : public fixtures::SharedBrainRollTest {
protected:
    // The owner's scope of the brain at key epoch 3 holding the rows given.
    [[nodiscard]] SharedBrainScope scopeWith(std::vector<StoredAttachment> attachments,
                                             std::vector<Tombstone> deleted = {}) const {
        VaultSnapshot rows;
        rows.brains.push_back(fixtures::brainNamed("brain-s1", "Garden", std::nullopt, "s1"));
        rows.notes.push_back(fixtures::sealedNote("note-1", "Roses", 1, 2, oldKey));
        rows.attachments = std::move(attachments);
        rows.deletedAttachments = std::move(deleted);
        SharedBrainScope scope = fixtures::scopeOf("s1", 3, 0, rows);
        // A waiting to-do change, there so that a test can see the roll carry it over unchanged.
        scope.pendingTodos = {{.todoId = "todo-1", .done = true, .at = 5, .nextId = "todo-next"}};
        return scope;
    }

    [[nodiscard]] SharedBrainView listedView() const { return sharedBrains(*client, "").brains.at(0); }

    [[nodiscard]] SharedBrainInvites::Plan planFor(const SharedBrainView& view) const {
        const SharedBrainInvites::Decision decision = SharedBrainInvites::decide(view, keys.publicJwk);
        // EXPECT and not ASSERT, because a fatal assertion can't stand in a function that returns
        // a value. After a failure here the test goes on with the plan it got.
        EXPECT_EQ(decision.kind, SharedBrainInvites::Decision::Kind::roll);
        return decision.plan;
    }

    // What the roll asked of the service, step by step: "stage <id>",
    // "fetch <ids>" and "members". The files of one fetch are staged in the
    // order the service returns them, which is its own: each run of stages
    // after a fetch is sorted.
    static Strings steps() {
        Strings out;
        for (const fixtures::CapturedRequest& request : fake().requests()) {
            const std::string& path = request.path;
            if (path.ends_with("/upload")) {
                // The ticket request stands for the whole staging, so the upload and the
                // confirmation add no step. Taking the 7 characters of "/upload" off
                // ".../blobs/in-1/upload" leaves in-1 as the last segment, which gives "stage
                // in-1".
                const std::string stem = path.substr(0, path.size() - 7);
                out.push_back("stage " + stem.substr(stem.rfind('/') + 1));
            } else if (path == "/v1/sync/blobs") {
                const std::string& query = *request.query;
                const std::size_t from = query.find("ids=") + 4;
                // Cuts from behind "ids=" to the next "&". Without one, find gives npos and the
                // count reaches to the end of the query.
                out.push_back("fetch " + query.substr(from, query.find('&', from) - from));
            } else if (path.ends_with("/members")) {
                out.push_back("members");
            }
        }
        // Goes through the list in runs of one step and the stages right after it. Only a run that
        // begins with a fetch is sorted; the inline files begin with a stage and keep the order
        // they were sent in. Searching from run + 1 moves each pass on by at least one step, so
        // the loop ends.
        auto run = out.begin();
        while (run != out.end()) {
            const auto end =
                std::find_if(run + 1, out.end(), [](const std::string& step) { return !step.starts_with("stage "); });
            if (run->starts_with("fetch ")) std::sort(run + 1, end);
            run = end;
        }
        return out;
    }

    SymmetricKey newKey = fixtures::keyOf(8);
};

TEST_F(SharedBrainKeyRoll, StagesInlineFilesThenFetchesTheOthersInGroupsThenUpdatesTheMembers) {
    putOwnedBrain("s1", {acceptedInvite()});
    std::vector<StoredAttachment> rows{attachmentRow("in-1", true)};
    // Nine files make the grouping visible: they are fetched as four, four and one.
    for (int i = 1; i <= 9; ++i) rows.push_back(attachmentRow("svc-" + std::to_string(i), false));
    // Has inline bytes but also a tombstone in the scope below, and the tombstone wins.
    rows.push_back(attachmentRow("gone", true));
    // Expected in a fetch of its own: neither svc-9 before it nor odd after it shares its group,
    // though a group can hold four.
    rows.push_back(attachmentRow("big", false, 9'000'000));
    rows.push_back(attachmentRow("in-2", true));
    // Bytes in the row sealed under a key that is not the brain's: not
    // inline after the re-seal, so they come from the service.
    StoredAttachment odd = attachmentRow("odd", false);
    odd.data = Vault::encrypt(bytesOf("odd"), fixtures::keyOf(9));
    rows.push_back(odd);
    const SharedBrainScope scope = scopeWith(rows, {Tombstone("gone", 3)});
    const SharedBrainView view = listedView();
    fake().clearRequests();

    const SharedBrainInvites::Rolled rolled =
        SharedBrainInvites::roll(view, scope, oldKey, planFor(view), *server, newKey, "reseal-1", kRollNow);

    // Inline files need no fetch and go first, in row order. The others follow group by group,
    // each one staged before the next is fetched, and the members update comes once the live files
    // are staged.
    EXPECT_EQ(steps(), (Strings{"stage in-1", "stage in-2", "fetch svc-1,svc-2,svc-3,svc-4", "stage svc-1",
                                "stage svc-2", "stage svc-3", "stage svc-4", "fetch svc-5,svc-6,svc-7,svc-8",
                                "stage svc-5", "stage svc-6", "stage svc-7", "stage svc-8", "fetch svc-9",
                                "stage svc-9", "fetch big", "stage big", "fetch odd", "stage odd", "members"}));
    // Every live file is now the brain's under the new key, the deleted one
    // never left this device.
    const JSONValue files = heldFiles();
    for (const std::string id : {"in-1", "in-2", "svc-1", "svc-5", "svc-9", "big", "odd"}) {
        const JSONValue* file = files.find(id);
        ASSERT_TRUE(file) << id;
        // Each file's content is its own id, so opening it also shows that no two files were mixed
        // up.
        EXPECT_EQ(Vault::decrypt(CipherEnvelope::fromJSON(*file->find("envelope")), newKey), bytesOf(id)) << id;
    }
    EXPECT_FALSE(files.find("gone"));
    // A ticket and a confirmation per staged file, then the members update.
    const std::vector<std::string> sent = resealIdsSent();
    // The 13 files are 2 inline ones, 9 svc ones, big and odd. With two requests each and the
    // update that makes 27 ids, all the same, as the service would otherwise see more than one
    // roll.
    EXPECT_EQ(sent, std::vector<std::string>(2 * 13 + 1, "reseal-1"));

    // The service holds the next key epoch, wrapped for both accounts.
    const JSONValue held = heldBrain();
    EXPECT_EQ(*held.find("view")->find("keyEpoch"), JSONValue(4));
    const JSONValue& access = *held.find("access");
    EXPECT_EQ(
        WrapKeys::unwrapBrainKey(BrainKeyWrap::fromJSON(*access.find(ben.accountId)->find("wrap")), benKeys.privateKey),
        newKey);

    EXPECT_EQ(rolled.key, newKey);
    EXPECT_EQ(rolled.view.keyEpoch, 4);
    EXPECT_EQ(rolled.scope.keyEpoch, 4);
    ASSERT_TRUE(rolled.view.snapshot);
    // The revision is taken from the answered snapshot, and the scope and its rows have to agree
    // on it.
    EXPECT_EQ(rolled.scope.revision, rolled.view.snapshot->revision);
    EXPECT_EQ(rolled.scope.rows.revision, rolled.scope.revision);
    EXPECT_EQ(rolled.scope.pendingTodos, scope.pendingTodos);
    EXPECT_EQ(WrapKeys::unwrapBrainKey(*rolled.scope.wrap, keys.privateKey), newKey);
    // The local rows come back sealed under newKey as well, so the returned scope can be read with
    // the key returned beside it.
    EXPECT_EQ(Vault::decrypt(rolled.scope.rows.attachments->at(0).data, newKey), bytesOf("in-1"));
    EXPECT_EQ(Vault::decryptString(rolled.scope.rows.notes.at(0).title, newKey), "Roses");
}

TEST_F(SharedBrainKeyRoll, ABrainWithoutFilesSendsOnlyTheMembersUpdate) {
    putOwnedBrain("s1", {acceptedInvite()});
    const SharedBrainView view = listedView();
    fake().clearRequests();
    const auto rolled =
        SharedBrainInvites::roll(view, scopeWith({}), oldKey, planFor(view), *server, newKey, "r", kRollNow);
    EXPECT_EQ(steps(), Strings{"members"});
    const JSONValue body = JSONValue::parse(fake().requests().at(0).body);
    EXPECT_EQ(*body.find("memberEmails"), JSONValue(JSONArray{JSONValue(ben.email)}));
    // Two wraps for one member email: the owner needs a wrap of the new key too, and it comes
    // first, but the owner isn't listed as a member.
    EXPECT_EQ(body.find("wraps")->arrayValue()->size(), 2u);
    EXPECT_EQ(*body.find("wraps")->arrayValue()->at(0).find("accountId"), JSONValue(account.accountId));
    EXPECT_EQ(*body.find("keyEpoch"), JSONValue(4));
    EXPECT_EQ(*body.find("snapshot")->find("revision"), JSONValue(1));
    EXPECT_EQ(*body.find("snapshot")->find("updatedAt"), JSONValue(1'700'000'000'000.0));
    EXPECT_EQ(rolled.scope.keyEpoch, 4);
}

TEST_F(SharedBrainKeyRoll, AnAnswerWithoutAWrapKeepsTheOwnersNewWrap) {
    putOwnedBrain("s1", {acceptedInvite()});
    const SharedBrainView view = listedView();
    // The scripted answer holds a brain with neither wrap nor snapshot. The roll then falls back
    // on the wrap it made for the owner, who could not open the new key from this scope without
    // it.
    fake().addSwitch(FakeSwitchPlan("/v1/shared-brains/s1/members")
                         .method("PUT")
                         .status(200)
                         .json(JSONObjectBuilder(1)
                                   .add("brain", JSONObjectBuilder(8)
                                                     .add("id", "s1")
                                                     .add("token", "token-s1")
                                                     .add("name", "Brain s1")
                                                     .add("color", "#336699")
                                                     .add("updatedAt", 2)
                                                     .add("keyEpoch", 4)
                                                     .add("role", "owner")
                                                     .add("ownerId", account.accountId)
                                                     .build())
                                   .build()));
    const SharedBrainScope scope = scopeWith({});
    const auto rolled = SharedBrainInvites::roll(view, scope, oldKey, planFor(view), *server, newKey, "r", kRollNow);
    ASSERT_TRUE(rolled.scope.wrap);
    EXPECT_EQ(WrapKeys::unwrapBrainKey(*rolled.scope.wrap, keys.privateKey), newKey);
    // No snapshot in the answer: one past the scope's revision.
    EXPECT_EQ(rolled.scope.revision, scope.revision + 1);
}

TEST_F(SharedBrainKeyRoll, AKeyThatIsNoP256PointFailsBeforeAnythingIsSent) {
    putOwnedBrain("s1", {acceptedInvite()});
    const SharedBrainView view = listedView();
    JSONObject offCurve = benKeys.publicJwk;
    // Ben's x with the x of another key as its y: both are proper coordinates, but together they
    // are no point on the curve.
    offCurve.set("y", JSONValue(*keys.publicJwk.find("x")));
    JSONObject notAKey{{"kty", JSONValue("oct")}, {"k", JSONValue("AAAA")}};
    for (const JSONObject& bad : {offCurve, notAKey}) {
        fake().clearRequests();
        SharedBrainInvites::Plan plan = planFor(view);
        plan.wrapAccounts.back().publicJwk = bad;
        const auto error = fixtures::errorOf<WrapKeyError>([&] {
            (void)SharedBrainInvites::roll(view, scopeWith({attachmentRow("in-1", true)}), oldKey, plan, *server,
                                           newKey, "r", kRollNow);
        });
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind(), WrapKeyError::Kind::badKey);
        // The scope holds an inline file that would be staged first, so an empty log shows that
        // the wraps are made before the first request. A bad key found later would leave a staged
        // file and an open roll on the service.
        EXPECT_TRUE(fake().requests().empty());
    }
}

TEST_F(SharedBrainKeyRoll, RefusedUpdatesComeOutOfTheRollAndLeaveTheBrainAsItWas) {
    using RefusalKind = SharedBrainInviteError::Kind;
    struct Case {
        const char* name;
        int status;
        JSONValue body;
        std::optional<RefusalKind> inviteError;
    };
    const std::vector<Case> cases{
        {"busy", 409, JSONObjectBuilder(1).add("code", "reseal_busy").build(), RefusalKind::busy},
        {"behind", 409, JSONObjectBuilder(1).add("keyEpoch", 5).build(), RefusalKind::behind},
        {"files missing", 409,
         JSONObjectBuilder(2).add("code", "reseal_files_missing").add("missing", JSONArray{JSONValue("in-1")}).build(),
         RefusalKind::filesMissing},
        {"server", 500, JSONObjectBuilder(1).add("error", "Down for a moment.").build(), std::nullopt},
    };
    for (const Case& c : cases) {
        // Each case needs a fresh service, since the file staged in the case before would still be
        // waiting there.
        startAfresh();
        putOwnedBrain("s1", {acceptedInvite()});
        writeRows({});
        const JSONValue before = heldBrain();
        const SharedBrainView view = listedView();
        // Catches the members update alone, so the file is really staged before the refusal and
        // can be looked for afterwards.
        fake().addSwitch(FakeSwitchPlan("/v1/shared-brains/s1/members").method("PUT").status(c.status).json(c.body));
        const auto call = [&] {
            (void)SharedBrainInvites::roll(view, scopeWith({attachmentRow("in-1", true)}), oldKey, planFor(view),
                                           *server, newKey, "r", kRollNow);
        };
        if (c.inviteError) {
            const auto error = fixtures::errorOf<SharedBrainInviteError>(call);
            ASSERT_TRUE(error) << c.name;
            EXPECT_EQ(error->kind(), *c.inviteError) << c.name;
        } else {
            const auto error = fixtures::identityErrorOf(call);
            ASSERT_TRUE(error) << c.name;
            EXPECT_EQ(error->kind(), IdentityClientError::Kind::server) << c.name;
        }
        // Key epoch, members, wraps and rows stay; the staged file waits
        // under its re-seal id.
        JSONValue after = heldBrain();
        EXPECT_EQ(*after.find("view"), *before.find("view")) << c.name;
        EXPECT_EQ(*after.find("access"), *before.find("access")) << c.name;
        EXPECT_EQ(*after.find("log"), *before.find("log")) << c.name;
        EXPECT_EQ(*after.find("reseal")->find("id"), JSONValue("r")) << c.name;
        // The staged file has not become one of the brain's own; that takes an accepted members
        // update.
        EXPECT_TRUE(heldFiles().objectValue()->empty()) << c.name;
    }
}

TEST_F(SharedBrainKeyRoll, AFileThatDoesNotOpenIsLeftForTheServiceToReportMissing) {
    putOwnedBrain("s1", {acceptedInvite()});
    StoredAttachment stranger = attachmentRow("stranger", false);
    // The service holds this file sealed under a key that is not the brain's.
    fake().control("PUT", "/_fake/blobs/shared-brain:s1/stranger",
                   JSONObjectBuilder(2)
                       .add("envelope", Vault::encrypt(bytesOf("stranger"), fixtures::keyOf(9)))
                       .add("noteId", "note-1")
                       .build());
    const SharedBrainView view = listedView();
    fake().clearRequests();
    // The stranger file is fetched but doesn't open with oldKey, so it can't be sealed again. The
    // roll goes on without it, and the service refuses the update because the snapshot has a row
    // for a file that was not staged.
    const auto error = fixtures::errorOf<SharedBrainInviteError>([&] {
        (void)SharedBrainInvites::roll(view, scopeWith({attachmentRow("in-1", true), stranger}), oldKey, planFor(view),
                                       *server, newKey, "r", kRollNow);
    });
    ASSERT_TRUE(error);
    EXPECT_EQ(*error, SharedBrainInviteError::filesMissing({"stranger"}));
    // No stage follows the fetch, yet the update is still sent.
    EXPECT_EQ(steps(), (Strings{"stage in-1", "fetch stranger", "members"}));
    EXPECT_EQ(*heldBrain().find("view")->find("keyEpoch"), JSONValue(3));
}

}  // namespace
}  // namespace vevu
