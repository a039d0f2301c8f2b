/*
 * Translates the feed's layout and order to and from their stored texts. Layouts use a plain name
 * table, while orders use one table that also carries the menu label and symbol, so a new order
 * needs one new row here. Both decoders go through the raw value lookups and turn a miss into the
 * default.
 */
#include "model/FeedChoices.hpp"

#include <array>

#include "model/NameTable.hpp"

namespace vevu {
namespace {

constexpr auto kViewRawValues = nameTable<FeedView>({
    {FeedView::columns, "columns"},
    {FeedView::stream, "stream"},
    {FeedView::calendar, "calendar"},
    {FeedView::kanban, "kanban"},
});

struct SortEntry {
    FeedSort sort;
    std::string_view raw;
    std::string_view label;
    std::string_view symbol;
};

// The first row doubles as the fallback of entry(), so newest has to stay in front. The size must
// match the rows: a spare slot would be zero-filled and make the empty text read as newest.
constexpr std::array<SortEntry, 5> kSortEntries{{
    {FeedSort::newest, "newest", "Newest first", "arrow.down"},
    {FeedSort::oldest, "oldest", "Oldest first", "arrow.up"},
    {FeedSort::edited, "edited", "Recently edited", "pencil"},
    {FeedSort::title, "title", "Title A-Z", "textformat"},
    {FeedSort::largest, "largest", "Largest", "externaldrive"},
}};

// Returns a reference into the constant table, so the texts taken from it stay valid for the whole
// run.
const SortEntry& entry(FeedSort sort) noexcept {
    for (const SortEntry& candidate : kSortEntries) {
        if (candidate.sort == sort) return candidate;
    }
    return kSortEntries.front();
}

}  // namespace

std::string_view rawValue(FeedView view) noexcept { return kViewRawValues.name(view).value_or("stream"); }

std::optional<FeedView> feedViewFromRawValue(std::string_view raw) noexcept { return kViewRawValues.value(raw); }

std::string_view rawValue(FeedSort sort) noexcept { return entry(sort).raw; }

std::optional<FeedSort> feedSortFromRawValue(std::string_view raw) noexcept {
    for (const SortEntry& candidate : kSortEntries) {
        if (candidate.raw == raw) return candidate.sort;
    }
    return std::nullopt;
}

std::string_view label(FeedSort sort) noexcept { return entry(sort).label; }
std::string_view symbol(FeedSort sort) noexcept { return entry(sort).symbol; }

FeedView JSONCoding<FeedView>::decode(const JSONValue& json) {
    const std::string* raw = json.stringValue();
    return raw ? feedViewFromRawValue(*raw).value_or(FeedView::stream) : FeedView::stream;
}

// A number gives a null pointer and "Largest" misses the case-sensitive lookup; both end as
// newest.
FeedSort JSONCoding<FeedSort>::decode(const JSONValue& json) {
    const std::string* raw = json.stringValue();
    return raw ? feedSortFromRawValue(*raw).value_or(FeedSort::newest) : FeedSort::newest;
}

}  // namespace vevu
