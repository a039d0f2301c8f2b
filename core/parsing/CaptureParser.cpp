#include "parsing/CaptureParser.hpp"

#include <algorithm>
#include <utility>

#include "parsing/CaptureTriggers.hpp"
#include "parsing/CharacterBoundaries.hpp"
#include "parsing/CodeSegments.hpp"
#include "parsing/InlineMarkers.hpp"
#include "parsing/MarkerLines.hpp"
#include "parsing/TextLines.hpp"
#include "platform/text/Case.hpp"
#include "platform/text/Trim.hpp"
#include "platform/text/Utf.hpp"

namespace vevu::CaptureParser {

namespace {

using namespace parsing::detail;

struct LeadingTrigger {
    bool todo = false;
    std::optional<AwaitMarker> await;
};

// The todo or await trigger that opens the whole text, removed from it.
LeadingTrigger takeLeadingTrigger(std::u16string& text, bool awaits) {
    LeadingTrigger found;
    if (const auto match = firstCharacterMatch(todoTriggerPattern(), text)) {
        text.erase(match->range().location, match->range().length);
        found.todo = true;
    } else if (awaits) {
        if (const auto awaitMatch = firstCharacterMatch(awaitTriggerPattern(), text)) {
            // Group 0 is the whole match, and the pattern admits just blanks, one of three words
            // and a colon, so finding "park" settles which word it was. It must be read before the
            // erase below, since the match holds offsets into the uncut text.
            const std::u16string lowered = text::lowercased(std::u16string_view(awaitMatch->groupText(text, 0)));
            found.await = lowered.find(u"park") != std::u16string::npos ? AwaitMarker::parked : AwaitMarker::waiting;
            text.erase(awaitMatch->range().location, awaitMatch->range().length);
        }
    }
    return found;
}

ParsedCapture parseText(std::u16string_view input, const time::Calendar& calendar, bool awaits, bool laterAwaits) {
    std::u16string text(input);
    const LeadingTrigger leading = takeLeadingTrigger(text, awaits);

    const std::vector<bool> markerLines = findMarkerLines(text, awaits, laterAwaits);
    text = stripMarkerTriggers(text, markerLines, awaits);

    // Markers are read in every piece outside code, marker lines included,
    // so a tag on a later todo line still tags the capture.
    const CodeSegments segments = codeSegments(text);
    // One object collects over all pieces: a tag repeated after a code span is still listed once,
    // and the last brain marker or valid day wins. The segments are views into `text`, which must
    // not change until they are joined.
    InlineFindings findings;
    std::vector<std::u16string> outside;
    outside.reserve(segments.outside.size());
    for (const std::u16string_view piece : segments.outside) {
        outside.push_back(readInlineMarkers(piece, calendar, findings));
    }
    // Rewrites keep every line feed, so the marker lines are still the lines
    // flagged above.
    const std::u16string cleaned = dropMarkerLines(joinSegments(outside, segments.code), markerLines);

    ParsedCapture parsed;
    parsed.text = text::toUtf8(text::trimSpacesAndLineEnds(cleaned));
    parsed.tagNames = std::move(findings.tagNames);
    parsed.personNames = std::move(findings.personNames);
    parsed.brainName = std::move(findings.brainName);
    parsed.datedAt = findings.datedAt;
    parsed.explicitAwait = leading.await;
    parsed.explicitTodo = !leading.await && (leading.todo || findings.repeats);
    parsed.recurrence = findings.recurrence;
    return parsed;
}

// Order is kept, so index 0 is the first line outside code even when a fenced block opens the
// text. Inline code spans stay in their lines and are split off when a line is parsed.
std::vector<std::u16string_view> linesOutsideCodeViews(std::u16string_view text) {
    const std::vector<std::u16string_view> lines = splitLines(text);
    const std::vector<bool> outside = linesOutsideFences(lines);
    std::vector<std::u16string_view> kept;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (outside[i]) kept.push_back(lines[i]);
    }
    return kept;
}

// A line read on its own: trimmed of spaces, later await lines on (the line
// is the whole text here).
ParsedCapture parseLine(std::u16string_view line, const time::Calendar& calendar, bool awaits) {
    return parseText(text::trimSpaces(line), calendar, awaits, true);
}

// A line may lose all its text to its markers: "~daily" alone sets explicitTodo but leaves nothing
// to do, so it does not count.
bool isTodoLine(const ParsedCapture& line) { return line.explicitTodo && !line.text.empty(); }

bool isAwaitLine(const ParsedCapture& line) { return line.explicitAwait && !line.text.empty(); }

// Plain comparisons accept any char value, including the bytes of non-ASCII UTF-8, which
// std::isxdigit may not be given when char is signed.
bool isAsciiHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

ParsedCapture parse(std::string_view text, const time::Calendar& calendar, bool awaits, bool laterAwaits) {
    return parseText(text::toUtf16(text), calendar, awaits, laterAwaits);
}

CaptureReading read(std::string_view text, const time::Calendar& calendar, bool laterAwaits) {
    const std::u16string whole = text::toUtf16(text);
    CaptureReading reading;
    reading.whole = parseText(whole, calendar, true, laterAwaits);
    const std::vector<std::u16string_view> lines = linesOutsideCodeViews(whole);
    // Most captures are one line with nothing to trim: read as a line, it
    // reads as the whole text did (later await lines only touch a second
    // line), so it is not read again.
    const bool oneLine =
        lines.size() == 1 && lines[0].size() == whole.size() && text::trimSpaces(lines[0]).size() == whole.size();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // A copy, not a move, as the whole reading is returned as well.
        ParsedCapture line = oneLine ? reading.whole : parseLine(lines[i], calendar, true);
        if (isTodoLine(line)) {
            reading.todoLines.push_back(std::move(line));
        } else if (isAwaitLine(line)) {
            // awaitLines collects later lines whatever `laterAwaits` says, so this flag is what
            // tells awaitLinesRead whether the first entry is the first line's. For "buy milk"
            // followed by "await: reply" there is one entry and the flag stays false.
            if (i == 0) reading.firstLineAwaits = true;
            reading.awaitLines.push_back(std::move(line));
        }
    }
    return reading;
}

