// Today's meetings for the catalog, read from the calendar event rows as the
// vault stores them.
#include <algorithm>
#include <cmath>
#include <utility>

#include "crypto/VaultEnvelope.hpp"
#include "inlets/LocalCatalog.hpp"
#include "inlets/detail/CollatedSort.hpp"
#include "model/JSONErrors.hpp"
#include "model/JSONNumberText.hpp"
#include "model/TextEquality.hpp"
#include "platform/text/Trim.hpp"

namespace vevu {
namespace {

// Strict on both ends: an event that ends at the first instant of the day,
// or starts at the first instant of the next, is not in it.
bool overlaps(const CatalogDay& day, double from, double to) { return from < day.end && to > day.start; }

// A time given as a number or as the text of one. Only finite decimals count:
// an infinite or hexadecimal "time" decides nothing, and a meeting that could
// not be written back as JSON would cost the whole catalog.
std::optional<double> timeOf(const JSONValue* value) {
    if (value == nullptr) return std::nullopt;
    if (value->isNumber()) {
        const double number = *value->numberValue();
        return std::isfinite(number) ? std::optional(number) : std::nullopt;
    }
    if (const std::string* text = value->stringValue()) return finiteDecimalFromText(*text);
    return std::nullopt;
}

std::optional<std::string> nonBlank(std::string_view text) {
    std::string trimmed = text::trimSpacesAndLineEnds(text);
    if (trimmed.empty()) return std::nullopt;
    return trimmed;
}

// A title in the clear, or sealed with the data key; nothing when it is
// missing, blank, or does not open.
std::optional<std::string> titleOf(const JSONValue* value, const crypto::SymmetricKey& dek) {
    if (value == nullptr) return std::nullopt;
    if (const std::string* clear = value->stringValue()) return nonBlank(*clear);
    try {
        const CipherEnvelope envelope = CipherEnvelope::fromJSON(*value);
        if (!envelope.isValid()) return std::nullopt;
        const std::optional<std::string> opened = Vault::tryDecryptString(envelope, dek);
        if (!opened) return std::nullopt;
        return nonBlank(*opened);
    } catch (const JSONDecodeError&) {
        return std::nullopt;
    }
}

const std::string* nonEmptyId(const JSONValue& row) {
    const JSONValue* id = row.find("id");
    const std::string* text = id == nullptr ? nullptr : id->stringValue();
    return text == nullptr || text->empty() ? nullptr : text;
}

bool isDeleted(const std::string& id, const std::unordered_set<std::string>& deleted) {
    if (isAsciiText(id)) return deleted.contains(id);
    return deleted.contains(canonicalText(id));
}

// By start; equal starts by title, then in row order.
void sortByStartThenTitle(std::vector<CatalogMeeting>& meetings) {
    detail::sortByCollatedText(meetings,
                               [](const CatalogMeeting& meeting) -> const std::string& { return meeting.title; });
    std::stable_sort(meetings.begin(), meetings.end(),
                     [](const CatalogMeeting& a, const CatalogMeeting& b) { return a.startAt < b.startAt; });
}

}  // namespace

std::optional<CatalogDay> catalogDay(double now, const time::Calendar& calendar) {
    const std::optional<double> start = calendar.startOfDay(now);
    if (!start) return std::nullopt;
    const std::optional<double> end = calendar.addingDays(1, *start);
    if (!end) return std::nullopt;
    return CatalogDay{*start, *end};
}

std::vector<CatalogMeeting> catalogMeetings(const JSONArray& events,
                                            const std::unordered_set<std::string>& deletedEventIds,
                                            const crypto::SymmetricKey& dek, double now,
                                            const time::Calendar& calendar) {
    const std::optional<CatalogDay> day = catalogDay(now, calendar);
    if (!day) return {};
    std::unordered_set<std::string> deleted;
    deleted.reserve(deletedEventIds.size());
    for (const std::string& id : deletedEventIds) deleted.insert(canonicalText(id));

    std::vector<CatalogMeeting> meetings;
    for (const JSONValue& row : events) {
        if (!row.isObject()) continue;
        // Every test must pass; the cheap ones first, as most rows are of
        // other days.
        const std::optional<double> start = timeOf(row.find("startAt"));
        const std::optional<double> end = timeOf(row.find("endAt"));
        if (!start || !end || !overlaps(*day, *start, *end)) continue;
        const std::string* id = nonEmptyId(row);
        if (id == nullptr || isDeleted(*id, deleted)) continue;
        std::optional<std::string> title = titleOf(row.find("title"), dek);
        if (!title) continue;
        const JSONValue* allDay = row.find("allDay");
        meetings.push_back({*id, std::move(*title), *start, *end, allDay != nullptr && allDay->boolValue() == true});
    }
    sortByStartThenTitle(meetings);
    return meetings;
}

}  // namespace vevu
