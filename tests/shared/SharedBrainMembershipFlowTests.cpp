// Two members end to end through the fake identity service: an owner whose
// brain holds notes, a todo, a tag, a comment and files (some inline, some
// only on the service), and an invitee who publishes a wrap key, accepts,
// is let in by the owner's key roll, reads everything and checks off a
// todo that the owner then sees.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "SharedBrainRollFixture.hpp"
#include "shared/SharedTodoCalls.hpp"
#include "shared/SharedTodoPush.hpp"
#include "support/TimeFixtures.hpp"

namespace vevu {
namespace {

using Strings = std::vector<std::string>;

constexpr double kMembershipStart = 1'700'000'000'000;

class SharedBrainMembershipFlow : public fixtures::SharedBrainRollTest {
protected:
    // What the invitee's device does on its poll: list, pull with its own
    // account key, open each brain.
    SharedBrains::PullResult benPoll(const std::vector<SharedBrainScope>& local) {
        const SharedBrainList list = sharedBrains(*benClient, SharedBrains::since(local));
        return SharedBrains::pull(
            list.brains, local, benKeys.privateKey,
            [this](const std::string& id, std::int64_t after) { return sharedBrainRecords(*benClient, id, after); });
    }

    // The rolls' staging and members requests, by method and path.
    static Strings rollRequests() {
        Strings out;
        for (const fixtures::CapturedRequest& request : fake().requests()) {
            if (request.path.starts_with("/v1/shared-brains/s1/")) out.push_back(request.method + " " + request.path);
        }
        return out;
    }
};

TEST_F(SharedBrainMembershipFlow, AnAcceptedInviteeIsLetInReadsTheBrainAndItsCheckOffReachesTheOwner) {
    putOwnedBrain("s1", {openInvite()});
    const Strings fileIds{"in-1", "svc-1", "in-2", "svc-2", "svc-3"};
    writeRows({attachmentRow("in-1", true), attachmentRow("svc-1", false), attachmentRow("in-2", true),
               attachmentRow("svc-2", false), attachmentRow("svc-3", false)});

    // Before the invitee answers, the owner's pass has nobody to let in.
    const SharedBrainInvites::Finished before = ownerPass({}, kMembershipStart);
    EXPECT_TRUE(before.rolled.empty());
    EXPECT_TRUE(before.notes.empty());
    ASSERT_EQ(before.scopes.size(), 1u);
    EXPECT_EQ(before.scopes[0].keyEpoch, 3);

    // The invitee publishes its wrap key and accepts; until the owner rolls,
    // it lists the brain without a key.
    publishWrapKey(*benClient, benKeys.publicJwk);
    acceptSharedBrainInvite(*benClient, "inv-ben", benKeys.publicJwk);
    const SharedBrains::PullResult locked = benPoll({});
    EXPECT_TRUE(locked.locked.contains("s1"));

    // The owner's next pass rolls to the next key epoch under one re-seal id.
    fake().clearRequests();
    const SharedBrainInvites::Finished rolled = ownerPass(before.scopes, kMembershipStart + 20'000, &before);
    EXPECT_EQ(rolled.rolled, Strings{"s1"});
    EXPECT_EQ(rolled.scopes.at(0).keyEpoch, 4);
    const Strings sent = resealIdsSent();
    ASSERT_EQ(sent.size(), 2 * fileIds.size() + 1);  // ticket and confirmation per file, then the members update
    EXPECT_EQ(std::count(sent.begin(), sent.end(), sent.front()), static_cast<std::ptrdiff_t>(sent.size()));
    EXPECT_EQ(rollRequests().back(), "PUT /v1/shared-brains/s1/members");

    // The invitee polls, pulls, unwraps its key and opens the brain.
    const SharedBrains::PullResult benPulled = benPoll(locked.scopes);
    ASSERT_TRUE(benPulled.locked.empty());
    const SymmetricKey* benKey = findId(benPulled.keys, "s1");
    ASSERT_TRUE(benKey);
    EXPECT_EQ(*benKey, rolled.keys.at("s1"));
    SharedBrainScope benScope = benPulled.scopes.at(0);
    const SharedBrainContents opened = SharedBrains::open(benScope, *benKey, kMembershipStart + 30'000);
    EXPECT_FALSE(opened.locked);
    Strings titles = fixtures::titlesOf(opened.notes);
    std::sort(titles.begin(), titles.end());
    EXPECT_EQ(titles, (Strings{"Roses need water", "Tulips in spring"}));
    EXPECT_EQ(fixtures::titlesOf(opened.todos), Strings{"Water the roses"});
    ASSERT_EQ(opened.tags.size(), 1u);
    EXPECT_EQ(opened.tags[0].name, "garden");
    const JSONValue* comments = benScope.rows.extras.find("comments");
    ASSERT_TRUE(comments && comments->arrayValue() && comments->arrayValue()->size() == 1);
    EXPECT_EQ(Vault::decryptString(CipherEnvelope::fromJSON(*comments->arrayValue()->at(0).find("body")), *benKey),
              "Lovely");

    // Every file comes from the service, sealed under the new key.
    const Strings missing = SharedBrains::missingFileIds(benScope, "note-1");
    EXPECT_EQ(missing, fileIds);
    IdentityClient::BlobSizes sizes;
    for (const std::string& id : fileIds) sizes.emplace(id, static_cast<std::int64_t>(bytesOf(id).size()));
    benScope = SharedBrains::withFiles(fetchSharedFiles(*benClient, "s1", missing, sizes), std::move(benScope));
    ASSERT_EQ(benScope.rows.attachments->size(), fileIds.size());
    for (const StoredAttachment& file : *benScope.rows.attachments) {
        EXPECT_EQ(Vault::decrypt(file.data, *benKey), bytesOf(file.id)) << file.id;
        EXPECT_EQ(Vault::decryptString(file.filename, *benKey), file.id + ".txt");
    }

    // The invitee checks off its todo; the owner's next pull sees it done.
    benScope =
        SharedTodoWrites::queue("todo-1", true, std::move(benScope), ben.accountId, true, kMembershipStart + 40'000);
    const SharedTodoWrites::RecordPut put = [&](std::int64_t base, std::int64_t epoch,
                                                const std::vector<JSONObject>& records) {
        return putSharedBrainRecords(*benClient, "s1", base, epoch, records);
    };
    const SharedTodoWrites::MissedRecords missed = [&](std::int64_t after) {
        return sharedBrainRecords(*benClient, "s1", after);
    };
    const SharedTodoWrites::PushResult pushed =
        SharedTodoWrites::push(benScope, *benKey, ben.accountId, fixtures::newYork(), put, missed);
    EXPECT_TRUE(pushed.landed);

    const SharedBrains::PullResult ownerAfter = poll(rolled.scopes, keys.privateKey);
    const SymmetricKey* ownerKey = findId(ownerAfter.keys, "s1");
    ASSERT_TRUE(ownerKey);
    const SharedBrainContents ownerView =
        SharedBrains::open(ownerAfter.scopes.at(0), *ownerKey, kMembershipStart + 50'000);
    ASSERT_EQ(ownerView.todos.size(), 1u);
    EXPECT_EQ(ownerView.todos[0].status.kind(), TodoStatus::Case::done);
    EXPECT_EQ(ownerView.todos[0].completedAt, kMembershipStart + 40'000);
}

}  // namespace
}  // namespace vevu
