// Reading calendar event rows.
#include <algorithm>

#include "model/JSONNumberText.hpp"
#include "people/VaultPeople.hpp"
#include "planning/CalendarEvents.hpp"

namespace vevu::CalendarEvents {
namespace {

// A number of the row, stored as a number or as text, and finite.
std::optional<double> numberAt(const JSONObject& row, std::string_view key) { return finiteNumber(row.find(key)); }

// For fields kept as plain text, such as ids; a value of another type counts as absent. Fields
// that may be sealed go through textAt instead.
std::optional<std::string> stringAt(const JSONObject& row, std::string_view key) {
    const std::string* text = row.findString(key);
    return text ? std::optional(*text) : std::nullopt;
}

std::optional<std::string> textAt(const JSONObject& row, std::string_view key, const SymmetricKey& vaultKey) {
    return VaultPeople::openText(row.find(key), vaultKey);
}

// More lenient than CalendarAttendee::fromJSON, which throws: an element without a text "email" is
// dropped, and a "name" or "status" of the wrong type is treated as absent, so one bad entry does
// not cost the event its other attendees.
std::optional<CalendarAttendee> attendee(const JSONValue& element) {
    const JSONObject* object = element.objectValue();
    if (!object) return std::nullopt;
    std::optional<std::string> email = stringAt(*object, "email");
    if (!email) return std::nullopt;
    return CalendarAttendee{std::move(*email), stringAt(*object, "name"), stringAt(*object, "status")};
}

// An array as it is, or a text (sealed or not) holding the JSON of one.
std::vector<CalendarAttendee> attendees(const JSONObject& row, const SymmetricKey& vaultKey) {
    const JSONValue* value = row.find("attendees");
    // Declared outside the branch because value, and later elements, may point into it; it has to
    // live until the loop is done.
    std::optional<JSONValue> parsed;
    if (value && !value->isArray()) {
        const std::optional<std::string> text = VaultPeople::openText(value, vaultKey);
        if (text) parsed = JSONValue::tryParse(*text);
        // Text that cannot be opened or parsed leaves a null pointer, and JSON that is not an
        // array yields no elements below; either way the event is kept with no attendees.
        value = parsed ? &*parsed : nullptr;
    }
    const JSONArray* elements = value ? value->arrayValue() : nullptr;
    std::vector<CalendarAttendee> read;
    if (!elements) return read;
    for (const JSONValue& element : *elements) {
        if (std::optional<CalendarAttendee> one = attendee(element)) read.push_back(std::move(*one));
    }
    return read;
}

// The latest deletion time of each id.
IdMap<double> deletionTimes(const std::vector<Tombstone>& deleted) {
    IdMap<double> latest;
    for (const Tombstone& tombstone : deleted) {
        const IdKey key(tombstone.id);
        // try_emplace leaves an existing entry alone, so the next line raises it when this
        // deletion is later. Times of 100, 300 and 200 for one id end as 300, whatever their
        // order.
        const auto [entry, added] = latest.try_emplace(std::string(key.view()), tombstone.deletedAt);
        if (!added && tombstone.deletedAt > entry->second) entry->second = tombstone.deletedAt;
    }
    return latest;
}

std::optional<CalendarEvent> event(const JSONObject& row, const IdMap<double>& deletedAt,
                                   const SymmetricKey& vaultKey) {
    std::optional<std::string> id = stringAt(row, "id");
    if (!id) return std::nullopt;
    const double updatedAt = numberAt(row, "updatedAt").value_or(0);
    // With a deletion at 500, a row updated at 500 is dropped and one updated at 501 is kept. A
    // row without an update time counts as 0, so a tombstone with any positive time removes it.
    // Checking this first avoids opening sealed fields of deleted events.
    if (const double* deletion = findId(deletedAt, *id); deletion && !(updatedAt > *deletion)) return std::nullopt;
    const std::optional<double> startAt = numberAt(row, "startAt");
    if (!startAt) return std::nullopt;
    std::optional<std::string> title = textAt(row, "title", vaultKey);
    if (!title) return std::nullopt;
    const JSONValue* allDay = row.find("allDay");
    // The id is moved only now, after the tombstone lookup has used it. An event without an end
    // gets its start as end, so a timed one never counts as happening and its label shows the
    // start time alone.
    return CalendarEvent{
        .id = std::move(*id),
        .accountId = stringAt(row, "accountId").value_or(""),
        .calendarId = stringAt(row, "calendarId"),
        .uid = stringAt(row, "uid").value_or(""),
        .title = std::move(*title),
        .description = textAt(row, "description", vaultKey),
        .location = textAt(row, "location", vaultKey),
        .startAt = *startAt,
        .endAt = numberAt(row, "endAt").value_or(*startAt),
        .allDay = allDay && allDay->boolValue() == true,
        .attendees = attendees(row, vaultKey),
        .url = textAt(row, "url", vaultKey),
        .updatedAt = updatedAt,
    };
}

// Adds to the set instead of replacing it, which lets read() gather calendar and mail accounts
// into one set. Rows without a text id add nothing.
void addAccountIds(IdSet& ids, const JSONArray& accounts) {
    for (const JSONValue& account : accounts) {
        const JSONValue* id = account.find("id");
        if (id && id->isString()) ids.add(*id->stringValue());
    }
}

// Events whose row named no account carry "" as accountId, so they are dropped unless an account
// row has that same empty id. The order of the input is kept, so a sorted list stays sorted.
std::vector<CalendarEvent> heldBy(const IdSet& accountIds, const std::vector<CalendarEvent>& events) {
    std::vector<CalendarEvent> kept;
    for (const CalendarEvent& event : events) {
        if (accountIds.contains(event.accountId)) kept.push_back(event);
    }
    return kept;
}

}  // namespace

std::vector<CalendarEvent> read(const JSONArray& rows, const std::vector<Tombstone>& deleted, const SymmetricKey& key) {
    // Built once before the loop, so a row needs one lookup instead of a scan of the tombstones.
    const IdMap<double> deletedAt = deletionTimes(deleted);
    std::vector<CalendarEvent> events;
    for (const JSONValue& row : rows) {
        const JSONObject* object = row.objectValue();
        if (!object) continue;
        if (std::optional<CalendarEvent> one = event(*object, deletedAt, key)) events.push_back(std::move(*one));
    }
    // Stable, so events with the same start and title stay in row order.
    std::stable_sort(events.begin(), events.end(), startsBefore);
    return events;
}

std::vector<CalendarEvent> ofLiveAccounts(const std::vector<CalendarEvent>& events, const JSONArray& accounts) {
    IdSet live;
    addAccountIds(live, accounts);
    return heldBy(live, events);
}

// An event stays if either list holds its account. The filter runs after the other read() has
// sorted the events, and heldBy keeps that order, so no second sort is needed.
std::vector<CalendarEvent> read(const VaultSnapshot& snapshot, const SymmetricKey& key) {
    IdSet live;
    addAccountIds(live, snapshot.calendarAccounts);
    addAccountIds(live, snapshot.mailAccounts);
    return heldBy(live, read(snapshot.calendarEvents, snapshot.deletedCalendarEvents, key));
}

}  // namespace vevu::CalendarEvents
