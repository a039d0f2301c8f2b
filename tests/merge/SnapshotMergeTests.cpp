// Merging the vault this computer edited with the service's last copy
// before a push: every collection in its JSON form.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "SnapshotFixtures.hpp"
#include "merge/SnapshotMerge.hpp"

namespace vevu {
namespace {

using namespace fixtures::snapshots;

constexpr double kNow = 9000;

VaultSnapshot merged(std::string_view local, std::string_view remote, double now = kNow) {
    return SnapshotMerge::merge(document(local), document(remote), now);
}

// "id/brainId" of each merged note, in order.
std::string noteWinners(const VaultSnapshot& snapshot) {
    std::string text;
    for (const JSONValue& row : snapshot.rawNotes) {
        const JSONValue* brain = row.find("brainId");
        text += (text.empty() ? "" : " ") + *row.find("id")->stringValue() + "/" +
                (brain && brain->isString() ? *brain->stringValue() : "?");
    }
    return text;
}

TEST(SnapshotMerge, RowStampsTiesDuplicatesAndTombstones) {
    struct Case {
        const char* name;
        std::string local, remote;
        const char* notes;
    };
    const auto notes = [](const std::vector<std::string>& rows) { return R"("notes":)" + list(rows); };
    const std::vector<Case> cases = {
        {"equal stamps: remote", notes({note("a", 5, R"(,"brainId":"L")")}), notes({note("a", 5, R"(,"brainId":"R")")}),
         "a/R"},
        {"local later by 1", notes({note("a", 6, R"(,"brainId":"L")")}), notes({note("a", 5, R"(,"brainId":"R")")}),
         "a/L"},
        {"text updatedAt: createdAt decides", notes({R"({"id":"a","brainId":"L","updatedAt":"9","createdAt":4})"}),
         notes({R"({"id":"a","brainId":"R","createdAt":5})"}), "a/R"},
        {"no stamp loses to a stamp of 0", notes({R"({"id":"a","brainId":"L"})"}),
         notes({R"({"id":"a","brainId":"R","updatedAt":0})"}), "a/R"},
        {"later duplicate replaces whatever its stamp, at the first place",
         notes({note("a", 9, R"(,"brainId":"L1")"), note("b", 1, R"(,"brainId":"L")"),
                note("a", 2, R"(,"brainId":"L2")")}),
         notes({}), "a/L2 b/L"},
        {"local ids first, then remote-only ids", notes({note("b", 1, R"(,"brainId":"L")")}),
         notes({note("c", 1, R"(,"brainId":"R")"), note("b", 1, R"(,"brainId":"R")")}), "b/R c/R"},
        {"rows without a usable id are left out",
         notes({R"({"id":7,"brainId":"L"})", R"({"id":"","brainId":"L"})", "3", note("a", 1, R"(,"brainId":"L")")}),
         notes({}), "a/L"},
        {"tombstone at the stamp deletes", notes({note("a", 500)}),
         notes({}) + R"(,"deletedNotes":)" + list({tomb("a", 500)}), ""},
        {"tombstone just before survives", notes({note("a", 500, R"(,"brainId":"L")")}),
         notes({}) + R"(,"deletedNotes":)" + list({tomb("a", 499)}), "a/L"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const VaultSnapshot result = merged(c.local, c.remote);
        EXPECT_EQ(noteWinners(result), c.notes);
        EXPECT_EQ(noteWinners(reloaded(result)), c.notes);
    }
}

TEST(SnapshotMerge, TombstonesStayAndKeepTheLaterDeletionRemoteOnTies) {
    const VaultSnapshot result =
        merged(R"("notes":[)" + note("a", 500) + R"(],"deletedNotes":[)" + tomb("a", 499) + "," +
                   R"({"id":"b","deletedAt":3,"sharedId":"L"})" + "]",
               R"("deletedNotes":[{"id":"b","deletedAt":3,"sharedId":"R"},)" + tomb("c", 1) + "]");
    EXPECT_EQ(tombs(*result.deletedNotes), "a@499 b@3 c@1");
    EXPECT_EQ(result.deletedNotes->at(1).sharedId, "R");
}

TEST(SnapshotMerge, CollectionsWithoutDeletionsAreUnionsAndListPresenceFollowsTheInputs) {
    const VaultSnapshot result = merged(R"("tags":[{"id":"t1","name":)" + kSealed + "}]",
                                        R"("brains":[{"id":"b1","name":"B","createdAt":1}],"themes":[{"id":"th"}])");
    EXPECT_EQ(ids(result.tags), "t1");
    EXPECT_EQ(ids(result.brains), "b1");
    EXPECT_EQ(ids(result.themes), "th");
    ASSERT_TRUE(result.deletedNotes && result.deletedTodos && result.attachments);
    EXPECT_TRUE(result.deletedNotes->empty() && result.deletedTodos->empty() && result.attachments->empty());
    // A snapshot read from a document always carries the three lists, so
    // build the absent case directly.
    VaultSnapshot bare;
    const VaultSnapshot fromBare = SnapshotMerge::merge(bare, bare, kNow);
    EXPECT_FALSE(fromBare.deletedAttachments);
    EXPECT_TRUE(fromBare.deletedNotes && fromBare.deletedTodos && fromBare.attachments);
}

TEST(SnapshotMerge, NewerSideGivesSettingsWholeAndWinsSharedExtras) {
    const std::string local =
        R"("updatedAt":5,"settings":{"activeThemeId":"L","timeZone":"Europe/Berlin"},"k":"L","mine":1)";
    const std::string remote = R"("updatedAt":5,"settings":{"activeThemeId":"R"},"k":"R","theirs":2)";
    const VaultSnapshot tie = merged(local, remote);
    EXPECT_EQ(tie.settings.toJSON(), document(remote).settings.toJSON());  // whole, no field merged in
    EXPECT_EQ(toJSONText(JSONValue(tie.extras)), R"({"k":"R","mine":1,"theirs":2})");

    const VaultSnapshot localNewer = merged(R"("updatedAt":6,"k":"L","mine":1)", remote);
    EXPECT_EQ(toJSONText(JSONValue(localNewer.extras)), R"({"k":"L","theirs":2,"mine":1})");
    EXPECT_EQ(localNewer.updatedAt, 6);
}

TEST(SnapshotMerge, StarterRowsOnlyOneSideStillHolds) {
    const std::string starters = R"("notes":)" + list({note("note-capture", 1), note("note-work", 1)});
    const VaultSnapshot moved = merged(R"("updatedAt":20,)" + starters,
                                       R"("updatedAt":30,"notes":)" + list({note("mine", 2), note("note-work", 1)}));
    EXPECT_EQ(ids(moved.notes), "note-work mine");
    EXPECT_EQ(tombs(*moved.deletedNotes), "note-capture@9000");

    const VaultSnapshot lateSnapshot =
        merged(R"("updatedAt":12000,)" + starters, R"("updatedAt":30,"notes":)" + list({note("mine", 2)}));
    EXPECT_EQ(tombs(*lateSnapshot.deletedNotes), "note-capture@12000 note-work@12000");

    const VaultSnapshot alreadyDeleted = merged(starters + R"(,"deletedNotes":)" + list({tomb("note-capture", 0)}),
                                                R"("notes":)" + list({note("mine", 2)}));
    EXPECT_EQ(ids(alreadyDeleted.notes), "mine");
    EXPECT_EQ(tombs(*alreadyDeleted.deletedNotes), "note-capture@0 note-work@9000");

    const VaultSnapshot bothStarters = merged(starters, R"("notes":)" + list({note("note-quote", 1)}));
    EXPECT_EQ(ids(bothStarters.notes), "note-capture note-work note-quote");
    EXPECT_TRUE(bothStarters.deletedNotes->empty());

    const VaultSnapshot noTodosHere = merged(R"("todos":[])", R"("todos":)" + list({todo("todo-clip", 1)}));
    EXPECT_EQ(ids(noTodosHere.todos), "todo-clip");
}

TEST(SnapshotMerge, VaultConfigurationChoiceAndWrappingKeyPair) {
    const std::string pairA = R"(,"wrapPublicJwk":{"x":"A"},"wrapPrivateWrap":)" + kSealed;
    const std::string pairB = R"(,"wrapPublicJwk":{"x":"B"},"wrapPrivateWrap":)" + kSealed;
    struct Case {
        const char* name;
        std::string local, remote;  // settings' configurations; remote is newer
        const char* salt;
        const char* publicKeyX;  // "" for none
        std::optional<double> created;
    };
    const std::vector<Case> cases = {
        {"one side only", config("bG9jYWw="), "", "bG9jYWw=", "", std::nullopt},
        {"same salt, later wraps win over the newer side", config("c2FsdA==", R"(,"wrapsUpdatedAt":10)"),
         config("c2FsdA==", R"(,"kdf":"remote")"), "c2FsdA==", "", std::nullopt},
        {"different salts: newer side, local pair carried over", config("bG9jYWw=", pairA), config("cmVtb3Rl"),
         "cmVtb3Rl", "A", std::nullopt},
        {"both pairs: the one made first, absent time 0", config("c2FsdA==", pairA),
         config("c2FsdA==", pairB + R"(,"wrapKeyCreatedAt":5)"), "c2FsdA==", "A", std::nullopt},
        {"both pairs, equal public keys: still the one made first", config("c2FsdA==", pairA),
         config("c2FsdA==", pairA + R"(,"wrapKeyCreatedAt":5)"), "c2FsdA==", "A", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto side = [](std::string_view time, const std::string& vault) {
            return R"("updatedAt":)" + std::string(time) +
                   (vault.empty() ? std::string() : R"(,"settings":{"vault":)" + vault + "}");
        };
        const VaultSnapshot result = merged(side("1", c.local), side("2", c.remote));
        ASSERT_TRUE(result.vault);
        EXPECT_EQ(result.settings.vault, result.vault);
        EXPECT_EQ(result.vault->passphraseSalt, c.salt);
        const JSONValue* x = result.vault->wrapPublicJwk ? result.vault->wrapPublicJwk->find("x") : nullptr;
        EXPECT_EQ(x ? *x->stringValue() : "", c.publicKeyX);
        EXPECT_EQ(result.vault->wrapKeyCreatedAt, c.created);
    }
    EXPECT_FALSE(merged(R"("updatedAt":1)", R"("updatedAt":2)").resolvedVault());
}

TEST(SnapshotMerge, ForPushStampsTheNextRevision) {
    const VaultSnapshot pushed = SnapshotMerge::forPush(document(R"("revision":7,"updatedAt":100)"),
                                                        document(R"("revision":9,"updatedAt":200)"), kNow);
    EXPECT_EQ(pushed.revision, 10);
    EXPECT_EQ(pushed.updatedAt, kNow);
    const VaultSnapshot remoteLater = SnapshotMerge::forPush(document(R"("revision":7,"updatedAt":100)"),
                                                             document(R"("revision":9,"updatedAt":9500)"), kNow);
    EXPECT_EQ(remoteLater.updatedAt, 9500);
    EXPECT_EQ(SnapshotMerge::merge(document(R"("revision":7)"), document(R"("revision":9)"), kNow).revision, 9);

    VaultSnapshot last;
    last.revision = std::numeric_limits<std::int64_t>::max();
    EXPECT_EQ(SnapshotMerge::forPush(last, VaultSnapshot{}, kNow).revision, std::numeric_limits<std::int64_t>::max());
}

TEST(SnapshotMerge, AttachmentsWithoutSealedBytesTakeThemFromLocalThenRemote) {
    const VaultSnapshot result =
        merged(R"("revision":3,"updatedAt":50,"attachments":)" +
                   list({attachment("att-1", 2, true), attachment("att-2", 2, false), attachment("att-3", 2, true)}),
               R"("revision":4,"updatedAt":40,"attachments":)" +
                   list({attachment("att-1", 3, false), attachment("att-2", 1, true), attachment("att-3", 2, false)}) +
                   R"(,"deletedAttachments":)" + list({tomb("att-3", 2)}));
    const VaultSnapshot reread = reloaded(result);
    ASSERT_EQ(ids(*reread.attachments), "att-1 att-2");
    EXPECT_EQ(reread.attachments->at(0).updatedAt, 3);
    EXPECT_EQ(reread.attachments->at(0).data.data, "att-1");  // from local
    EXPECT_EQ(reread.attachments->at(1).data.data, "att-2");  // from remote
    EXPECT_EQ(ids(reread.rawAttachments), "att-1 att-2");
    EXPECT_EQ(result.revision, 4);
    EXPECT_EQ(result.updatedAt, 50);
}

TEST(SnapshotMerge, UnknownMembersAndUnreadableRowsSurvive) {
    const VaultSnapshot result = merged(
        R"("notes":)" + list({note("a", 5, R"(,"later":"L")"), R"({"id":"odd","updatedAt":4,"future":1})"}),
        R"("notes":)" + list({note("b", 5, R"(,"later":"R")")}) + R"(,"people":[{"id":"p","updatedAt":1,"x":1}])");
    const VaultSnapshot reread = reloaded(result);
    EXPECT_EQ(ids(reread.notes), "a b");
    EXPECT_EQ(ids(reread.rawNotes), "a odd b");
    EXPECT_EQ(*rowWithId(reread.rawNotes, "a")->find("later"), JSONValue("L"));
    EXPECT_EQ(*rowWithId(reread.rawNotes, "b")->find("later"), JSONValue("R"));
    EXPECT_EQ(*rowWithId(reread.people, "p")->find("x"), JSONValue(1));
}

}  // namespace
}  // namespace vevu
