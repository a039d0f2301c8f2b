// Colours of calendar events, and reference calendars.
#include <algorithm>
#include <cstdint>
#include <unordered_set>

#include "model/JSONNumberText.hpp"
#include "planning/CalendarEvents.hpp"
#include "platform/text/Trim.hpp"
#include "platform/text/Utf.hpp"

namespace vevu::CalendarEvents {
namespace {

// One account row reduced to what colouring needs. The id and colour are copies, but
// calendarColors points into the JSON row it was read from, so the array given to accountsInOrder
// must outlive the list.
struct Account {
    std::string id;
    double createdAt = 0;
    std::optional<std::string> color;
    const JSONObject* calendarColors = nullptr;
};

// Knows lower-case letters only, so a character has to go through asciiLower first.
bool isHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The account rows that are objects with a text id, by creation time, then
// id: the order in which accounts receive palette colours.
std::vector<Account> accountsInOrder(const JSONArray& rows) {
    std::vector<Account> accounts;
    for (const JSONValue& row : rows) {
        const JSONObject* object = row.objectValue();
        const std::string* id = object ? object->findString("id") : nullptr;
        if (!id) continue;
        const std::string* color = object->findString("color");
        const JSONValue* calendarColors = object->find("calendarColors");
        // A creation time that is missing or unreadable becomes 0, which sorts before accounts
        // with a positive time. A finite value also keeps the sort's comparison consistent.
        accounts.push_back(Account{*id, finiteNumber(object->find("createdAt")).value_or(0),
                                   color ? std::optional(*color) : std::nullopt,
                                   calendarColors ? calendarColors->objectValue() : nullptr});
    }
    // The order has to depend on the rows' content rather than their position, since it decides
    // which palette colour an account gets. Equal times fall back to the id, and rows equal in
    // both stay as they came.
    std::stable_sort(accounts.begin(), accounts.end(), [](const Account& a, const Account& b) {
        if (a.createdAt != b.createdAt) return a.createdAt < b.createdAt;
        return text::utf16Less(a.id, b.id);
    });
    return accounts;
}

// The first palette colour not used yet; once all are, the one the number
// of colours in use points at.
std::string paletteColor(const std::unordered_set<std::string>& used) {
    // The comparison is by exact text. It works because the palette is written the way
    // normalizedColor writes colours, with "#" and six lower-case digits, so an account's own
    // "#118AB2" also blocks the first entry.
    for (const std::string_view candidate : colors) {
        if (!used.contains(std::string(candidate))) return std::string(candidate);
    }
    return std::string(colors[used.size() % colors.size()]);
}

}  // namespace

std::optional<std::string> normalizedColor(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    const std::string_view trimmed = text::trimmedView(*text, text::TrimSet::spacesAndLineEnds);
    if (trimmed.empty() || trimmed.front() != '#') return std::nullopt;
    std::string digits;
    for (const char c : trimmed.substr(1)) {
        const char lower = asciiLower(c);
        if (!isHexDigit(lower)) return std::nullopt;
        digits.push_back(lower);
    }
    // Only the count of digits is left to judge here: "#A1F" becomes "#aa11ff", while "#" alone or
    // "#a1f0" gives nothing.
    if (digits.size() == 6) return "#" + digits;
    if (digits.size() == 3) return std::string{'#', digits[0], digits[0], digits[1], digits[1], digits[2], digits[2]};
    return std::nullopt;
}

std::string colorKey(std::string_view accountId, std::string_view calendarId) {
    std::string key(accountId);
    key += '/';
    key += calendarId;
    return key;
}

// Runs in two passes over the same ordered accounts. The first settles account colours one by one:
// if the first account has none it gets "#118ab2", a second may still bring "#118ab2" as its own,
// and a third without one gets "#e66b43". The second pass adds calendar colours, which never use
// up palette entries.
CalendarColors colorMap(const JSONArray& accountRows) {
    const std::vector<Account> accounts = accountsInOrder(accountRows);
    CalendarColors map;
    std::unordered_set<std::string> used;
    for (const Account& account : accounts) {
        std::optional<std::string> own = normalizedColor(account.color);
        std::string color = own ? std::move(*own) : paletteColor(used);
        // Copied into the map before the next line moves the text into the set; swapping the two
        // would store a moved-from string.
        entryForId(map, account.id) = color;
        used.insert(std::move(color));
    }
    for (const Account& account : accounts) {
        if (!account.calendarColors) continue;
        for (const auto& [calendarId, value] : *account.calendarColors) {
            const std::string* text = value.stringValue();
            if (!text) continue;
            // An unusable colour text leaves the calendar without an entry, so color() falls
            // through to the account's colour.
            if (std::optional<std::string> color = normalizedColor(*text)) {
                entryForId(map, colorKey(account.id, calendarId)) = std::move(*color);
            }
        }
    }
    return map;
}

std::string color(std::string_view accountId, const CalendarColors& known) {
    if (const std::string* own = findId(known, accountId)) return *own;
    // Over UTF-16 units, as every other client of the vault hashes the id.
    std::uint32_t hash = 0;
    // Unsigned arithmetic wraps at 32 bits, which is part of the result for long ids. For "ab" the
    // hash is 97 * 31 + 98 = 3105, and 3105 % 10 picks index 5, "#d4a017".
    for (const char16_t unit : text::toUtf16(accountId)) hash = hash * 31u + unit;
    return std::string(CalendarEvents::colors[hash % CalendarEvents::colors.size()]);
}

std::string color(const CalendarEvent& event, const CalendarColors& known) {
    // The key must be built by colorKey, as colorMap does, or the calendar's entry would not be
    // found.
    if (event.calendarId) {
        if (const std::string* own = findId(known, colorKey(event.accountId, *event.calendarId))) return *own;
    }
    return color(event.accountId, known);
}

// Each lookup passes null on when the step before it found nothing, so a row of the wrong shape is
// skipped by the single test on byCalendar. The context must equal "reference" exactly, case
// included.
IdSet referenceKeys(const JSONArray& accounts) {
    IdSet keys;
    for (const JSONValue& row : accounts) {
        const JSONObject* object = row.objectValue();
        const std::string* id = object ? object->findString("id") : nullptr;
        const JSONValue* contexts = id ? object->find("calendarContexts") : nullptr;
        const JSONObject* byCalendar = contexts ? contexts->objectValue() : nullptr;
        if (!byCalendar) continue;
        for (const auto& [calendarId, context] : *byCalendar) {
            const std::string* text = context.stringValue();
            if (text && *text == "reference") keys.add(colorKey(*id, calendarId));
        }
    }
    return keys;
}

CalendarSplit split(const std::vector<CalendarEvent>& events, const JSONArray& accounts) {
    const IdSet reference = referenceKeys(accounts);
    CalendarSplit parts;
    for (const CalendarEvent& event : events) {
        // Testing for an empty set first spares building a key per event when there are no
        // reference calendars. Both lists keep the order of the input.
        const bool isReference =
            !reference.empty() && event.calendarId && reference.contains(colorKey(event.accountId, *event.calendarId));
        (isReference ? parts.reference : parts.own).push_back(event);
    }
    return parts;
}

}  // namespace vevu::CalendarEvents
