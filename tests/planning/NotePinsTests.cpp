// Pins: which brains count as shared, where a pin is read from, the pinned-
// first order, and toggling and removing pins in both kinds of brain.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

#include "planning/NotePins.hpp"
#include "support/BrainFixtures.hpp"
#include "support/NoteFixtures.hpp"
#include "support/TimeFixtures.hpp"

namespace vevu {
namespace {

using fixtures::brainNamed;
using fixtures::kWednesday10;

// Both uses of id take a copy; moving one could leave the other argument reading an emptied
// string.
Brain brain(std::string id, std::optional<std::string> parentId = std::nullopt,
            std::optional<std::string> sharedId = std::nullopt) {
    return brainNamed(id, id, std::move(parentId), std::move(sharedId));
}

// "team" is shared; "project" and "sprint" lie below it. "club" is shared
// too, with its own shared sub-brain "inner". "blank" has an empty shared id,
// so only its parent decides. "loop-1"/"loop-2" form a cycle without a
// shared id; "ring-1"/"ring-2" one with.
const std::vector<Brain>& sharingBrains() {
    // Built on the first call and kept for the whole run, so the returned reference stays valid.
    // The ids "gone", "unknown" and "missing" must stay out of the list, because the tests use
    // them as brains that cannot be found.
    static const std::vector<Brain> list{
        brain("brain-inbox"),
        brain("home"),
        brain("team", std::nullopt, "share-team"),
        brain("project", "team"),
        brain("sprint", "project"),
        brain("club", std::nullopt, "share-club"),
        brain("inner", "club", "share-inner"),
        brain("blank", "team", ""),
        brain("blank-top", std::nullopt, ""),
        brain("loop-1", "loop-2"),
        brain("loop-2", "loop-1"),
        brain("ring-1", "ring-2"),
        brain("ring-2", "ring-1", "share-ring"),
        brain("orphan", "gone"),
    };
    return list;
}

TEST(NotePins, TheNearestSharedBrainAboveDecides) {
    struct Case {
        const char* brainId;
        std::optional<std::string> sharedId;
    };
    // "sprint" has no share and neither has its parent "project", so the walk goes on to "team"
    // and ends with share-team. "ring-1" climbs once to "ring-2" and finds share-ring before the
    // cycle closes, whereas "loop-1" comes back to itself with nothing.
    const Case cases[] = {
        {"home", std::nullopt},      {"team", "share-team"},
        {"sprint", "share-team"},                               // a grandparent's share counts
        {"inner", "share-inner"},                               // the nearest share wins
        {"blank", "share-team"},                                // an empty shared id does not stop the walk
        {"blank-top", std::nullopt}, {"loop-1", std::nullopt},  // the cycle ends the walk
        {"ring-1", "share-ring"},    {"orphan", std::nullopt},
        {"unknown", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NotePins::sharedId(c.brainId, sharingBrains()), c.sharedId) << c.brainId;
        EXPECT_EQ(NotePins::isShared(c.brainId, sharingBrains()), c.sharedId.has_value()) << c.brainId;
    }
}

// The shared id read literally: walk up from the first brain with the id
// with linear look-ups until a non-empty shared id, a missing parent or an
// id met before.
std::optional<std::string> literalSharedId(const std::string& id, const std::vector<Brain>& list) {
    auto first = [&](const std::string& wanted) -> const Brain* {
        for (const Brain& each : list) {
            if (each.id == wanted) return &each;
        }
        return nullptr;
    };
    std::unordered_set<std::string> seen;
    // The step dereferences parentId unchecked because the loop body returns first when it is
    // absent.
    for (const Brain* current = first(id); current; current = first(*current->parentId)) {
        // A repeated id resolves to the same brain, already found to have no share, so going round
        // again could not change the answer.
        if (!seen.insert(current->id).second) return std::nullopt;
        if (current->sharedId && !current->sharedId->empty()) return current->sharedId;
        if (!current->parentId) return std::nullopt;
    }
    return std::nullopt;
}

TEST(NotePins, SharingAgreesWithTheLiteralWalkOnDamagedTrees) {
    std::mt19937 random(111);
    for (int round = 0; round < 300; ++round) {
        // idCount lies between 2 and 8, and someId can also draw the count itself: with 2 the ids
        // are b0, b1 and b2. Up to 12 brains over so few ids bring up repeated ids, cycles and
        // missing parents.
        const auto idCount = 2 + random() % 7;
        auto someId = [&] { return "b" + std::to_string(random() % (idCount + 1)); };
        std::vector<Brain> list;
        for (auto i = 1 + random() % 12; i > 0; --i) {
            // Of the five possible draws, 0 gives a real share, 1 an empty one and the rest none.
            // A real share carries i, which differs for each brain in a round, so picking the
            // wrong one of two brains with the same id can show up as a wrong share.
            const auto share = random() % 5;
            list.push_back(brain(someId(), random() % 4 == 0 ? std::nullopt : std::optional(someId()),
                                 share == 0   ? std::optional<std::string>("s" + std::to_string(i))
                                 : share == 1 ? std::optional<std::string>("")
                                              : std::nullopt));
        }
        // One Lookup answers for all ids of the round, so an answer that depended on earlier
        // questions could show up too.
        const NotePins::Lookup lookup(list, {});
        for (unsigned b = 0; b <= idCount; ++b) {
            const std::string id = "b" + std::to_string(b);
            ASSERT_EQ(lookup.sharedId(id), literalSharedId(id, list)) << "round " << round << ", " << id;
        }
    }
}

Note noteInBrain(std::string id, std::string brainId, std::optional<bool> pinned = std::nullopt) {
    Note made = fixtures::blankNote(std::move(id));
    made.brainId = std::move(brainId);
    made.pinned = pinned;
    return made;
}

TEST(NotePins, PersonalBrainsReadTheFlagSharedBrainsTheList) {
    struct Case {
        const char* name;
        Note note;
        bool pinned;
    };
    // Both archived notes meet their own brain's rule for a pin, one by flag and the other by
    // list, so archivedAt alone turns the answer to false.
    Note archived = noteInBrain("n-archived", "home", true);
    archived.archivedAt = 5;
    Note archivedShared = noteInBrain("n-listed", "team");
    archivedShared.archivedAt = 5;
    // The last id listed ends in one precomposed character, while the note in the case spells it
    // as e plus a combining accent. The bytes differ, so a plain string comparison would miss the
    // pin. "n-personal-listed" shows that the list has no say in a personal brain.
    const std::vector<std::string> pinList{"n-listed", "n-personal-listed", "n-caf\u00e9"};
    const Case cases[] = {
        {"personal, flag absent", noteInBrain("n-1", "home"), false},
        {"personal, flag false", noteInBrain("n-2", "home", false), false},
        {"personal, flag true", noteInBrain("n-3", "home", true), true},
        {"personal, listed only", noteInBrain("n-personal-listed", "home"), false},
        {"shared below, flag ignored", noteInBrain("n-4", "sprint", true), false},
        {"shared, listed", noteInBrain("n-listed", "sprint"), true},
        {"shared, listed in another normal form", noteInBrain("n-cafe\u0301", "team"), true},
        {"archived personal", archived, false},
        {"archived shared, listed", archivedShared, false},
        {"unknown brain counts as personal", noteInBrain("n-5", "missing", true), true},
    };
    for (const Case& c : cases) EXPECT_EQ(NotePins::isPinned(c.note, sharingBrains(), pinList), c.pinned) << c.name;
}

TEST(NotePins, FeedOrderPutsPinsFirstThenLatestChange) {
    auto at = [](Note n, double updatedAt) {
        n.updatedAt = updatedAt;
        return n;
    };
    // With its flag set and the latest change of all, this note would lead the feed if archiving
    // did not cancel the pin.
    Note archivedPinned = at(noteInBrain("n-archived", "home", true), 900);
    archivedPinned.archivedAt = 1;
    const std::vector<Note> notes{
        at(noteInBrain("n-old", "home"), 100),
        at(noteInBrain("n-b", "home"), 500),
        at(noteInBrain("n-a", "home"), 500),
        at(noteInBrain("n-pinned-old", "home", true), 50),
        at(noteInBrain("n-shared-pin", "team"), 10),
        archivedPinned,
        at(noteInBrain("n-shared-flag", "team", true), 700),
    };
    // The two pins come first, 50 before 10, then the others from 900 down to 100. n-a and n-b tie
    // at 500 and go by id, although n-b comes earlier in the input. n-shared-flag sorts as
    // unpinned because its brain is shared.
    const std::vector<std::string> expected{"n-pinned-old", "n-shared-pin", "n-archived", "n-shared-flag",
                                            "n-a",          "n-b",          "n-old"};
    EXPECT_EQ(fixtures::ids(NotePins::feedOrder(notes, sharingBrains(), {"n-shared-pin"})), expected);
}

TEST(NotePins, TogglingInAPersonalBrainFlipsTheFlag) {
    SnapshotSettings settings;
    // The list already names n-1; if it were consulted for a personal brain, the first toggle
    // would unpin instead of pin.
    settings.pinnedNoteIds = std::vector<std::string>{"n-1"};
    Note unpinned = noteInBrain("n-1", "home");
    unpinned.plainText = "kept";
    const std::optional<NotePins::Toggle> pinned = NotePins::toggle(unpinned, sharingBrains(), settings, kWednesday10);
    ASSERT_TRUE(pinned);
    Note expected = unpinned;
    expected.pinned = true;
    expected.updatedAt = kWednesday10;
    EXPECT_EQ(*pinned, NotePins::Toggle{expected});  // no settings to store

    const std::optional<NotePins::Toggle> again =
        NotePins::toggle(pinned->note, sharingBrains(), settings, kWednesday10 + 1);
    ASSERT_TRUE(again);
    // Unpinning writes an explicit false; an absent flag would not compare equal here.
    EXPECT_EQ(again->note.pinned, false);
    EXPECT_EQ(again->note.updatedAt, kWednesday10 + 1);
}

TEST(NotePins, TogglingInASharedBrainChangesThePinList) {
    SnapshotSettings settings;
    settings.pinnedNoteIds = std::vector<std::string>{"n-shared", "n-other", "n-shared"};
    settings.prefsUpdatedAt = std::map<std::string, double>{{"feedSort", 7}, {"pinnedNoteIds", 8}};
    // The flag is set so that comparing the returned note shows a shared toggle leaving both the
    // flag and updatedAt alone.
    const Note shared = noteInBrain("n-shared", "sprint", true);

    const std::optional<NotePins::Toggle> unpinned = NotePins::toggle(shared, sharingBrains(), settings, kWednesday10);
    ASSERT_TRUE(unpinned);
    EXPECT_EQ(unpinned->note, shared);
    EXPECT_EQ(unpinned->pinnedNoteIds, std::vector<std::string>{"n-other"});  // every occurrence goes
    const std::map<std::string, double> stamped{{"feedSort", 7}, {"pinnedNoteIds", kWednesday10}};
    EXPECT_EQ(unpinned->prefsUpdatedAt, stamped);

    // The result goes back in as settings, so the next call starts from a list without n-shared.
    // Clearing the stamps checks that a missing map is created with just the one entry.
    settings.pinnedNoteIds = unpinned->pinnedNoteIds;
    settings.prefsUpdatedAt = std::nullopt;
    const std::optional<NotePins::Toggle> repinned =
        NotePins::toggle(shared, sharingBrains(), settings, kWednesday10 + 5);
    ASSERT_TRUE(repinned);
    EXPECT_EQ(repinned->pinnedNoteIds, (std::vector<std::string>{"n-other", "n-shared"}));  // once, at the end
    EXPECT_EQ(repinned->prefsUpdatedAt, (std::map<std::string, double>{{"pinnedNoteIds", kWednesday10 + 5}}));
}

TEST(NotePins, ArchivedNotesCannotBeToggled) {
    for (const char* brainId : {"home", "team"}) {
        Note archived = noteInBrain("n-1", brainId, true);
        archived.archivedAt = 0;  // present, whatever its value
        EXPECT_EQ(NotePins::toggle(archived, sharingBrains(), SnapshotSettings{}, kWednesday10), std::nullopt)
            << brainId;
    }
}

TEST(NotePins, RemovingStoresOnlyWhenTheListChanges) {
    SnapshotSettings settings;
    settings.pinnedNoteIds = std::vector<std::string>{"n-1", "n-2", "n-1"};
    settings.prefsUpdatedAt = std::map<std::string, double>{{"pinnedNoteIds", 3}};
    // The call gets an id but no note or brain, so it works on the list alone. An id that is not
    // listed and settings without a list both give nullopt, leaving nothing to store or stamp.
    EXPECT_EQ(NotePins::remove("n-9", settings, kWednesday10), std::nullopt);
    EXPECT_EQ(NotePins::remove("n-1", SnapshotSettings{}, kWednesday10), std::nullopt);
    const NotePins::PinListChange expected{{"n-2"}, {{"pinnedNoteIds", kWednesday10}}};
    EXPECT_EQ(NotePins::remove("n-1", settings, kWednesday10), expected);
}

}  // namespace
}  // namespace vevu
