/*
 * Covers what a list of recent notes shows: which notes appear and in what order, how many, the
 * preview beside each title, and the age of a note in words. RecentVevus::list takes a requested
 * length, which ends up as 5 or 10 by the same rule that normalize shows. The preview and time
 * tests are tables of input and expected text, with most cases placed on either side of a limit.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "NoteSearchTestSupport.hpp"
#include "catalog/RecentVevus.hpp"

namespace vevu {
namespace {

using namespace fixtures::search;

// Leaves everything but the id and time as note() sets it, so tests change just the field they are
// about.
Note at(std::string id, double createdAt) {
    Note n = note(std::move(id));
    n.createdAt = createdAt;
    return n;
}

TEST(RecentList, Normalize) {
    EXPECT_EQ(RecentVevus::normalize(5), 5);
    // Anything but 5 in this list falls back to 10, including zero, negatives and the largest
    // integer, so a stored setting cannot ask for an empty or endless list.
    for (const std::int64_t other : std::vector<std::int64_t>{10, 0, 7, -1, INT64_MAX})
        EXPECT_EQ(RecentVevus::normalize(other), 10);
}

TEST(RecentList, ListsLiveNotesNewestFirst) {
    Note archived = at("archived", 900);
    archived.archivedAt = 1;
    Note habit = at("habit", 800);
    habit.habitId = "h";
    // An empty habit id counts as no habit, so this note stays listed while the one with "h" is
    // left out.
    Note emptyHabit = at("emptyHabit", 700);
    emptyHabit.habitId = "";
    const std::vector<Note> notes{at("b", 100), at("a", 100), at("c", 300),           archived,
                                  habit,        emptyHabit,   at("nan", std::nan(""))};
    // Notes a and b share a time, and the higher id goes first. The NaN time comes last; since NaN
    // compares false with every number, comparing times directly would give the sort no valid
    // order.
    EXPECT_EQ(ids(RecentVevus::list(notes, 10)), (std::vector<std::string>{"emptyHabit", "c", "b", "a", "nan"}));

    std::vector<Note> many;
    // Ids run from n10 to n21 and times from 0 to 11, so n21 is the newest.
    for (int i = 0; i < 12; ++i) many.push_back(at("n" + std::to_string(10 + i), i));
    EXPECT_EQ(RecentVevus::list(many, 5).size(), 5u);
    // 7 is not an accepted length and becomes 10, which is still fewer than the 12 notes there
    // are.
    EXPECT_EQ(RecentVevus::list(many, 7).size(), 10u);
    EXPECT_EQ(RecentVevus::list(many, 5).front().id, "n21");
}

// Only the first few are sorted out of the whole vault: they are exactly
// the full order's first few, and copies of one note (same id and time)
// keep the vault's order.
TEST(RecentList, TheFirstFewFollowTheFullOrderAndCopiesKeepTheVaultsOrder) {
    std::vector<Note> notes;
    for (int i = 0; i < 200; ++i) {
        // 20 is a multiple of 10, so notes with the same id also share their time: ten full copies
        // of each id, told apart by the title alone.
        Note n = at("n" + std::to_string(i % 20), i % 10);
        n.title = std::to_string(i);
        notes.push_back(std::move(n));
    }
    std::vector<Note> expected = notes;
    // The reference order is a stable sort of everything. Time 9 belongs to n9 and n19, and as
    // text "n9" is higher, so the first ten are the copies of n9 titled 9, 29, 49 and so on to
    // 189. A limit of 5 therefore cuts through the middle of equal notes.
    std::stable_sort(expected.begin(), expected.end(), [](const Note& a, const Note& b) {
        return a.createdAt != b.createdAt ? a.createdAt > b.createdAt : a.id > b.id;
    });
    for (const std::int64_t limit : {5, 10}) {
        const std::vector<Note> shown = RecentVevus::list(notes, limit);
        ASSERT_EQ(shown.size(), static_cast<std::size_t>(limit));
        for (std::size_t i = 0; i < shown.size(); ++i) {
            EXPECT_EQ(shown[i].id, expected[i].id) << i;
            EXPECT_EQ(shown[i].title, expected[i].title) << i;
        }
    }
}

// A title that opens the text is removed, ignoring an ellipsis at the title's end, unless nothing
// would remain; then the text itself is shown. Shortened text keeps limit minus 3 characters: with
// 20, the first 17 stay and the ellipsis follows. Text exactly at the limit is left whole, and
// limits below 3 leave the ellipsis alone. A joined emoji counts as one character, so a limit of 5
// keeps the family and a space, which is then trimmed.
TEST(RecentList, Preview) {
    struct Case {
        std::string title, text;
        std::optional<std::int64_t> limit;
        std::string expected;
    };
    const std::string forty = "abcdefghij abcdefghij abcdefghij abcdefg";  // 40 characters
    for (const Case& c : std::vector<Case>{
             {"Groceries", "Groceries\nmilk, eggs", std::nullopt, "milk, eggs"},
             {"Groceries", "  Groceries  ", std::nullopt, "Groceries"},
             {"Long title\u2026", "Long title and more", std::nullopt, "and more"},
             {"Title", " \n ", std::nullopt, ""},
             {"Other", "Some text", std::nullopt, "Some text"},
             {"Caf\u00E9", "Cafe\u0301 au lait", std::nullopt, "au lait"},  // canonically equal title
             {"x", forty, 20, "abcdefghij abcdef\u2026"},
             {"x", forty, 40, forty},
             {"x", forty, 2, "\u2026"},
             {"x", forty, -5, "\u2026"},
             {"x", "abcdefghij       z", 14, "abcdefghij\u2026"},  // trimmed before the ellipsis
             {"x", "\U0001F468\u200D\U0001F469\u200D\U0001F467 family", 5,
              "\U0001F468\u200D\U0001F469\u200D\U0001F467\u2026"},
         }) {
        EXPECT_EQ(RecentVevus::preview(c.title, c.text, c.limit), c.expected) << c.text;
    }
}

TEST(RecentList, RelativeTime) {
    const time::Calendar calendar("America/New_York");
    constexpr double kNow = 1'750'000'000'000.0;  // 2025-06-15 11:06:40 in New York
    struct Case {
        // A negative value puts the note in the future, which reads as "just now".
        double secondsAgo;
        std::string expected;
    };
    // Each unit is rounded before it is compared with its limit: 19.5 seconds becomes 20 and is
    // shown, 90 seconds is 1.5 minutes and becomes 2, and 59 minutes 30 seconds becomes 60 minutes
    // and so 1 hour. From seven days on, the date is shown instead.
    for (const Case& c : std::vector<Case>{{19.4, "just now"},
                                           {19.5, "20s ago"},
                                           {59, "59s ago"},
                                           {60, "1m ago"},
                                           {89, "1m ago"},
                                           {90, "2m ago"},
                                           {59 * 60 + 30, "1h ago"},
                                           {59 * 60 + 59, "1h ago"},
                                           {23 * 3600, "23h ago"},
                                           {24 * 3600, "1d ago"},
                                           {6 * 86400, "6d ago"},
                                           {7 * 86400, "Jun 8"},
                                           {-3600, "just now"}}) {
        EXPECT_EQ(RecentVevus::relativeTime(kNow - c.secondsAgo * 1000, kNow, "en_US", calendar), c.expected)
            << c.secondsAgo;
    }
    // Thirty days before June 15 is May 16; the locale decides both the month's name and the order
    // of day and month.
    EXPECT_EQ(RecentVevus::relativeTime(kNow - 30 * 86400e3, kNow, "de_DE", calendar), "16. Mai");
    // The date is read in the calendar's zone: 02:00 UTC is still the day before in New York.
    const double lateEvening = 1'749'953'200'000.0;  // 2025-06-15 02:06:40 UTC
    // Ten days earlier it is 22:06:40 on June 4 in New York but 02:06:40 on June 5 in UTC, so the
    // same instant gives two dates.
    EXPECT_EQ(RecentVevus::relativeTime(lateEvening - 10 * 86400e3, kNow, "en_US", calendar), "Jun 4");
    EXPECT_EQ(RecentVevus::relativeTime(lateEvening - 10 * 86400e3, kNow, "en_US", time::Calendar::utc()), "Jun 5");
    // Odd times never fail: a time that is no time reads as nothing.
    EXPECT_EQ(RecentVevus::relativeTime(std::nan(""), kNow, "en_US", calendar), "");
    EXPECT_EQ(RecentVevus::relativeTime(-INFINITY, kNow, "en_US", calendar), "");
}

}  // namespace
}  // namespace vevu
