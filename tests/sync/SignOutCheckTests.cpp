/*
 * Pins down how sign-out and account switching decide what a user would lose, and what they are
 * told. The vault side compares a snapshot with the hashes that RecordChanges made at the last
 * sync, or with a sync time when there is no such table, and adds the records still waiting. The
 * device side adds queued nudges and an unsent draft. Those counts then feed the message texts and
 * the yes-or-no checks, and RowCount keeps a computed count for reuse. Most tests are tables of
 * cases whose name or input is printed on failure.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "model/VaultSnapshot.hpp"
#include "reminders/NudgeRetryQueue.hpp"
#include "sync/RecordChanges.hpp"
#include "sync/SignOutCheck.hpp"

namespace vevu {
namespace {

using Synced = RecordChanges::Synced;

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

VaultSnapshot snapshotOf(std::string_view document) { return VaultSnapshot::fromJSONText(document); }

// A vault as it was last synced, and the same vault after some work.
const VaultSnapshot& syncedVault() {
    // Parsed once and shared by the tests, so it is handed out const; a test that needs a
    // different vault copies it first.
    static const VaultSnapshot vault = snapshotOf(R"({
        "brains": [{"id": "b-home", "name": "Home", "updatedAt": 100}, {"id": "b-old", "name": "Old", "updatedAt": 100}],
        "themes": [{"id": "t1", "updatedAt": 100}, {"id": "t2", "updatedAt": 100}],
        "people": [{"id": "p1", "updatedAt": 100}]})");
    return vault;
}

TEST(SignOutCheckUnsynced, CountsChangedAddedAndRemovedRowsAgainstTheSyncedTable) {
    // The table is hashed from the same vault that the unchanged cases pass in, so every row
    // matches and only the waiting records are left to count.
    const Synced synced = RecordChanges::hashes(syncedVault());
    struct Case {
        const char* name;
        const char* document;
        std::int64_t waiting;
        std::int64_t count;
    };
    // A null document stands for the synced vault itself. The expected count is changed rows plus
    // waiting records: the removed brain gives 1 + 1 = 2.
    const Case cases[] = {
        {"nothing changed", nullptr, 0, 0},
        {"nothing changed, two waiting", nullptr, 2, 2},
        // t2 edited, t3 added, p1 removed.
        {"edited, added, removed",
         R"({"brains": [{"id": "b-home", "name": "Home", "updatedAt": 100}, {"id": "b-old", "name": "Old", "updatedAt": 100}],
             "themes": [{"id": "t1", "updatedAt": 100}, {"id": "t2", "updatedAt": 200}, {"id": "t3", "updatedAt": 200}]})",
         0, 3},
        // A removed brain makes two records (its removal and its deletion
        // note) but is one change.
        {"removed brain",
         R"({"brains": [{"id": "b-home", "name": "Home", "updatedAt": 100}],
             "themes": [{"id": "t1", "updatedAt": 100}, {"id": "t2", "updatedAt": 100}],
             "people": [{"id": "p1", "updatedAt": 100}]})",
         1, 2},
    };
    for (const Case& c : cases) {
        const VaultSnapshot now = c.document ? snapshotOf(c.document) : syncedVault();
        EXPECT_EQ(SignOutCheck::unsynced(now, synced, 0, c.waiting), c.count) << c.name;
    }
}

// With no table there is nothing to compare rows with, so their own stamps decide, and a deletion
// note counts by its deletedAt.
TEST(SignOutCheckUnsynced, WithoutATableRowsStampedAfterTheLastSyncArePending) {
    const VaultSnapshot vault = snapshotOf(R"({
        "themes": [{"id": "t1", "updatedAt": 100}, {"id": "t2", "updatedAt": 250}, {"id": "t3", "updatedAt": 300}],
        "deletedNotes": [{"id": "n1", "deletedAt": 400}]})");
    // The seed keeps every row when there was no sync time.
    EXPECT_EQ(SignOutCheck::unsynced(vault, std::nullopt, 0, 0), 0);
    // A last sync time of 0 means no row counts as pending, so the result is the waiting number
    // alone.
    EXPECT_EQ(SignOutCheck::unsynced(vault, std::nullopt, 0, 3), 3);
    // Stamps 250, 300 and 400 lie after 200, while t1 at 100 does not: 3 rows.
    EXPECT_EQ(SignOutCheck::unsynced(vault, std::nullopt, 200, 0), 3);
    // The comparison is strict: t3, stamped exactly 300, is left out, so only n1 at 400 counts,
    // plus 1 waiting.
    EXPECT_EQ(SignOutCheck::unsynced(vault, std::nullopt, 300, 1), 2);
    EXPECT_EQ(SignOutCheck::unsynced(vault, std::nullopt, 1000, 0), 0);
}

TEST(SignOutCheckUnsynced, AnEmptyTableCountsEveryRow) {
    // An empty table is not the same as no table: it says that nothing was synced, so stamps and
    // the sync time play no part. The expected number comes from hashes() and follows whatever
    // rows that builds.
    const Synced none;
    EXPECT_EQ(SignOutCheck::unsynced(syncedVault(), none, 0, 0),
              static_cast<std::int64_t>(RecordChanges::hashes(syncedVault()).size()));
}

TEST(SignOutCheckUnsynced, AVaultWhoseRowsCannotBeBuiltCountsOnlyWaiting) {
    VaultSnapshot broken = syncedVault();
    // JSON has no infinity, so this value keeps the rows from being built. The count then falls
    // back to the waiting records instead of failing, even with an empty table, which would
    // otherwise count every row.
    broken.updatedAt = std::numeric_limits<double>::infinity();
    EXPECT_EQ(SignOutCheck::unsynced(broken, std::nullopt, 0, 4), 4);
    EXPECT_EQ(SignOutCheck::unsynced(broken, Synced{}, 0, 0), 0);
}

TEST(SignOutCheckUnsynced, TheSumSaturates) {
    // One theme without a stamp still counts against an empty table, which gives the sum something
    // to add to the waiting number.
    const VaultSnapshot one = snapshotOf(R"({"themes": [{"id": "t1"}]})");
    EXPECT_EQ(SignOutCheck::unsynced(one, Synced{}, 0, kMax), kMax);
    // Adding a single row to kMax - 1 lands exactly on the limit, the largest sum that needs no
    // capping; the line above goes past it and must not wrap to a negative count.
    EXPECT_EQ(SignOutCheck::unsynced(one, Synced{}, 0, kMax - 1), kMax);
}

TEST(SignOutCheckLocal, CountsQueuedNudgesAndADraftWithText) {
    NudgeRetryQueue queue;
    // Two entries share the id td-1 but differ in kind, and both count: the queue holds 3.
    queue.add(NudgeRetryQueue::Entry::due("td-1"));
    queue.add(NudgeRetryQueue::Entry::chase("td-1"));
    queue.add(NudgeRetryQueue::Entry::cancel("nudge-1"));
    struct Case {
        const char* draft;
        std::int64_t count;
    };
    // A draft adds exactly 1 however long it is, and only if something other than white space is
    // in it. The line separator U+2028 and the no-break space U+00A0 count as white space too.
    const Case cases[] = {
        {"", 3}, {" \n\t ", 3}, {"\u2028\u00A0", 3}, {"a", 4}, {"  call Anna\n", 4},
    };
    for (const Case& c : cases) EXPECT_EQ(SignOutCheck::local(queue, c.draft), c.count) << c.draft;
    EXPECT_EQ(SignOutCheck::local(NudgeRetryQueue{}, " "), 0);
    EXPECT_EQ(SignOutCheck::local(NudgeRetryQueue{}, "x"), 1);
}

TEST(SignOutCheckTexts, SayHowManyChangesWouldBeLost) {
    struct Case {
        std::int64_t count;
        const char* discard;
        const char* switching;
    };
    // Only 1 takes the singular wording, in the verb and the pronoun as well; 0 and negative
    // counts read as plurals and are printed as they are.
    const Case cases[] = {
        {1, "1 change on this device hasn’t synced yet. Signing out deletes it from this device.",
         "1 change on this device hasn’t synced to the account that was signed in here. Signing in as another "
         "account deletes it from this device."},
        {3, "3 changes on this device haven’t synced yet. Signing out deletes them from this device.",
         "3 changes on this device haven’t synced to the account that was signed in here. Signing in as another "
         "account deletes them from this device."},
        {0, "0 changes on this device haven’t synced yet. Signing out deletes them from this device.",
         "0 changes on this device haven’t synced to the account that was signed in here. Signing in as another "
         "account deletes them from this device."},
        {-2, "-2 changes on this device haven’t synced yet. Signing out deletes them from this device.",
         "-2 changes on this device haven’t synced to the account that was signed in here. Signing in as another "
         "account deletes them from this device."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SignOutCheck::discardMessage(c.count), c.discard);
        EXPECT_EQ(SignOutCheck::switchMessage(c.count), c.switching);
    }
    // The address goes into the title untouched, neither trimmed nor lowercased, hence the doubled
    // space and the one before the question mark.
    EXPECT_EQ(SignOutCheck::switchTitle(" Anna@Example.test "), "Sign in as  Anna@Example.test ?");
}

TEST(SignOutCheckTexts, TheSwitchPromptJoinsTheLinkWarningAndWhatIsLost) {
    const std::string signsOut =
        "This device signs out of the account signed in here. Everything in that account stays in it.";
    struct Case {
        std::int64_t count;
        bool clears;
        bool link;
        std::string message;
    };
    // The link warning comes first, joined by one space. A positive count brings the text about
    // lost changes, which replaces the plain sign-out sentence even when the account is cleared. A
    // count of -1 adds nothing here, although the one-argument form would word it.
    const Case cases[] = {
        {0, false, false, ""},
        {0, true, false, signsOut},
        {0, false, true, std::string(SignOutCheck::linkWarning)},
        {0, true, true, std::string(SignOutCheck::linkWarning) + " " + signsOut},
        {2, false, false, SignOutCheck::switchMessage(2)},
        {2, true, false, SignOutCheck::switchMessage(2)},
        {1, true, true, std::string(SignOutCheck::linkWarning) + " " + SignOutCheck::switchMessage(1)},
        {-1, false, false, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SignOutCheck::switchMessage(c.count, c.clears, c.link), c.message)
            << c.count << " " << c.clears << " " << c.link;
    }
    EXPECT_EQ(SignOutCheck::confirmTitle, "Sign out anyway?");
    EXPECT_EQ(SignOutCheck::confirmButton, "Sign out");
    EXPECT_EQ(SignOutCheck::switchButton, "Sign in as the other account anyway");
    EXPECT_EQ(SignOutCheck::linkButton, "Sign in");
    EXPECT_EQ(SignOutCheck::switchKeptNotice,
              "Nothing was deleted. Sign in to the account you used before so those changes sync.");
    EXPECT_EQ(SignOutCheck::linkWarning,
              "This link was not requested on this device. Only continue if it is your account.");
}

TEST(SignOutCheckQuestions, ALinkForTheRequestedAddressGoesThrough) {
    struct Case {
        const char* email;
        std::optional<std::string> requested;
        bool asks;
    };
    // Both addresses are compared trimmed and without regard to case, beyond ASCII too, as É and é
    // show. A request that is missing, empty or blank matches nothing, so the user is asked.
    const Case cases[] = {
        {" Anna@Example.TEST", "anna@example.test ", false},
        {"anna@example.test\n", " ANNA@example.test", false},
        {"anna@example.test", std::nullopt, true},
        {"anna@example.test", "", true},
        {"anna@example.test", " \n ", true},
        {"anna@example.test", "bob@example.test", true},
        {"", "anna@example.test", true},
        {"ÉLODIE@example.test", "élodie@example.test", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SignOutCheck::asksBeforeLink(c.email, c.requested), c.asks)
            << c.email << " / " << c.requested.value_or("(none)");
    }
}

TEST(SignOutCheckQuestions, SwitchingAsksOnlyWhenItWouldLoseChanges) {
    // Both conditions must hold: the flag is set and at least one change would be lost. Five
    // changes with the flag off raise no question.
    EXPECT_FALSE(SignOutCheck::asksBeforeSwitch(true, 0));
    EXPECT_TRUE(SignOutCheck::asksBeforeSwitch(true, 1));
    EXPECT_FALSE(SignOutCheck::asksBeforeSwitch(false, 5));
    // A push on resume needs a count above zero and the second flag off; a negative count is
    // treated like zero.
    EXPECT_TRUE(SignOutCheck::pushOnResume(1, false));
    EXPECT_FALSE(SignOutCheck::pushOnResume(1, true));
    EXPECT_FALSE(SignOutCheck::pushOnResume(0, false));
    EXPECT_FALSE(SignOutCheck::pushOnResume(-3, false));
}

TEST(SignOutCheckRowCount, KeepsACountUntilTheVaultChangesOrTheTimeDiffers) {
    SignOutCheck::RowCount rows;
    EXPECT_EQ(rows.generation(), 0);
    // A fresh object has no count even for time 0, so 0 cannot be mistaken for a kept time.
    EXPECT_EQ(rows.kept(0), std::nullopt);

    rows.keep(5, 100);
    EXPECT_EQ(rows.kept(100), 5);
    EXPECT_EQ(rows.kept(101), std::nullopt);

    // Marking the count stale drops it even for the same time and raises the generation by one; a
    // later keep() works again.
    rows.stale();
    EXPECT_EQ(rows.generation(), 1);
    EXPECT_EQ(rows.kept(100), std::nullopt);

    rows.keep(7, 100);
    EXPECT_EQ(rows.kept(100), 7);
    rows.keep(8, -0.0);
    EXPECT_EQ(rows.kept(0.0), 8);  // numeric equality

    const double nan = std::numeric_limits<double>::quiet_NaN();
    // NaN is unequal even to itself, so a count kept under it is never given back, and the caller
    // has to count again.
    rows.keep(9, nan);
    EXPECT_EQ(rows.kept(nan), std::nullopt);
}

}  // namespace
}  // namespace vevu
