// Making, changing and deleting tags: the stored forms, the rules that keep
// the forest within three levels and away from shared tags, and the upkeep
// a deletion leaves in thoughts, todos, child tags and tombstones.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "model/JSONErrors.hpp"
#include "model/VaultWriteError.hpp"
#include "support/ErrorFixtures.hpp"
#include "support/TagFixtures.hpp"
#include "support/VaultWriteFixtures.hpp"
#include "writes/OrganizeError.hpp"
#include "writes/TagWrites.hpp"

namespace vevu {
namespace {

using namespace fixtures::vault;
using fixtures::errorOf;
using fixtures::newYork;
using Ids = std::vector<std::string>;
using Refusal = std::variant<OrganizeError, VaultWriteError>;

// work > urgent > today, home, and the shared team > shared-child.
std::vector<Tag> forest() {
    // The order of this list matters, because tests look tags up by position after a deletion.
    // Taking out tag-urgent leaves tag-today at index 1, and taking out tag-work leaves tag-urgent
    // at index 0. The work branch already fills all three levels, so a child of tag-today would be
    // at the fourth.
    return {tagNamed("tag-work", "work"),
            tagNamed("tag-urgent", "urgent", "tag-work"),
            tagNamed("tag-today", "today", "tag-urgent"),
            tagNamed("tag-home", "home"),
            tagNamed("tag-team", "team", std::nullopt, "share-1"),
            tagNamed("tag-shared-child", "shared-child", "tag-team", "share-1")};
}

// The vault's tag rows are built from the same forest() that tests pass to the writes as the
// opened tags, so both views agree unless a test erases a stored row on purpose.
VaultSnapshot forestVault(const std::vector<Note>& notes = {}, const std::vector<Todo>& todos = {}) {
    return withTags(received(notes, todos), forest());
}

// The error a call throws, of either kind a tag write refuses with.
Refusal refusalOf(const std::function<void()>& call) {
    // Only the two refusal types are caught. Another exception passes through and fails the test
    // through gtest, instead of being compared as a refusal. The variant also keeps the type, so
    // an error of the wrong kind does not compare equal.
    try {
        call();
    } catch (const OrganizeError& error) {
        return error;
    } catch (const VaultWriteError& error) {
        return error;
    }
    // A call that does not throw is recorded here, without stopping the test. FAIL would not
    // compile in a function that returns a value, so a noFiles error, which no case expects, is
    // returned to finish the call.
    ADD_FAILURE() << "no error";
    return VaultWriteError::noFiles("none");
}

// A run of other characters becomes one hyphen and none is left at the ends, so "R&D" gives "r-d"
// and the "?" after the two accented letters goes. " ?! \n" has nothing to build a slug from, so
// its trimmed text "?!" is the name. Blank input gives an empty string, which createTag and
// updateTag refuse as an empty name.
TEST(TagName, TheSlugOrElseTheTrimmedLowerCasedName) {
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"Garden Club", "garden-club"},
        {"  Rock 'n' Roll\n", "rock-n-roll"},
        {"R&D", "r-d"},
        {"\u00c9t\u00e9", "\u00e9t\u00e9"},
        {" ?! \n", "?!"},
        {"\u00c0\u00c0?", "\u00e0\u00e0"},
        {"  \n\t", ""},
    };
    for (const auto& [name, expected] : cases) EXPECT_EQ(VaultWrites::tagName(name), expected) << name;
}

