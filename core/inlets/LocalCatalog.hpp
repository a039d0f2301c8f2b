// What a local tool may know of the vault to offer completions and targets
// for a capture: brains and tags with their nesting paths, people, the brain
// captures go to by default, and today's meetings.
//
// It leaves the app in the clear over the loopback interface, so it carries
// names and titles and nothing else: no colours, notes, todos or sealed data.
// Built per request, and only while the vault is unlocked.
#pragma once

#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "catalog/MentionCatalogTypes.hpp"
#include "model/Brain.hpp"
#include "model/JSONValue.hpp"
#include "model/Tag.hpp"
#include "platform/crypto/SymmetricKey.hpp"
#include "platform/time/Calendar.hpp"

namespace vevu {

// A brain or a tag.
struct CatalogEntry {
    std::string id;
    std::string name;  // as stored
    std::string path;  // the slugs from the top level down to it, joined by "/"

    [[nodiscard]] JSONValue toJSON() const;
    friend bool operator==(const CatalogEntry&, const CatalogEntry&) = default;
};

struct CatalogPerson {
    std::string id;
    std::string name;

    [[nodiscard]] JSONValue toJSON() const;
    friend bool operator==(const CatalogPerson&, const CatalogPerson&) = default;
};

struct CatalogMeeting {
    std::string id;      // the calendar event's id
    std::string title;   // in the clear, trimmed
    double startAt = 0;  // ms since 1970
    double endAt = 0;
    bool allDay = false;

    [[nodiscard]] JSONValue toJSON() const;
    friend bool operator==(const CatalogMeeting&, const CatalogMeeting&) = default;
};

struct LocalCatalog {
    std::vector<CatalogEntry> brains;   // by path
    std::vector<CatalogEntry> tags;     // by path
    std::vector<CatalogPerson> people;  // by name
    CatalogEntry defaultBrain;
    std::vector<CatalogMeeting> meetings;  // today's, by start

    // Never fails; rows that cannot be read are left out.
    //  - Without brains, the four starter brains stand in (created `now`).
    //  - Paths and names sort in the user's locale, ignoring case but not
    //    accents; equal ones keep their input order.
    //  - The default brain is the one `defaultBrainId` names, else the inbox
    //    ("brain-inbox" is also the wanted id when none is set), else the
    //    first by path.
    //  - Meetings are the event rows that overlap today in the calendar
    //    (start before the next midnight, end after the last one, both
    //    strict), whose "id" is a non-empty string not among the deleted, whose
    //    "startAt" and "endAt" are finite numbers or texts of finite decimal
    //    numbers, and whose "title" is a non-blank text, or an envelope that
    //    opens with `dek` to non-blank UTF-8. Equal starts sort by title.
    [[nodiscard]] static LocalCatalog make(const std::vector<Brain>& brains, const std::vector<Tag>& tags,
                                           const std::vector<MentionPerson>& people,
                                           const std::optional<std::string>& defaultBrainId, const JSONArray& events,
                                           const std::unordered_set<std::string>& deletedEventIds,
                                           const crypto::SymmetricKey& dek, double now, const time::Calendar& calendar);

    // Every field under its own name, in field order.
    [[nodiscard]] JSONValue toJSON() const;
    friend bool operator==(const LocalCatalog&, const LocalCatalog&) = default;
};

// The day whose meetings the catalog lists: from the start of the day of a
// moment to the start of the next calendar day, which is 23 or 25 hours away
// on the days the clocks change.
struct CatalogDay {
    double start = 0;  // ms since 1970
    double end = 0;
};

// The day of `now` in `calendar`; none when the calendar cannot tell.
[[nodiscard]] std::optional<CatalogDay> catalogDay(double now, const time::Calendar& calendar);

// Today's meetings alone, as LocalCatalog::make() finds them.
[[nodiscard]] std::vector<CatalogMeeting> catalogMeetings(const JSONArray& events,
                                                          const std::unordered_set<std::string>& deletedEventIds,
                                                          const crypto::SymmetricKey& dek, double now,
                                                          const time::Calendar& calendar);

}  // namespace vevu
