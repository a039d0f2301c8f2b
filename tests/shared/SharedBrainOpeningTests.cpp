/*
 * Checks how a shared brain's scope, the stored rows plus sync state, turns into what the app
 * shows. The tests build sealed rows with fixtures, wrap them in a scope and pass it to
 * SharedBrains::open with a key or none, then compare the contents by title, flag or id. Rows
 * sealed under keyOf(2) stand beside readable ones to show that a row that does not decrypt is
 * dropped without failing the rest. The last two tests leave open aside and cover the steps around
 * it: finding and filling in missing file bytes, and unwrapping the keys that open needs.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "SharedBrainBuilders.hpp"
#include "shared/SharedBrains.hpp"
#include "storage/AttachmentBlobs.hpp"
#include "support/KeyFixtures.hpp"

namespace vevu {
namespace {

using fixtures::keyOf;
using fixtures::scopeOf;
using fixtures::sealedAttachment;
using fixtures::sealedNote;
using fixtures::sealedTag;
using fixtures::sealedTodo;
using fixtures::titlesOf;
using Strings = std::vector<std::string>;

// The .9 is deliberate: a brain made up at opening must carry 1'700'000'000'123 as its creation
// time, so the fraction is cut off. Rounding would give ...124 and fail the first test.
constexpr double kOpenedAt = 1'700'000'000'123.9;

// A stored brain with its own name and a creation time of 5, far from kOpenedAt, so a test can
// tell a kept row value from one filled in at opening.
Brain brainRow(std::string id, std::optional<std::string> parent) {
    return Brain::personal(std::move(id), "Own", "#111111", std::string("o"), std::move(parent), 5);
}

// The made-up brain is the same with and without a key; only the locked flag differs. It carries
// no token and no key epoch, although the scope itself is at epoch 2.
TEST(SharedBrainOpening, ScopeWithoutBrainRowsGivesOneBrainNamedLikeIt) {
    SharedBrainScope scope = scopeOf("s1", 2, 7, VaultSnapshot::empty());
    scope.emoji = "🌱";
    for (const bool withKey : {false, true}) {
        const SharedBrainContents contents =
            SharedBrains::open(scope, withKey ? std::optional(keyOf(1)) : std::nullopt, kOpenedAt);
        ASSERT_EQ(contents.brains.size(), 1u);
        const Brain& brain = contents.brains[0];
        EXPECT_EQ(brain.id, "s1");
        EXPECT_EQ(brain.sharedId, "s1");
        EXPECT_EQ(brain.name, scope.name);
        EXPECT_EQ(brain.emoji, scope.emoji);
        EXPECT_EQ(brain.sharedRole, "editor");
        EXPECT_EQ(brain.parentId, std::nullopt);
        EXPECT_EQ(brain.createdAt, 1'700'000'000'123.0);
        EXPECT_EQ(brain.sharedToken, std::nullopt);
        EXPECT_EQ(brain.keyEpoch, std::nullopt);
        EXPECT_EQ(contents.locked, !withKey);
    }
}

TEST(SharedBrainOpening, OnlyTheFirstRootTakesTheScopesNameAndEveryBrainItsSharing) {
    struct Case {
        std::vector<Brain> brains;
        Strings names;
    };
    // In the first case b1's parent "p" is not among the rows, yet b1 does not count as a root, so
    // nothing is renamed. In the second, b2 is the first brain without a parent and takes "Brain
    // s1", while b3, also a root, keeps "Own".
    const std::vector<Case> cases = {
        {{brainRow("b1", "p"), brainRow("b2", "b1")}, {"Own", "Own"}},
        {{brainRow("b1", "p"), brainRow("b2", std::nullopt), brainRow("b3", std::nullopt)}, {"Own", "Brain s1", "Own"}},
    };
    for (const Case& c : cases) {
        VaultSnapshot rows;
        rows.brains = c.brains;
        const auto contents = SharedBrains::open(scopeOf("s1", 3, 8, rows), keyOf(1), kOpenedAt);
        Strings names;
        for (const Brain& brain : contents.brains) {
            names.push_back(brain.name);
            EXPECT_EQ(brain.sharedId, "s1");
            EXPECT_EQ(brain.sharedToken, "token-s1");
            // Epoch 3 and revision 8 come from the scope, not from the rows, which set neither.
            EXPECT_EQ(brain.keyEpoch, 3);
            EXPECT_EQ(brain.sharedRevision, 8);
            EXPECT_EQ(brain.createdAt, 5);
        }
        EXPECT_EQ(names, c.names);
    }
}

TEST(SharedBrainOpening, NotesShowWhenChangedAfterTheirLatestDeletionNewestFirst) {
    const auto key = keyOf(1);
    VaultSnapshot rows;
    // The order follows the first number, not the second: 9, 2, 1 puts "new" ahead of "changed
    // after deletion" even though the latter has the higher second number, 101. Equal notes keep
    // their row order, so "old" precedes "tie after old".
    rows.notes = {
        sealedNote("n-equal", "deleted at its change", 1, 100, key),
        sealedNote("n-later", "changed after deletion", 2, 101, key),
        sealedNote("n-twice", "deleted twice", 3, 150, key),
        sealedNote("n-old", "old", 1, 1, key),
        sealedNote("n-new", "new", 9, 9, key),
        sealedNote("n-other-key", "other key", 20, 20, keyOf(2)),
        sealedNote("n-tie", "tie after old", 1, 1, key),
    };
    // It opens with the right key and its 30 would put it first, so only the habit id can keep it
    // out of the list.
    StoredNote habit = sealedNote("n-habit", "habit", 30, 30, key);
    habit.habitId = "habit-1";
    rows.notes.push_back(habit);
    // A deletion at the very time of the change wins (100 against 100), while a change at 101
    // brings the note back. For n-twice the later of its two deletions counts: 150 is after 100
    // but before 200, so it stays hidden.
    rows.deletedNotes = {{"n-equal", 100}, {"n-later", 100}, {"n-twice", 100}, {"n-twice", 200}};
    const auto contents = SharedBrains::open(scopeOf("s1", 1, 1, rows), key, kOpenedAt);
    EXPECT_EQ(titlesOf(contents.notes), (Strings{"new", "changed after deletion", "old", "tie after old"}));
}

TEST(SharedBrainOpening, TodosHideWhenDeletedAndShowQueuedCheckOffs) {
    const auto key = keyOf(1);
    VaultSnapshot rows;
    rows.todos = {sealedTodo("t-deleted", "deleted", key, 500), sealedTodo("t-open", "open", key),
                  sealedTodo("t-other-key", "other key", keyOf(2)), sealedTodo("t-checked", "checked", key)};
    rows.deletedTodos = {{"t-deleted", 100}};
    SharedBrainScope scope = scopeOf("s1", 1, 1, rows);
    // The stored row is still open, so the done status and the completion time 42 can only come
    // from this queued entry laid over it.
    scope.pendingTodos = {PendingSharedTodo{.todoId = "t-checked", .done = true, .at = 42}};
    const auto contents = SharedBrains::open(scope, key, kOpenedAt);
    EXPECT_EQ(titlesOf(contents.todos), (Strings{"open", "checked"}));
    ASSERT_EQ(contents.todos.size(), 2u);
    EXPECT_EQ(contents.todos[1].status, TodoStatus::done());
    EXPECT_EQ(contents.todos[1].completedAt, 42);
    EXPECT_TRUE(contents.pendingTodoIds.contains("t-checked"));
    EXPECT_TRUE(contents.writable);
}

TEST(SharedBrainOpening, TagsWhoseNamesDoNotOpenAsTextAreLeftOut) {
    const auto key = keyOf(1);
    VaultSnapshot rows;
    StoredTag notText = sealedTag("tag-bytes", "", key);
    // The bytes 0xFF and 0xFE never occur in valid UTF-8. Sealed under the right key they decrypt
    // well and fail only as text, a different path from tag-other, which fails to decrypt.
    const std::vector<std::uint8_t> invalidUtf8 = {0xFF, 0xFE};
    notText.name = Vault::encrypt(invalidUtf8, key);
    rows.tags = {sealedTag("tag-1", "garden", key), notText, sealedTag("tag-other", "x", keyOf(2))};
    // No row has the id tag-0; the parent id is passed on as stored even so.
    rows.tags[0].parentId = "tag-0";
    const auto contents = SharedBrains::open(scopeOf("s1", 1, 1, rows), key, kOpenedAt);
    ASSERT_EQ(contents.tags.size(), 1u);
    EXPECT_EQ(contents.tags[0].name, "garden");
    EXPECT_EQ(contents.tags[0].parentId, "tag-0");
}

TEST(SharedBrainOpening, WithoutAKeyOnlyTheBrainsMembersAndUnreadFlagShow) {
    const auto key = keyOf(1);
    VaultSnapshot rows;
    rows.notes = {sealedNote("n1", "note", 1, 1, key)};
    rows.todos = {sealedTodo("t1", "todo", key)};
    rows.attachments = std::vector{sealedAttachment("att-1", "n1", "a.txt", key)};
    SharedBrainScope scope = scopeOf("s1", 1, 1, rows);
    scope.members = {{.accountId = "a1", .email = "ann@x.org", .role = "owner"}};
    scope.unread = true;
    // A check-off is queued here so that the empty pendingTodoIds below proves that a locked brain
    // does not report it.
    scope.pendingTodos = {PendingSharedTodo{.todoId = "t1", .done = true, .at = 1}};
    const auto contents = SharedBrains::open(scope, std::nullopt, kOpenedAt);
    EXPECT_TRUE(contents.locked);
    EXPECT_FALSE(contents.writable);
    EXPECT_TRUE(contents.unread);
    EXPECT_EQ(contents.members, scope.members);
    EXPECT_TRUE(contents.notes.empty() && contents.todos.empty() && contents.tags.empty());
    EXPECT_TRUE(contents.attachments.empty() && contents.searchFiles.empty() && contents.pendingTodoIds.empty());
    EXPECT_EQ(contents.brains.size(), 1u);
}

TEST(SharedBrainOpening, AWholeSnapshotBrainOpensButTakesNoCheckOffs) {
    const auto key = keyOf(1);
    VaultSnapshot rows;
    rows.notes = {sealedNote("n1", "note", 1, 1, key)};
    // The trailing false marks the scope as one that syncs as a whole snapshot. Holding the key is
    // then not enough to make it writable.
    const auto contents = SharedBrains::open(scopeOf("s1", 1, 1, rows, false), key, kOpenedAt);
    EXPECT_EQ(titlesOf(contents.notes), Strings{"note"});
    EXPECT_FALSE(contents.writable);
}

TEST(SharedBrainOpening, SearchEntriesFollowTheNotesShownAttachmentsStayWhole) {
    const auto key = keyOf(1);
    VaultSnapshot rows;
    rows.notes = {sealedNote("n-shown", "shown", 1, 1, key), sealedNote("n-other-key", "x", 1, 1, keyOf(2)),
                  sealedNote("n-deleted", "x", 1, 1, key)};
    rows.deletedNotes = {{"n-deleted", 5}};
    rows.attachments = std::vector{sealedAttachment("att-1", "n-shown", "plan.txt", key),
                                   sealedAttachment("att-2", "n-other-key", "x.txt", key),
                                   sealedAttachment("att-3", "n-deleted", "y.txt", key)};
    const auto contents = SharedBrains::open(scopeOf("s1", 1, 1, rows), key, kOpenedAt);
    // All three attachments remain, even those of the undecryptable and the deleted note; only the
    // search entries are narrowed to n-shown.
    EXPECT_EQ(contents.attachments.size(), 3u);
    ASSERT_EQ(contents.searchFiles.size(), 1u);
    EXPECT_EQ(contents.searchFiles[0].filename, "plan.txt");

    // Across brains, only beside the notes that matched.
    SharedBrainContents second = contents;
    second.searchFiles = {SearchFile{.id = "att-9", .noteId = "n-9", .filename = "z"}};
    Note shown = fixtures::blankNote("n-shown");
    // Only att-1 belongs to n-shown, as the second brain's sole entry hangs on n-9. Once both
    // notes match, each brain contributes one file, giving two.
    EXPECT_EQ(SharedBrains::searchFiles({contents, second}, {shown}).size(), 1u);
    EXPECT_TRUE(SharedBrains::searchFiles({contents, second}, {}).empty());
    shown.id = "n-9";
    Note other = fixtures::blankNote("n-shown");
    EXPECT_EQ(SharedBrains::searchFiles({contents, second}, {shown, other}).size(), 2u);
}

TEST(SharedBrainOpening, MissingFilesAreTheNotesRowsWithoutBytesNotOnDisk) {
    const auto key = keyOf(1);
    VaultSnapshot rows;
    rows.attachments =
        std::vector{sealedAttachment("att-1", "n1", "a", key), sealedAttachment("att-2", "n1", "b", key),
                    sealedAttachment("att-3", "n1", "c", key), sealedAttachment("att-4", "n2", "d", key)};
    (*rows.attachments)[1].data = AttachmentBlobs::clearedEnvelope();
    (*rows.attachments)[2].data = AttachmentBlobs::clearedEnvelope();
    (*rows.attachments)[3].data = AttachmentBlobs::clearedEnvelope();
    const SharedBrainScope scope = scopeOf("s1", 1, 1, rows);
    // att-1 still has its bytes and att-4 belongs to n2, so two ids remain, in row order.
    EXPECT_EQ(SharedBrains::missingFileIds(scope, "n1"), (Strings{"att-2", "att-3"}));
    // The third argument lists ids already on disk, which need no download even though their rows
    // hold no bytes.
    EXPECT_EQ(SharedBrains::missingFileIds(scope, "n1", {"att-3"}), Strings{"att-2"});
    EXPECT_TRUE(SharedBrains::missingFileIds(scope, "n1", {"att-2", "att-3"}).empty());
    EXPECT_TRUE(SharedBrains::missingFileIds(scope, "n-none").empty());

    // Downloaded files land in their rows; the rest of the scope stays.
    const CipherEnvelope bytes = (*scopeOf("s", 1, 1, rows).rows.attachments)[0].data;
    // Only att-2 gets an envelope, so att-3 must still be reported missing afterwards.
    const SharedBrainScope filled = SharedBrains::withFiles({BlobEnvelope{"att-2", bytes}}, scope);
    EXPECT_EQ(SharedBrains::missingFileIds(filled, "n1"), Strings{"att-3"});
    EXPECT_EQ(filled.id, scope.id);
    EXPECT_EQ(filled.revision, scope.revision);
}

TEST(SharedBrainOpening, KeysOpenEveryWrapMadeForTheAccount) {
    const fixtures::AccountKeys me;
    const fixtures::AccountKeys someoneElse;
    const auto first = keyOf(1);
    const auto second = keyOf(2);
    // s2's wrap is made for another account and s3 has none; both are passed over without an
    // error, leaving s1 as the single entry.
    std::vector<SharedBrainScope> scopes = {scopeOf("s1", 1, 1, {}), scopeOf("s2", 1, 1, {}), scopeOf("s3", 1, 1, {}),
                                            scopeOf("s1", 2, 1, {})};
    scopes[0].wrap = fixtures::wrapFor(first, me);
    scopes[1].wrap = fixtures::wrapFor(first, someoneElse);
    scopes[3].wrap = fixtures::wrapFor(second, me);  // a later scope of s1 wins
    const auto keys = SharedBrains::keys(scopes, me.privateKey);
    ASSERT_EQ(keys.size(), 1u);
    ASSERT_NE(findId(keys, "s1"), nullptr);
    EXPECT_TRUE(*findId(keys, "s1") == second);
    // Without the account's private key no wrap can be opened, and the result is an empty map.
    EXPECT_TRUE(SharedBrains::keys(scopes, std::nullopt).empty());
}

}  // namespace
}  // namespace vevu
