#include "planning/AwaitsToday.hpp"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "people/ContactRules.hpp"
#include "planning/AwaitLists.hpp"
#include "planning/AwaitTexts.hpp"
#include "planning/Awaits.hpp"
#include "planning/CalendarEvents.hpp"
#include "platform/text/Case.hpp"
#include "platform/text/Split.hpp"
#include "platform/text/Trim.hpp"

namespace vevu::Awaits {

namespace {

// People by their lower-cased addresses; a later person takes over an
// address an earlier one has too.
using AddressBook = std::unordered_map<std::string, const VaultPerson*>;

// The book points into `people`, so that vector must outlive it and stay unchanged while it is
// used.
AddressBook addressBook(const std::vector<VaultPerson>& people) {
    AddressBook book;
    for (const VaultPerson& person : people) {
        for (const std::string& address : person.emails()) {
            std::string key = text::lowercased(text::trimSpacesAndLineEnds(address));
            // Blank addresses are left out, or an attendee without an address would be matched to
            // some person.
            if (!key.empty()) book.insert_or_assign(std::move(key), &person);
        }
    }
    return book;
}

// One attendee as a meeting line names them, and the person ids that
// stand for them: the one made from the address, and the address book's.
struct Attendee {
    std::string label;
    std::vector<std::string> personIds;
};

Attendee attendee(const CalendarAttendee& invited, const AddressBook& book) {
    const std::string key = text::lowercased(PeopleRules::stripEdgeQuotes(invited.email));
    // An await may hold either id for the same human, so the one made from the address is kept
    // even when the book knows the person.
    Attendee entry{.label = {}, .personIds = {PeopleRules::personIdForEmail(key)}};
    std::string name;
    if (const auto found = book.find(key); found != book.end()) {
        const VaultPerson& person = *found->second;
        name = PeopleRules::stripEdgeQuotes(person.name);
        if (name.empty()) name = text::trimSpacesAndLineEnds(person.name);
        entry.personIds.push_back(person.id);
    } else {
        name = text::trimSpacesAndLineEnds(invited.name.value_or(""));
        // With neither a known person nor a name in the invitation, the address itself serves as
        // the label.
        if (name.empty()) name = key;
    }
    entry.label = text::firstWord(name).value_or(key);
    return entry;
}

// The labels of the attendees the await waits on, each once, in attendee
// order.
std::vector<std::string> labelsFor(const Todo& await, const std::vector<Attendee>& attendees) {
    // Read without a check: `meetingCandidates` lets through only awaits that have person ids.
    const std::vector<std::string>& awaited = *await.personIds;
    std::vector<std::string> labels;
    for (const Attendee& entry : attendees) {
        const bool waitedOn = std::any_of(entry.personIds.begin(), entry.personIds.end(), [&](const std::string& id) {
            return std::find(awaited.begin(), awaited.end(), id) != awaited.end();
        });
        // Two awaited attendees who share a first name yield a single label, so the line says
        // "Ann" once.
        if (waitedOn && std::find(labels.begin(), labels.end(), entry.label) == labels.end()) {
            labels.push_back(entry.label);
        }
    }
    return labels;
}

std::string meetingLine(const Todo& await, const std::vector<std::string>& labels, double now,
                        const time::Calendar& calendar) {
    std::string line = "Still waiting on " + namesLabel(labels) + ": " + await.title;
    const std::int64_t days = daysBetween(await.awaitStartedAt(), now, calendar);
    if (days >= 1) line += " (" + spanLabel(days) + ")";
    return line;
}

// Active awaits on at least one person, the oldest wait first.
std::vector<Todo> meetingCandidates(const std::vector<Todo>& awaits) {
    std::vector<Todo> candidates;
    std::copy_if(awaits.begin(), awaits.end(), std::back_inserter(candidates),
                 [](const Todo& t) { return t.isActiveAwait() && t.personIds && !t.personIds->empty(); });
    std::stable_sort(candidates.begin(), candidates.end(), [](const Todo& a, const Todo& b) {
        if (a.awaitStartedAt() != b.awaitStartedAt()) return a.awaitStartedAt() < b.awaitStartedAt();
        // Ids break ties so that the order, and with it which awaits make it into the shown few,
        // does not depend on the input order.
        return a.id < b.id;
    });
    return candidates;
}

}  // namespace

bool sweepEnabled(const std::optional<SnapshotSettings>& settings) {
    // The sweep is on unless the settings turn it off; absent settings or an unset value count as
    // on.
    return !settings || settings->awaitSweep.value_or(true);
}

int sweepDay(const std::optional<SnapshotSettings>& settings) {
    if (!settings || !settings->awaitSweepDay) return defaultSweepDay;
    const std::int64_t day = *settings->awaitSweepDay;
    // Days run from 0 for Sunday to 6 for Saturday; a stored 7 or -1 falls back to Monday.
    return day >= 0 && day <= 6 ? static_cast<int>(day) : defaultSweepDay;
}

std::vector<Todo> sweep(const std::vector<Todo>& todos, const std::optional<SnapshotSettings>& settings, double now,
                        const time::Calendar& calendar) {
    if (!sweepEnabled(settings)) return {};
    const std::optional<int> weekday = calendar.weekday(now);
    // The calendar counts weekdays from 1 and the setting from 0, so Monday arrives as 2 and is
    // compared as 1. A time without a weekday gives no sweep.
    if (!weekday || *weekday - 1 != sweepDay(settings)) return {};
    const double todayStart = calendar.startOfDay(now).value_or(now);
    // A dismissal counts for the day it was made on, so the sweep returns on the next sweep day.
    if (settings && settings->awaitSweepDismissedAt && *settings->awaitSweepDismissedAt >= todayStart) return {};
    std::vector<Todo> undated = sortActive(todos);
    // A wait that began today is left out even without a check date; it can first appear in a
    // later sweep.
    std::erase_if(undated, [&](const Todo& t) { return t.followUpAt || t.awaitStartedAt() >= todayStart; });
    return undated;
}

std::map<std::string, MeetingAwaits> meetingAwaits(const std::vector<CalendarEvent>& events,
                                                   const std::vector<Todo>& awaits,
                                                   const std::vector<VaultPerson>& people, double now,
                                                   const time::Calendar& calendar) {
    const std::vector<Todo> candidates = meetingCandidates(awaits);
    if (candidates.empty()) return {};
    const AddressBook book = addressBook(people);
    // Shared by all events, which is what keeps an await from being raised in two meetings.
    std::vector<bool> placed(candidates.size(), false);
    std::map<std::string, MeetingAwaits> byEvent;
    for (const CalendarEvent& event : events) {
        // Ended meetings are skipped before anything is placed, so their awaits stay free for a
        // later meeting.
        if (CalendarEvents::eventEndLocal(event, calendar) <= now) continue;
        std::vector<Attendee> attendees;
        attendees.reserve(event.attendees.size());
        for (const CalendarAttendee& invited : event.attendees) attendees.push_back(attendee(invited, book));
        MeetingAwaits raised;
        for (std::size_t i = 0; i < candidates.size(); ++i) {
            if (placed[i]) continue;
            const std::vector<std::string> labels = labelsFor(candidates[i], attendees);
            if (labels.empty()) continue;
            // Marked even if the await is merely counted below, so one beyond the limit does not
            // turn up at the next meeting instead.
            placed[i] = true;
            if (raised.items.size() < static_cast<std::size_t>(meetingAwaitsShown)) {
                raised.items.push_back({candidates[i], meetingLine(candidates[i], labels, now, calendar)});
            } else {
                // With five matching awaits, the three oldest are listed and `more` ends at 2.
                ++raised.more;
            }
        }
        // `more` grows only once the list is full, so an empty list means that nothing matched and
        // the event gets no entry.
        if (!raised.items.empty()) byEvent.insert_or_assign(event.id, std::move(raised));
    }
    return byEvent;
}

AwaitsToday today(const std::vector<Todo>& todos, const std::vector<Note>& notes,
                  const std::vector<CalendarEvent>& events, const std::vector<VaultPerson>& people,
                  const std::optional<SnapshotSettings>& settings, double now, const time::Calendar& calendar) {
    std::unordered_set<std::string> archived;
    for (const Note& note : notes) {
        if (note.archivedAt) archived.insert(note.id);
    }
    const auto ofArchivedThought = [&](const Todo& t) { return t.noteId && archived.contains(*t.noteId); };

    std::vector<Todo> live = sortActive(todos);
    std::erase_if(live, ofArchivedThought);
    AwaitsToday result;
    std::copy_if(live.begin(), live.end(), std::back_inserter(result.checkOn),
                 [&](const Todo& t) { return checkOnReason(t, events, now, calendar).has_value(); });
    result.sweep = sweep(todos, settings, now, calendar);
    std::erase_if(result.sweep, ofArchivedThought);
    // Passing `live` matters for the limit too: an await of an archived note would otherwise take
    // up one of the shown places.
    result.meetingAwaits = meetingAwaits(CalendarEvents::onDay(events, now, calendar), live, people, now, calendar);
    return result;
}

}  // namespace vevu::Awaits
