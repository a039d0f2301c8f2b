#include "catalog/RecentVevus.hpp"

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/text/Graphemes.hpp"
#include "platform/text/Normalization.hpp"
#include "platform/text/Trim.hpp"
#include "platform/time/DateFormat.hpp"

namespace vevu::RecentVevus {
namespace {

constexpr std::string_view kEllipsis = "\u2026";

// Newest first, the greater id first among equal times. A time that is not
// a number goes last, so the order stays a strict weak order whatever the
// rows hold.
bool newerFirst(const Note& a, const Note& b) {
    const bool aNaN = std::isnan(a.createdAt);
    const bool bNaN = std::isnan(b.createdAt);
    if (aNaN != bNaN) return bNaN;
    if (!aNaN && a.createdAt != b.createdAt) return a.createdAt > b.createdAt;
    return a.id > b.id;  // UTF-8 bytes compare in scalar order
}

// Text starting with the title's characters (canonically equivalent): the
// rest after them; nothing otherwise.
std::optional<std::string_view> afterTitle(std::string_view text, std::string_view title) {
    const std::string head = text::graphemePrefix(text, text::graphemeCount(title));
    if (!text::canonicallyEqual(head, title)) return std::nullopt;
    return text.substr(head.size());
}

// s, rounded to a whole number with halves away from zero, then the next
// unit from that rounded value.
double roundedUnits(double value, double perUnit) { return std::round(value / perUnit); }

std::string ago(double count, std::string_view unit) {
    // Only called with small whole non-negative counts.
    return std::to_string(static_cast<long long>(count)) + std::string(unit) + " ago";
}

}  // namespace

std::int64_t normalize(std::int64_t limit) noexcept { return limit == shortCount ? shortCount : fullCount; }

std::vector<Note> list(const std::vector<Note>& notes, std::int64_t limit) {
    std::vector<const Note*> live;
    for (const Note& note : notes) {
        if (note.showsInFeed()) live.push_back(&note);
    }
    // Only the first few are shown: a partial sort of the whole vault. Ties
    // keep the vault's order, as a stable sort would (`live` follows it).
    const auto count = std::min(live.size(), static_cast<std::size_t>(normalize(limit)));
    const auto shownFirst = [](const Note* a, const Note* b) {
        if (newerFirst(*a, *b)) return true;
        return !newerFirst(*b, *a) && std::less<const Note*>{}(a, b);
    };
    std::partial_sort(live.begin(), live.begin() + static_cast<std::ptrdiff_t>(count), live.end(), shownFirst);
    std::vector<Note> shown;
    shown.reserve(count);
    for (std::size_t i = 0; i < count; ++i) shown.push_back(*live[i]);
    return shown;
}

std::string preview(std::string_view title, std::string_view plainText, std::optional<std::int64_t> limit) {
    std::string text = text::trimSpacesAndLineEnds(plainText);
    if (text.empty()) return text;
    // A title cut with "…" still matches the start of the text it came from.
    std::string_view shortTitle = title;
    if (text::lastGrapheme(title) == kEllipsis) shortTitle.remove_suffix(kEllipsis.size());
    if (const auto rest = afterTitle(text, shortTitle)) {
        std::string remainder = text::trimSpacesAndLineEnds(*rest);
        if (!remainder.empty()) text = std::move(remainder);
    }
    if (!limit || static_cast<std::int64_t>(text::graphemeCount(text)) <= *limit) return text;
    const std::size_t keep = *limit > 3 ? static_cast<std::size_t>(*limit - 3) : 0;
    return text::trimSpacesAndLineEnds(text::graphemePrefix(text, keep)) + std::string(kEllipsis);
}

std::string relativeTime(double time, double now, std::string_view locale, const time::Calendar& calendar) {
    // Comparisons stay in doubles: a count is turned into an integer only once
    // it is known to be small, so no time, however odd, can overflow.
    const double seconds = std::round((now - time) / 1000.0);
    if (seconds < 20) return "just now";
    if (seconds <= 59) return ago(seconds, "s");
    const double minutes = roundedUnits(seconds, 60);
    if (minutes <= 59) return ago(minutes, "m");
    const double hours = roundedUnits(minutes, 60);
    if (hours <= 23) return ago(hours, "h");
    const double days = roundedUnits(hours, 24);
    if (days <= 6) return ago(days, "d");
    return time::formatSkeleton(time, "MMMd", locale, calendar.zoneId());
}

}  // namespace vevu::RecentVevus
