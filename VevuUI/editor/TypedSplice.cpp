/*
 * Works out the single replacement that turns the editor text into what the document shows, by
 * reading the same stretch of both and cutting away their common start and end. The reported
 * window only limits how much is read; when it does not fit, both texts are compared whole. The
 * overload that takes a string view wraps it in a reader and hands over to the other.
 */
#include "editor/TypedSplice.hpp"

#include <algorithm>

namespace vevu {

namespace {

// The editor text's units `before`, which start at `from`, against the
// document's units `shown` from the same start, narrowed from both ends.
std::optional<TypedSplice> narrowed(std::u16string_view before, std::size_t from, std::u16string shown) {
    const std::size_t common = std::min(before.size(), shown.size());
    std::size_t prefix = 0;
    while (prefix < common && before[prefix] == shown[prefix]) ++prefix;
    std::size_t suffix = 0;
    // Stopping at common - prefix keeps the two ends from claiming the same unit: from "aa" to
    // "aaa" the prefix is 2 and the suffix 0, which inserts one "a" at the end.
    while (suffix < common - prefix && before[before.size() - 1 - suffix] == shown[shown.size() - 1 - suffix]) {
        ++suffix;
    }
    if (prefix == before.size() && prefix == shown.size()) return std::nullopt;
    return TypedSplice{{from + prefix, before.size() - prefix - suffix},
                       shown.substr(prefix, shown.size() - prefix - suffix)};
}

}  // namespace

std::optional<TypedSplice> typedSplice(std::size_t textLength, const ShownCharacters& text, std::size_t shownLength,
                                       std::optional<ReportedChange> window, const ShownCharacters& shown) {
    if (window) {
        // The window's end in both texts, cut to their lengths; what follows
        // it must be equally long in both.
        const std::size_t start = std::min({window->position, textLength, shownLength});
        // The removed count is cut before the addition so that a huge one cannot wrap around. With
        // 5 units, 6 shown and a window of 6 removed and 7 added at 0, the end is 5, the tail 0
        // and the shown end 6, which fits.
        const std::size_t textEnd = std::min(textLength, start + std::min(window->removed, textLength));
        const std::size_t tail = textLength - textEnd;
        // Keeps the unsigned shownLength - tail from wrapping or falling before start.
        if (tail <= shownLength - start) {
            const std::size_t shownEnd = shownLength - tail;
            if (shownEnd - start <= window->added) {
                return narrowed(text({start, textEnd - start}), start, shown({start, shownEnd - start}));
            }
        }
    }
    return narrowed(text({0, textLength}), 0, shown({0, shownLength}));
}

std::optional<TypedSplice> typedSplice(std::u16string_view text, std::size_t shownLength,
                                       std::optional<ReportedChange> window, const ShownCharacters& shown) {
    const auto read = [text](TextRange range) { return std::u16string(text.substr(range.location, range.length)); };
    return typedSplice(text.size(), read, shownLength, window, shown);
}

std::u16string withLineFeeds(std::u16string_view text) {
    std::u16string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != u'\r') {
            result.push_back(text[i]);
        } else {
            result.push_back(u'\n');
            // Skips the second half of a pair, so "a\r\n\rb" becomes "a\n\nb".
            if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        }
    }
    return result;
}

}  // namespace vevu
