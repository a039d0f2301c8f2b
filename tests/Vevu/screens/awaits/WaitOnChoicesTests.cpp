// What the wait-on sheet lists and hands on, as pure functions over small
// lists: the people shown for a search text or none, whether the text may
// become a person, the events offered and their labels, the prefill, and
// the five-field input.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "Vevu/screens/awaits/WaitOnChoices.hpp"
#include "support/TimeFixtures.hpp"

namespace vevu {
namespace wait_on_choices_tests {

using fixtures::localMs;

constexpr double now = localMs(2026, 12, 14, 9, 0, -5);
// A flat 24 hours, 24 x 3,600,000 ms. That equals a calendar day here because New York's clocks do
// not change in the December days used.
constexpr double dayMs = 86'400'000;

// updatedAt and lastUsedAt matter only to the order of the suggestions, so most tests leave them
// out.
VaultPerson person(std::string id, std::string name, double updatedAt = 0,
                   std::optional<double> lastUsedAt = std::nullopt) {
    VaultPerson made;
    made.id = std::move(id);
    made.name = std::move(name);
    made.updatedAt = updatedAt;
    made.lastUsedAt = lastUsedAt;
    return made;
}

// The functions give pointers to people, not copies, so the list behind them must outlive the
// result.
std::vector<std::string> idsOf(const std::vector<const VaultPerson*>& people) {
    std::vector<std::string> ids;
    for (const VaultPerson* shown : people) ids.push_back(shown->id);
    return ids;
}

// Each event ends one hour after its start; the check-on test relies on that to tell an event
// still to end from one already over.
CalendarEvent event(std::string id, std::string title, double startAt, bool allDay = false) {
    CalendarEvent made;
    made.id = std::move(id);
    made.title = std::move(title);
    made.startAt = startAt;
    made.endAt = startAt + 3'600'000;
    made.allDay = allDay;
    return made;
}

// Built on first use and kept for the rest of the run, so the returned reference stays valid.
const time::Calendar& newYork() {
    static const time::Calendar calendar = *time::Calendar::make("America/New_York");
    return calendar;
}

TEST(WaitOnChoices, ASearchShowsTheFirstSixMatchesIgnoringCaseAndDiacritics) {
    const std::vector<VaultPerson> people{
        person("p1", "Zoë Adams"), person("p2", "Noel Baker"), person("p3", "ZOE Carter"),
        person("p4", "Bo Zoé"),    person("p5", "zoey Davis"), person("p6", "Chloé Zoe"),
        person("p7", "Zoe Evans"), person("p8", "Zoe Fox"),    person("p9", "Ann Lee")};
    struct Case {
        std::string query;
        std::vector<std::string> shown;
    };
    // The text is trimmed and both sides lose case and diacritics, so "noël" finds "Noel Baker". A
    // match may sit anywhere in the name, as in "Bo Zoé"; "Zoe Fox" is the seventh match and is
    // cut.
    const std::vector<Case> cases{
        {"zoe", {"p1", "p3", "p4", "p5", "p6", "p7"}},  // seven match: the first six in the list's order
        {"  ZOË\t", {"p1", "p3", "p4", "p5", "p6", "p7"}}, {"noël", {"p2"}}, {"ann lee", {"p9"}}, {"nobody", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(idsOf(wait_on::shownPeople(people, {}, c.query)), c.shown) << c.query;
    }
}

TEST(WaitOnChoices, AChosenPersonWhoDoesNotMatchTheSearchIsNotListedButStaysChosen) {
    const std::vector<VaultPerson> people{person("p1", "Ann"), person("p2", "Bo")};
    std::vector<std::string> chosen{"p1"};
    // With a search text, being chosen earns no row. A missing row therefore does not mean that
    // the person is no longer chosen.
    EXPECT_EQ(idsOf(wait_on::shownPeople(people, chosen, "bo")), std::vector<std::string>{"p2"});
    EXPECT_EQ(chosen, std::vector<std::string>{"p1"});
}

TEST(WaitOnChoices, WithoutASearchTheChosenComeFirstThenFourByLastUse) {
    const std::vector<VaultPerson> people{person("old", "Old", 100),        person("used", "Used", 100, 900),
                                          person("tieA", "Tie A", 500),     person("chosen2", "Chosen 2", 1),
                                          person("tieB", "Tie B", 500),     person("newest", "Newest", 1000),
                                          person("chosen1", "Chosen 1", 1), person("tieC", "Tie C", 500)};
    // Chosen in their order (a chosen id with no person adds no row), then
    // lastUsedAt or else updatedAt, newest first, ties in the list's order.
    const std::vector<std::string> chosen{"chosen1", "gone", "chosen2"};
    // A text of nothing but spaces, tabs or line ends counts as no search. Besides the two chosen,
    // the order goes by 1000 for "newest", 900 for "used" (its lastUsedAt beats its updatedAt of
    // 100) and 500 for the ties. Four places are filled, so "tieC" and "old" drop out, and "gone"
    // uses up no place.
    for (const std::string query : {"", "   ", "\n\t"}) {
        EXPECT_EQ(idsOf(wait_on::shownPeople(people, chosen, query)),
                  (std::vector<std::string>{"chosen1", "chosen2", "newest", "used", "tieA", "tieB"}))
            << '"' << query << '"';
    }
}

TEST(WaitOnChoices, OnlyANewNameThatIsNoReservedMentionMayBecomeAPerson) {
    const std::vector<VaultPerson> people{person("p1", "Ann Lee\t "), person("p2", "Bo\n")};
    struct Case {
        std::string query;
        bool canAdd;
    };
    // A name is taken only when the whole of it is equal, so "Ann" is free although "Ann Lee"
    // exists.
    const std::vector<Case> cases{
        {"Cy", true},        {"  Cy  ", true},   {"", false},
        {" \t", false},      {"ann lee", false},  // a name trimmed of spaces and tabs, any case
        {"ANN LEE ", false}, {"Bo", true},        // "Bo\n" keeps its line end: it is another name
        {"everyone", false},                      // reserved mentions
        {"@me", false},      {"AI", false},      {"Ann", true},
    };
    for (const Case& c : cases) EXPECT_EQ(wait_on::canAddPerson(people, c.query), c.canAdd) << '"' << c.query << '"';
    // The new name loses its line end as well, unlike the stored names above, which are compared
    // with theirs kept.
    EXPECT_EQ(wait_on::newPersonName("  Cy Young \n"), "Cy Young");
}

TEST(WaitOnChoices, OneDerivationReadsEachPersonAtMostOnceForTheListAndTheAddRow) {
    // 2,000 people, every hundredth with a name of 10,000 characters.
    std::vector<VaultPerson> people;
    for (int index = 0; index < 2000; ++index) {
        std::string name = "Person " + std::to_string(index);
        // Padded to 10,000 characters in all, for the indexes 50, 150, 250 and so on.
        if (index % 100 == 50) name += std::string(10'000 - name.size(), 'x');
        // The index doubles as updatedAt, so without a search the last person made comes first.
        people.push_back(person("p" + std::to_string(index), std::move(name), index));
    }
    struct Case {
        const char* name;
        std::string query;
        std::vector<std::string> shown;
        bool canAdd;
        // How many people the pass looked at. It may stop early only when six matches are found
        // and the name is known to be taken: "person 1" matches 1 and 10 to 14, and person 1 has
        // that very name, so the pass ends after the indexes 0 to 14, which is 15 people. "erson
        // 19" has its six matches by index 194, but only the end of the list proves that nobody
        // has that name.
        std::size_t peopleRead;
    };
    const std::vector<Case> cases{
        {"no match: every person once", "zz", {}, true, 2000},
        {"a reserved name: every person once for the matches", "everyone", {}, false, 2000},
        {"six matches and the name taken: it stops there",
         " person 1 ",
         {"p1", "p10", "p11", "p12", "p13", "p14"},
         false,
         15},
        {"six matches, the name free: on to the end",
         "erson 19",
         {"p19", "p190", "p191", "p192", "p193", "p194"},
         true,
         2000},
        {"the long names match like any", "xxxx", {"p50", "p150", "p250", "p350", "p450", "p550"}, true, 2000},
        {"no search: every person once", "", {"p1999", "p1998", "p1997", "p1996"}, false, 2000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One call gives both the rows and the answer for the add row, so the list need not be
        // read a second time.
        const wait_on::PeopleChoices choices = wait_on::peopleChoices(people, {}, c.query);
        EXPECT_EQ(idsOf(choices.shown), c.shown);
        EXPECT_EQ(choices.canAdd, c.canAdd);
        EXPECT_EQ(choices.peopleRead, c.peopleRead);
    }
}

TEST(WaitOnChoices, TogglingAddsAtTheEndAndRemovesTheFirstOccurrence) {
    std::vector<std::string> chosen{"a", "b"};
    wait_on::togglePerson(chosen, "c");
    EXPECT_EQ(chosen, (std::vector<std::string>{"a", "b", "c"}));
    // The others keep their order when one is taken out, which matters because the chosen are
    // listed in the order of this vector.
    wait_on::togglePerson(chosen, "a");
    EXPECT_EQ(chosen, (std::vector<std::string>{"b", "c"}));
}

TEST(WaitOnChoices, EventsOfTheWindowAndTheTodosOwnAreOfferedEarliestFirst) {
    // Both ends of the window belong to it: the events exactly on them are offered, those 1 ms
    // outside are not.
    const double weekBefore = now - wait_on::eventsBeforeMs;
    const double monthAfter = now + wait_on::eventsAfterMs;
    const std::vector<CalendarEvent> events{
        event("late", "Late", monthAfter),     event("tooLate", "Too late", monthAfter + 1),
        event("early", "Early", weekBefore),   event("tooEarly", "Too early", weekBefore - 1),
        event("own", "Own", now - 60 * dayMs), event("tieA", "Tie A", now),
        event("tieB", "Tie B", now),
    };
    std::vector<std::string> offered;
    for (const CalendarEvent& e : wait_on::offeredEvents(events, std::string("own"), now)) offered.push_back(e.id);
    EXPECT_EQ(offered, (std::vector<std::string>{"own", "early", "tieA", "tieB", "late"}));
    EXPECT_EQ(wait_on::offeredEvents(events, std::nullopt, now).size(), 4u);
}

TEST(WaitOnChoices, OfSixtyOneEventsTheSixtyEarliestAreOffered) {
    std::vector<CalendarEvent> events;
    // Added latest first, one minute apart. Sorting has to come before the cut at 60: cutting
    // first would lose "e0", the earliest, instead of "e60".
    for (int i = 60; i >= 0; --i) events.push_back(event("e" + std::to_string(i), "E", now + i * 60'000.0));
    const std::vector<CalendarEvent> offered = wait_on::offeredEvents(events, std::nullopt, now);
    ASSERT_EQ(offered.size(), 60u);
    EXPECT_EQ(offered.front().id, "e0");
    EXPECT_EQ(offered.back().id, "e59");
}

TEST(WaitOnChoices, AnEventIsLabelledByItsTitleDayAndTime) {
    const double start = localMs(2026, 12, 15, 9, 30, -5);
    // The title is trimmed, and a narrow no-break space stands before AM, so an ordinary space in
    // the expected text would not match.
    EXPECT_EQ(wait_on::eventLabel(event("e", "  Standup\n", start), newYork()), "Standup \u00B7 Dec 15 9:30\u202FAM");
    EXPECT_EQ(wait_on::eventLabel(event("e", " \t ", start), newYork()), "Untitled event \u00B7 Dec 15 9:30\u202FAM");
    // The start still carries 9:30, but an all-day event shows its day only.
    EXPECT_EQ(wait_on::eventLabel(event("e", "Offsite", start, true), newYork()), "Offsite \u00B7 Dec 15");
}

TEST(WaitOnChoices, APlainTodoOpensWithTheDefaultCheckOnAndItsOwnNeededBy) {
    Todo todo;
    todo.id = "t";
    todo.dueAt = now + dayMs;
    const wait_on::Draft plain = wait_on::draftFor(todo, now + 3 * dayMs);
    EXPECT_EQ(plain, (wait_on::Draft{.followUpAt = now + 3 * dayMs, .dateTouched = false, .dueAt = now + dayMs}));
    EXPECT_EQ(wait_on::draftFor(todo, std::nullopt).followUpAt, std::nullopt);

    todo.kind = std::string(Todo::awaitKind);
    todo.personIds = std::vector<std::string>{"p1"};
    todo.eventId = "e1";
    todo.waitingOnLabel = "the bank";
    // No date on an await is a choice, not a gap: the default must not fill it, and dateTouched
    // keeps events from setting it.
    todo.followUpAt = std::nullopt;
    const wait_on::Draft await = wait_on::draftFor(todo, now + 3 * dayMs);
    EXPECT_EQ(await, (wait_on::Draft{.personIds = {"p1"},
                                     .eventId = "e1",
                                     .label = "the bank",
                                     .followUpAt = std::nullopt,
                                     .dateTouched = true,
                                     .dueAt = now + dayMs}))
        << "an await keeps its own (absent) check-on date";
}

TEST(WaitOnChoices, AnEventMovesTheCheckOnDateOnlyWhenItEndsLaterAndTheDateIsUntouched) {
    // Starts in two hours and so ends in three, later than now. The next event started two hours
    // ago and ended one hour ago, so it moves nothing.
    const CalendarEvent later = event("later", "Later", now + 2 * 3'600'000);
    const CalendarEvent over = event("over", "Over", now - 2 * 3'600'000);
    const wait_on::Draft untouched{.followUpAt = now + 3 * dayMs};
    EXPECT_EQ(wait_on::checkOnAfterEvent(untouched, later, now, newYork()), later.endAt);
    EXPECT_EQ(wait_on::checkOnAfterEvent(untouched, over, now, newYork()), now + 3 * dayMs);
    // Touched and empty: even an event that ends later must not bring back a date that was
    // switched off.
    const wait_on::Draft touched{.followUpAt = std::nullopt, .dateTouched = true};
    EXPECT_EQ(wait_on::checkOnAfterEvent(touched, later, now, newYork()), std::nullopt);
}

TEST(WaitOnChoices, TheInputAlwaysGivesAllFiveFields) {
    const std::vector<VaultPerson> people{person("p1", "Ann"), person("p2", "Bo")};
    const std::unordered_set<std::string> heldAtOpen{"p1", "p2", "deleted"};
    const WaitOnInput empty = wait_on::inputOf(wait_on::Draft{}, heldAtOpen, people);
    // The set names the fields the input speaks for. With all five in it, a missing eventId means
    // "no event" and not "leave the event as it was".
    EXPECT_EQ(empty.fields, (std::set<WaitOnInput::Field>{WaitOnInput::Field::people, WaitOnInput::Field::event,
                                                          WaitOnInput::Field::label, WaitOnInput::Field::checkOn,
                                                          WaitOnInput::Field::neededBy}));
    EXPECT_EQ(empty.waitingOnLabel, std::optional<std::string>("")) << "empty, never absent";
    EXPECT_EQ(empty.eventId, std::nullopt) << "no event";
    EXPECT_EQ(empty.followUpAt, std::nullopt);
    EXPECT_EQ(empty.dueAt, std::nullopt);

    // "deleted" was held when the sheet opened and is not in the list now, so it goes. "notPulled"
    // is in neither, so nothing shows that it was deleted, and it stays in its place. "p1" and
    // "p2" are in both.
    const WaitOnInput full = wait_on::inputOf(wait_on::Draft{.personIds = {"p2", "deleted", "notPulled", "p1"},
                                                             .eventId = "e1",
                                                             .label = " x ",
                                                             .followUpAt = 5,
                                                             .dueAt = 6},
                                              heldAtOpen, people);
    EXPECT_EQ(full.personIds, (std::vector<std::string>{"p2", "notPulled", "p1"}))
        << "a person deleted meanwhile is left out; one not pulled yet is kept";
    EXPECT_EQ(full.eventId, std::optional<std::string>("e1"));
    EXPECT_EQ(full.waitingOnLabel, std::optional<std::string>(" x ")) << "exactly as typed";
    EXPECT_EQ(full.followUpAt, 5);
    EXPECT_EQ(full.dueAt, 6);
}

TEST(WaitOnChoices, NothingSavesWhileSavingOrLocked) {
    EXPECT_TRUE(wait_on::canSave(false, false));
    EXPECT_FALSE(wait_on::canSave(true, false));
    EXPECT_FALSE(wait_on::canSave(false, true));
}

}  // namespace wait_on_choices_tests
}  // namespace vevu