TEST(CreateTag, ANewTagIsSealedAtTheEndWithoutARawRow) {
    const VaultSnapshot vault = forestVault();
    const VaultWrites::MadeTag made =
        VaultWrites::createTag(" Weekend Plans ", std::string("tag-home"), forest(), vault, key(), kNow);
    const VaultSnapshot written = roundTrip(made.snapshot);

    const std::vector<Tag> tags = openedTags(written);
    // One more tag than before, with the new one last: creating appends and leaves the existing
    // order alone.
    ASSERT_EQ(tags.size(), forest().size() + 1);
    EXPECT_EQ(tags.back(), made.tag);
    EXPECT_EQ(made.tag.name, "weekend-plans");
    EXPECT_EQ(made.tag.parentId, "tag-home");
    EXPECT_EQ(made.tag.sharedId, std::nullopt);
    EXPECT_EQ(made.tag.updatedAt, kNowMs);
    EXPECT_TRUE(made.tag.id.starts_with("tag-"));
    // Counted on the snapshot as createTag returned it, before roundTrip. The new tag adds a
    // sealed row but no raw one, whereas a change to an existing tag rebuilds the raw row it has.
    EXPECT_EQ(made.snapshot.rawTags.size(), forest().size());

    // The same name again makes another tag: creating never looks for one.
    const VaultWrites::MadeTag again =
        VaultWrites::createTag("weekend plans", std::string("tag-home"), forest(), made.snapshot, key(), kNow);
    EXPECT_NE(again.tag.id, made.tag.id);
    // The name has no slug but is not empty once trimmed, so creation accepts it.
    EXPECT_EQ(VaultWrites::createTag("?!", std::nullopt, forest(), vault, key(), kNow).tag.name, "?!");
}

