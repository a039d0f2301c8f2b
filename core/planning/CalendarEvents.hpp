// Calendar events of the vault: rows that other devices synchronise from the
// user's calendar and mail accounts, read here and never written. Reading
// opens sealed fields with the vault key and drops deleted events and those
// of accounts the vault no longer holds; then every event gets a colour,
// reference calendars (holidays, a team's calendar) are told apart from the
// user's own, and days are asked which events touch them.
//
// Nothing here fails: what cannot be read is left out or falls back, as each
// function says. Times are ms since 1970; the calendar passed in is the
// user's, and its zone decides what local means.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "crypto/VaultEnvelope.hpp"
#include "model/IdLookup.hpp"
#include "model/JSONValue.hpp"
#include "model/Tombstone.hpp"
#include "model/VaultSnapshot.hpp"
#include "planning/CalendarEvent.hpp"
#include "platform/time/Calendar.hpp"

namespace vevu {

// Colours by account id and by calendar key (CalendarEvents::colorKey).
using CalendarColors = IdMap<std::string>;

// Events of the user's own calendars and of reference calendars.
struct CalendarSplit {
    std::vector<CalendarEvent> own;
    std::vector<CalendarEvent> reference;

    bool operator==(const CalendarSplit&) const = default;
};

namespace CalendarEvents {

// The palette accounts without a colour of their own take, in this order.
inline constexpr std::array<std::string_view, 10> colors{"#118ab2", "#e66b43", "#2a9d8f", "#6a4c93", "#c45c7a",
                                                         "#d4a017", "#3d5a80", "#4a7c59", "#d1495b", "#7b68a6"};

// The live events of a snapshot: its event rows read against its event
// tombstones, kept when their account is among the calendar accounts or the
// mail accounts.
[[nodiscard]] std::vector<CalendarEvent> read(const VaultSnapshot& snapshot, const SymmetricKey& key);

// Event rows read, by start, equal starts by title in UTF-16 order. A row is
// left out when it is not an object with a text "id", when a tombstone for
// its id is as new as its "updatedAt" or newer (a change after the deletion
// brings the event back), when "startAt" is not a number, or when "title"
// gives no text. Numbers may be stored as text (a finite decimal, nothing
// around it); texts may be sealed. Other fields fall back: no account, uid or
// update time gives "" or 0, no end the start, an unreadable attendee list
// none.
[[nodiscard]] std::vector<CalendarEvent> read(const JSONArray& rows, const std::vector<Tombstone>& deleted,
                                              const SymmetricKey& key);

// The events whose account is the "id" of one of the account rows, in order.
[[nodiscard]] std::vector<CalendarEvent> ofLiveAccounts(const std::vector<CalendarEvent>& events,
                                                        const JSONArray& accounts);

// "#" and six lower-case hexadecimal digits from a colour text: trimmed,
// "#abc" doubled to "#aabbcc". Nothing for any other text.
[[nodiscard]] std::optional<std::string> normalizedColor(const std::optional<std::string>& text);

// The account's id, "/" and the calendar's id.
[[nodiscard]] std::string colorKey(std::string_view accountId, std::string_view calendarId);

// Every account's colour, and every calendar's own colour under its key.
// Accounts take their own colour, else the first palette colour no account
// before them (by "createdAt", then id) took, else the palette again from
// the start.
[[nodiscard]] CalendarColors colorMap(const JSONArray& accounts);

// The calendar's colour, else its account's.
[[nodiscard]] std::string color(const CalendarEvent& event, const CalendarColors& known);

// The account's colour from the map, else a palette colour picked by a hash
// of the id, the same for the same id on every device.
[[nodiscard]] std::string color(std::string_view accountId, const CalendarColors& known);

// The keys of the calendars whose context is "reference".
[[nodiscard]] IdSet referenceKeys(const JSONArray& accounts);

// Events of reference calendars apart; an event without a calendar id is
// always the user's own.
[[nodiscard]] CalendarSplit split(const std::vector<CalendarEvent>& events, const JSONArray& accounts);

// Earlier start first, equal starts by title in UTF-16 order: the order of
// event lists. A start that is not a number counts as the earliest.
[[nodiscard]] bool startsBefore(const CalendarEvent& a, const CalendarEvent& b);

// Own and reference events together: all-day events first, then by start,
// then by title in UTF-16 order.
[[nodiscard]] std::vector<CalendarEvent> schedule(std::vector<CalendarEvent> own, std::vector<CalendarEvent> reference);

// The instant's UTC calendar date at local midnight in `calendar`, in whole
// milliseconds: an all-day event keeps its dates in every zone. The instant
// itself when the calendar has no such date.
[[nodiscard]] double allDayLocal(double ms, const time::Calendar& calendar);

// The local end of the event: allDayLocal of its end when it is all-day.
[[nodiscard]] double eventEndLocal(const CalendarEvent& event, const time::Calendar& calendar);

// The events that overlap the local day of `now` (all-day ones by their local
// dates), by start, then title. None when `now` has no day.
[[nodiscard]] std::vector<CalendarEvent> onDay(const std::vector<CalendarEvent>& events, double now,
                                               const time::Calendar& calendar);

}  // namespace CalendarEvents
}  // namespace vevu