std::vector<ParsedCapture> todoLines(std::string_view text, const time::Calendar& calendar, bool awaits) {
    const std::u16string whole = text::toUtf16(text);
    std::vector<ParsedCapture> todos;
    for (const std::u16string_view line : linesOutsideCodeViews(whole)) {
        ParsedCapture parsed = parseLine(line, calendar, awaits);
        if (isTodoLine(parsed)) todos.push_back(std::move(parsed));
    }
    return todos;
}

std::vector<ParsedCapture> awaitLines(std::string_view text, const time::Calendar& calendar, bool awaits,
                                      bool laterAwaits) {
    std::vector<ParsedCapture> found;
    if (!awaits) return found;
    const std::u16string whole = text::toUtf16(text);
    const std::vector<std::u16string_view> lines = linesOutsideCodeViews(whole);
    // The minimum covers a text that is all fenced code: no lines remain, so 0 are read rather
    // than 1.
    const std::size_t considered = laterAwaits ? lines.size() : std::min<std::size_t>(lines.size(), 1);
    for (std::size_t i = 0; i < considered; ++i) {
        ParsedCapture parsed = parseLine(lines[i], calendar, true);
        if (isAwaitLine(parsed)) found.push_back(std::move(parsed));
    }
    return found;
}

std::vector<std::string> linesOutsideCode(std::string_view text) {
    const std::u16string whole = text::toUtf16(text);
    std::vector<std::string> lines;
    for (const std::u16string_view line : linesOutsideCodeViews(whole)) lines.push_back(text::toUtf8(line));
    return lines;
}

// Letters alone can qualify, so "bad" and "facade" count as colours while "face", with four, does
// not. readInlineMarkers keeps such names out of the tags.
bool isHashColor(std::string_view name) {
    // Every character must be an ASCII hex digit, so bytes count characters.
    const std::size_t length = name.size();
    return (length == 3 || length == 6 || length == 8) && std::all_of(name.begin(), name.end(), isAsciiHexDigit);
}

// The empty check is needed because all_of holds for an empty range. "007" is a number here;
// "2025" is too long and stays a tag.
bool isHashNumber(std::string_view name) {
    return !name.empty() && name.size() <= 3 && std::all_of(name.begin(), name.end(), isAsciiDigit);
}

}  // namespace vevu::CaptureParser