TEST(CreateTag, RefusalsComeInTheirOrder) {
    const VaultSnapshot vault = forestVault();
    struct Case {
        const char* name;
        std::optional<std::string> parentId;
        Refusal expected;
    };
    // The first case breaks two rules at once, and the empty name is reported before the missing
    // parent. The others break one each. tag-team is a root, so only its sharing can refuse the
    // child, and tag-today is unshared at the third level, so only depth can.
    const std::vector<Case> cases = {
        {" \n ", std::string("tag-gone"), OrganizeError::emptyName()},
        {"x", std::string("tag-gone"), VaultWriteError::missing()},
        {"x", std::string("tag-team"), OrganizeError::sharedTag()},
        {"x", std::string("tag-today"), OrganizeError::tooDeep()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(refusalOf([&] { (void)VaultWrites::createTag(c.name, c.parentId, forest(), vault, key(), kNow); }),
                  c.expected)
            << c.name << " under " << c.parentId.value_or("-");
    }
    EXPECT_EQ(OrganizeError::tooDeep().errorDescription("vevu.example"), "Nest up to three levels.");
}

TEST(UpdateTag, RefusalsComeInTheirOrder) {
    // Each added tag opens a path the plain forest lacks. tag-errand gives tag-home a child, so a
    // move has to count the levels below the moved tag as well. tag-under-team has a shared parent
    // but no shared id of its own.
    std::vector<Tag> tags = forest();
    tags.push_back(tagNamed("tag-errand", "errand", "tag-home"));
    tags.push_back(tagNamed("tag-stored-gone", "stored-gone"));
    tags.push_back(tagNamed("tag-under-team", "under-team", "tag-team"));
    VaultSnapshot vault = withTags(received({}, {}), tags);
    // The tag stays in the opened list while its stored row goes, so an update must find the tag
    // in both places or refuse it as missing.
    std::erase_if(vault.tags.edit(), [](const StoredTag& row) { return row.id == "tag-stored-gone"; });

    struct Case {
        const char* tagId;
        const char* name;
        std::optional<std::string> parentId;
        Refusal expected;
    };
    // The blank name on tag-work comes with a looping parent, and the name is reported first.
    // Moving tag-work under tag-today would close a loop, as tag-today descends from it. Under
    // tag-urgent, tag-home itself would fit at level three, but tag-errand below it would land on
    // level four.
    const std::vector<Case> cases = {
        {"tag-gone", "x", std::nullopt, VaultWriteError::missing()},
        {"tag-stored-gone", "x", std::nullopt, VaultWriteError::missing()},
        {"tag-team", "x", std::nullopt, OrganizeError::sharedTag()},
        {"tag-work", "  ", std::string("tag-work"), OrganizeError::emptyName()},
        {"tag-work", "work", std::string("tag-work"), OrganizeError::badNest()},    // under itself
        {"tag-work", "work", std::string("tag-today"), OrganizeError::badNest()},   // under its own descendant
        {"tag-home", "home", std::string("tag-today"), OrganizeError::badNest()},   // to the fourth level
        {"tag-home", "home", std::string("tag-urgent"), OrganizeError::badNest()},  // its child would be fourth
        {"tag-home", "home", std::string("tag-team"), OrganizeError::sharedTag()},
        // Its own shared parent repeated is still refused.
        {"tag-under-team", "under-team", std::string("tag-team"), OrganizeError::sharedTag()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(refusalOf([&] {
                      (void)VaultWrites::updateTag(c.tagId, c.name, c.parentId, tags, vault, key(), kNow, newYork());
                  }),
                  c.expected)
            << c.tagId << " under " << c.parentId.value_or("-");
    }
    EXPECT_EQ(OrganizeError::badNest().errorDescription("vevu.example"), "That nest would be too deep or loop.");
    // The host passed in is written into this text, while the too-deep and bad-nest messages do
    // not use it.
    EXPECT_EQ(OrganizeError::sharedTag().errorDescription("vevu.example"),
              "Edit tags in a shared brain on vevu.example.");
}

// tag-errand may land on the third level because nothing hangs below it, and tag-urgent takes
// tag-today along to the top. A parent id that no tag has is accepted here, although createTag
// refuses one as missing.
TEST(UpdateTag, AMoveReplacesTheRowInPlaceAndRebuildsItsRawRow) {
    std::vector<Tag> tags = forest();
    tags.push_back(tagNamed("tag-errand", "errand", "tag-home"));
    const VaultSnapshot vault = withTags(received({}, {}), tags);
    struct Case {
        const char* tagId;
        std::optional<std::string> parentId;
    };
    // Under a tag at the second level; to the top; under a parent no tag has;
    // a tag already at the third level kept under its parent.
    const std::vector<Case> cases = {
        {"tag-errand", std::string("tag-urgent")},
        {"tag-urgent", std::nullopt},
        {"tag-home", std::string("tag-nowhere")},
        {"tag-today", std::string("tag-urgent")},
    };
    for (const Case& c : cases) {
        // Each case starts again from the same vault, so no move builds on the one before.
        const VaultSnapshot written =
            roundTrip(VaultWrites::updateTag(c.tagId, "Renamed Tag", c.parentId, tags, vault, key(), kNow, newYork()));
        const std::vector<Tag> opened = openedTags(written);
        ASSERT_EQ(opened.size(), tags.size());
        for (std::size_t i = 0; i < tags.size(); ++i) {
            if (tags[i].id != c.tagId) {
                // Whole tags are compared at the same index, so a bystander that was reordered or
                // given a new updatedAt would fail.
                EXPECT_EQ(opened[i], tags[i]) << c.tagId;
                continue;
            }
            EXPECT_EQ(opened[i], Tag(c.tagId, "renamed-tag", c.parentId, std::nullopt, kNowMs)) << c.tagId;
            const JSONValue row = writtenRow(written, "tags", c.tagId);
            // Absence is compared as well as value. For a move to the top the parentId key must be
            // gone from the raw row, since a key holding JSON null would give a filled optional
            // and not match nullopt.
            EXPECT_EQ(row.find("parentId") ? std::optional<JSONValue>(*row.find("parentId")) : std::nullopt,
                      c.parentId ? std::optional<JSONValue>(JSONValue(*c.parentId)) : std::nullopt)
                << c.tagId;
            // Rebuilding the raw row must carry over keys that the tag type does not model, or
            // data under them would be lost on each rename.
            EXPECT_EQ(*row.find(kFutureKey), futureValue()) << c.tagId;
        }
    }
}

TEST(DeleteTag, LinksAreRemovedChildrenMoveUpAndOneTombstoneIsKept) {
    Note tagged = titleOnlyNote("note-1", "Plan #urgent");
    // The deleted id is listed twice, and both copies must go while tag-home stays.
    tagged.tagIds = {"tag-urgent", "tag-home", "tag-urgent"};
    Note other = titleOnlyNote("note-2", "Other");
    other.tagIds = {"tag-home"};
    Todo linked = linkedTodo("todo-1", "note-1", "Call #urgent");
    linked.tagIds = Ids{"tag-urgent"};
    Todo untagged = linkedTodo("todo-2", "note-2");
    untagged.tagIds = std::nullopt;
    VaultSnapshot vault = forestVault({tagged, other}, {linked, untagged});
    // The stored list starts with an older tombstone for the same tag, an entry that is not an
    // object, and one for another tag. Only the first may be replaced. The other two keep their
    // order, and the new tombstone goes to the end.
    vault.extras.set(std::string(VaultWrites::tagTombstonesKey),
                     JSONValue::parse(R"([{"id":"tag-urgent","deletedAt":1},"odd",{"id":"tag-x","deletedAt":2}])"));

    const VaultSnapshot written = roundTrip(VaultWrites::deleteTag("tag-urgent", forest(), vault, kNow));

    EXPECT_EQ(written.notes[0].tagIds, Ids{"tag-home"});
    EXPECT_EQ(written.notes[0].updatedAt, kNowMs);
    EXPECT_EQ(written.notes[0].title, vault.notes[0].title);  // texts stay, not sealed again
    // note-2 does not link to the deleted tag, so it is left alone entirely, with no new
    // updatedAt.
    EXPECT_EQ(written.notes[1], vault.notes[1]);
    EXPECT_EQ(written.todos[0].tagIds, Ids{});
    EXPECT_EQ(written.todos[0].updatedAt, kNowMs);
    EXPECT_EQ(written.todos[1], vault.todos[1]);
    expectUnknownsKept(written, "notes", {"note-1", "note-2"});
    expectUnknownsKept(written, "todos", {"todo-1", "todo-2"});
    EXPECT_EQ(*writtenRow(written, "notes", "note-1").find("tagIds"), JSONValue(JSONArray{JSONValue("tag-home")}));

    const std::vector<Tag> tags = openedTags(written);
    ASSERT_EQ(tags.size(), forest().size() - 1);
    // tag-today moves to tag-work, the parent of the deleted tag, and not to the top. It counts as
    // changed, so it gets the time of the deletion, and its raw row below must name the same
    // parent.
    EXPECT_EQ(tags[1], Tag("tag-today", "today", std::string("tag-work"), std::nullopt, kNowMs));
    EXPECT_EQ(*writtenRow(written, "tags", "tag-today").find("parentId"), JSONValue("tag-work"));
    EXPECT_EQ(writtenRow(written, "tags", "tag-urgent"), JSONValue());

    EXPECT_EQ(*written.extras.find("deletedTags"),
              JSONValue::parse(R"(["odd",{"id":"tag-x","deletedAt":2},{"id":"tag-urgent","deletedAt":)" +
                               toJSONText(JSONValue(kNowMs)) + "}]"));
}

TEST(DeleteTag, ARootTagsChildrenBecomeRootsAndAGoneRowStillGetsItsTombstone) {
    const VaultSnapshot vault = forestVault();
    const VaultSnapshot written = VaultWrites::deleteTag("tag-work", forest(), vault, kNow);
    // tag-work had no parent to hand down, so its child becomes a root and, with the first row
    // gone, stands at index 0.
    EXPECT_EQ(openedTags(written)[0], Tag("tag-urgent", "urgent", std::nullopt, std::nullopt, kNowMs));

    VaultSnapshot gone = vault;
    // The opened list still has tag-home but the stored row is gone. updateTag refuses this state,
    // while deleteTag goes on and records the tombstone.
    std::erase_if(gone.tags.edit(), [](const StoredTag& row) { return row.id == "tag-home"; });
    const VaultSnapshot first = VaultWrites::deleteTag("tag-home", forest(), gone, kNow);
    const VaultSnapshot second = VaultWrites::deleteTag("tag-home", forest(), first, kNow + 5000);
    // Two deletions leave the tag rows as they were and a single tombstone. The later one, at kNow
    // + 5000 cut to whole milliseconds, replaces the earlier.
    EXPECT_EQ(second.tags, gone.tags);
    EXPECT_EQ(*second.extras.find("deletedTags"),
              JSONValue(JSONArray{Tombstone("tag-home", std::trunc(kNow + 5000)).toJSON()}));
}

TEST(DeleteTag, RefusesATagNotAmongTheOpenedOnesAndASharedTag) {
    const VaultSnapshot vault = forestVault();
    // What counts as missing here is absence from the opened list, not from the stored rows. A
    // shared tag is refused even though it is in both.
    EXPECT_EQ(refusalOf([&] { (void)VaultWrites::deleteTag("tag-gone", forest(), vault, kNow); }),
              Refusal(VaultWriteError::missing()));
    EXPECT_EQ(refusalOf([&] { (void)VaultWrites::deleteTag("tag-team", forest(), vault, kNow); }),
              Refusal(OrganizeError::sharedTag()));
}

}  // namespace
}  // namespace vevu
