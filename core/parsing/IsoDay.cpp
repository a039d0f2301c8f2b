// The ISO day marker ("!2025-03-04"): its value, and rewriting it in a text.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "parsing/CaptureParser.hpp"
#include "parsing/CodeSegments.hpp"
#include "parsing/DecimalText.hpp"
#include "parsing/MarkerSyntax.hpp"
#include "platform/text/StaticRegex.hpp"
#include "platform/text/Utf.hpp"
#include "platform/time/Clock.hpp"

namespace vevu::CaptureParser {

namespace {

using namespace parsing::detail;

std::vector<std::string_view> nonEmptyParts(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(separator, start);
        if (end == std::string_view::npos) end = text.size();
        if (end > start) parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// What may stand before a day marker the parser reads (group 1): the start
// of the text or white space, or something reading takes out of the text
// before it looks for days: a leading trigger, a repeat marker, a brain
// marker. Triggers are looked for at line starts only, so a run of blanks
// is scanned once.
const std::string markerPrefix =
    R"(((?:(?:^|(?<=\n))[ \t]*+(?i:todo:|(?:[-*+]\s++)?\[ \]|await:|waiting:|park:)|^|(?<=\s)))" +
    ("(?:~(?i:" + std::string(parsing::syntax::repeatWords) + ")\\b)?(?:/" + parsing::syntax::markerPath() + ")?)");
const std::string dayMarker = "!" + std::string(parsing::syntax::dayValue);

// Every marker the parser reads, the text before it kept.
const text::StaticRegex markerToRewrite(markerPrefix + dayMarker);
// A marker that starts the text or a line goes with one space or tab after it,
// and so do markers glued to it: taken one by one, each would start the line
// once the one before it was gone.
const text::StaticRegex markerAtLineStart("(^|\\n)(?:" + dayMarker + ")++[ \\t]?");
// Any other marker goes with the spaces and tabs before it. Matches start
// only where a run begins, so a long run is read once, not once per blank.
const text::StaticRegex markerAfterSpaces("(?<![ \\t])[ \\t]++" + dayMarker);
// The markers left once those are gone: behind other white space or behind
// text that reading removes. They go alone, with any glued to them.
const text::StaticRegex markerBehindRemovedText(markerPrefix + "(?:" + dayMarker + ")++");

}  // namespace

std::optional<double> parseIsoDay(std::string_view day, const time::Calendar& calendar) {
    const std::vector<std::string_view> parts = nonEmptyParts(day, '-');
    if (parts.size() != 3) return std::nullopt;
    const std::optional<int> year = toInt(readSignedInteger(parts[0]));
    const std::optional<int> month = toInt(readSignedInteger(parts[1]));
    const std::optional<int> dayOfMonth = toInt(readSignedInteger(parts[2]));
    if (!year || !month || !dayOfMonth) return std::nullopt;
    const std::optional<double> noon = calendar.date(*year, *month, *dayOfMonth, 12, 0, 0);
    if (!noon) return std::nullopt;
    // An impossible day (the 30th of February) must not roll over into the
    // next month, nor a day a zone skipped entirely into the next day.
    const std::optional<time::DateComponents> back = calendar.components(*noon);
    if (!back || back->era != 1 || back->year != *year || back->month != *month || back->day != *dayOfMonth) {
        return std::nullopt;
    }
    return time::truncateMs(*noon);
}

std::string setDate(std::string_view text, const std::optional<std::string>& iso) {
    const std::u16string whole = text::toUtf16(text);
    const CodeSegments segments = codeSegments(whole);
    // The day goes in literally, whatever it holds.
    const std::u16string rewrite = iso ? text::toUtf16("$1!" + text::Regex::escapeTemplate(*iso)) : std::u16string();
    std::vector<std::u16string> outside;
    outside.reserve(segments.outside.size());
    for (const std::u16string_view piece : segments.outside) {
        if (iso) {
            outside.push_back(markerToRewrite.replaceAll(piece, rewrite));
        } else {
            // Markers after blanks go first: a marker that starts a line
            // takes the blank after it, which is the blank before the next.
            const std::u16string cleared =
                markerAtLineStart.replaceAll(markerAfterSpaces.replaceAll(piece, u""), u"$1");
            outside.push_back(markerBehindRemovedText.replaceAll(cleared, u"$1"));
        }
    }
    return text::toUtf8(joinSegments(outside, segments.code));
}

std::string isoDay(double ms, const time::Calendar& calendar) {
    const std::optional<time::DateComponents> parts = calendar.components(ms);
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", parts ? parts->year : 0, parts ? parts->month : 0,
                  parts ? parts->day : 0);
    return buffer;
}

}  // namespace vevu::CaptureParser
