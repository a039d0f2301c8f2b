// The thoughts the Today page brings back: those tied to today's events or
// people, dated today, or sharing words with an event.
#include <unordered_map>
#include <unordered_set>

#include "planning/TodayBriefingSteps.hpp"
#include "platform/text/Case.hpp"
#include "richtext/RichMarkdownTitle.hpp"

namespace vevu::TodayBriefingQuery {

namespace {

constexpr std::size_t kMostMemories = 5;

// The people attending the events, found by their lower-cased addresses;
// attendees the vault does not know are left out.
std::unordered_set<std::string> attendingPeople(const std::vector<CalendarEvent>& events,
                                                const std::vector<VaultPerson>& people) {
    // Addresses are lower-cased here and again at the lookup, so case does not matter. If two
    // people share an address, the later one in `people` takes it.
    std::unordered_map<std::string, std::string> personByAddress;
    for (const VaultPerson& person : people) {
        for (const std::string& address : person.emails()) {
            personByAddress.insert_or_assign(text::lowercased(address), person.id);
        }
    }
    std::unordered_set<std::string> attending;
    for (const CalendarEvent& event : events) {
        for (const CalendarAttendee& attendee : event.attendees) {
            const auto found = personByAddress.find(text::lowercased(attendee.email));
            if (found != personByAddress.end()) attending.insert(found->second);
        }
    }
    return attending;
}

}  // namespace

std::vector<TodayMemory> remembering(const std::vector<Note>& notes, const std::vector<CalendarEvent>& events,
                                     const std::vector<VaultPerson>& people, const std::vector<Todo>& todos, double now,
                                     const time::Calendar& calendar) {
    std::unordered_set<std::string_view> eventIds;
    KeywordSet eventWords;
    for (const CalendarEvent& event : events) {
        eventIds.insert(event.id);
        eventWords.add(event.title);
    }
    const std::unordered_set<std::string> attending = attendingPeople(events, people);
    std::unordered_set<std::string_view> committedNotes;
    for (const Todo& todo : todos) {
        if (todo.noteId) committedNotes.insert(*todo.noteId);
    }
    const std::optional<std::int64_t> today = calendar.dayNumber(now);

    // One match is enough. The id and date tests come first, before the title has to be split into
    // words.
    const auto matches = [&](const Note& note) {
        if (note.eventId && eventIds.contains(*note.eventId)) return true;
        // `today` must be checked as well: two empty optionals compare equal, so if the calendar
        // could number neither day, the note would count as dated today.
        if (note.datedAt && today && calendar.dayNumber(*note.datedAt) == today) return true;
        if (eventWords.sharedBy(note.title)) return true;
        return std::any_of(note.personIds.begin(), note.personIds.end(),
                           [&](const std::string& id) { return attending.contains(id); });
    };

    std::vector<TodayMemory> memories;
    for (const Note& note : notes) {
        // The first five matches in the order of `notes` win. There is no ranking, so a sixth note
        // is left out however strong its tie to the day.
        if (memories.size() == kMostMemories) break;
        if (note.archivedAt || note.isHabitNote() || !matches(note) || committedNotes.contains(note.id)) continue;
        std::string title = RichMarkdown::headingText(note.title);
        // Given the readable title, not the stored one, so that the body does not repeat the line
        // shown above it. It must run before `title` is moved from.
        std::string body = snippet(note.plainText, title);
        memories.push_back({note.id, std::move(title), std::move(body)});
    }
    return memories;
}

std::vector<Note> relatedNotes(const CalendarEvent& event, const std::vector<Note>& notes) {
    const KeywordSet eventWords(event.title);
    std::vector<Note> related;
    for (const Note& note : notes) {
        if (note.archivedAt) continue;
        // Either tie is enough. Unlike `remembering`, this keeps habit notes and sets no limit,
        // and it returns full copies of the notes in their given order. A title without keywords
        // leaves only the event id to match on.
        if ((note.eventId && *note.eventId == event.id) || eventWords.sharedBy(note.title)) related.push_back(note);
    }
    return related;
}

}  // namespace vevu::TodayBriefingQuery
