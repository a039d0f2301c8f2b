/*
 * Flags the later lines of a text that open with a trigger of their own, then edits the text by
 * those flags. The flags are indexed by line, so stripMarkerTriggers and dropMarkerLines split the
 * text the same way and need one whose lines still stand where findMarkerLines saw them. Stripping
 * keeps the number of lines, so the same flags still fit its result; after a drop they no longer
 * do.
 */
#include "parsing/MarkerLines.hpp"

#include <algorithm>

#include "parsing/CaptureTriggers.hpp"
#include "parsing/CharacterBoundaries.hpp"
#include "parsing/TextLines.hpp"
#include "platform/text/Trim.hpp"

namespace vevu::parsing::detail {

namespace {

// A line beyond the end of the flags counts as unflagged, so a short vector is never read out of
// bounds.
bool flagged(const std::vector<bool>& markerLines, std::size_t index) {
    return index < markerLines.size() && markerLines[index];
}

std::u16string withoutRange(std::u16string_view line, const text::Utf16Range& range) {
    std::u16string out(line.substr(0, range.location));
    out.append(line.substr(range.end()));
    return out;
}

bool isBlankLine(std::u16string_view line) {
    return std::all_of(line.begin(), line.end(), [](char16_t unit) {
        // Spaces and tabs are all in the BMP, so a code unit test suffices.
        return text::isSpaceOrTab(unit);
    });
}

}  // namespace

std::vector<bool> findMarkerLines(std::u16string_view text, bool awaits, bool laterAwaits) {
    const std::vector<std::u16string_view> lines = splitLines(text);
    const std::vector<bool> outside = linesOutsideFences(lines);
    std::vector<bool> markers(lines.size(), false);
    // Line 0 never counts, so the walk starts at line 1.
    for (std::size_t i = 1; i < lines.size(); ++i) {
        if (!outside[i]) continue;
        if (firstCharacterMatch(todoTriggerPattern(), lines[i])) {
            markers[i] = true;
        } else if (awaits && laterAwaits && firstCharacterMatch(awaitTriggerPattern(), lines[i])) {
            markers[i] = true;
        }
    }
    return markers;
}

std::u16string stripMarkerTriggers(std::u16string_view text, const std::vector<bool>& markerLines, bool awaits) {
    // This also holds for an empty vector: with nothing flagged the text comes back unchanged,
    // without a split.
    if (std::none_of(markerLines.begin(), markerLines.end(), [](bool b) { return b; })) {
        return std::u16string(text);
    }
    const std::vector<std::u16string_view> lines = splitLines(text);
    std::vector<std::u16string> out;
    out.reserve(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!flagged(markerLines, i)) {
            out.emplace_back(lines[i]);
            continue;
        }
        std::optional<text::RegexMatch> trigger = firstCharacterMatch(todoTriggerPattern(), lines[i]);
        if (!trigger && awaits) trigger = firstCharacterMatch(awaitTriggerPattern(), lines[i]);
        out.push_back(trigger ? withoutRange(lines[i], trigger->range()) : std::u16string(lines[i]));
    }
    return joinLines(out);
}

std::u16string dropMarkerLines(std::u16string_view text, const std::vector<bool>& markerLines) {
    if (std::none_of(markerLines.begin(), markerLines.end(), [](bool b) { return b; })) {
        return std::u16string(text);
    }
    const std::vector<std::u16string_view> lines = splitLines(text);
    std::vector<std::u16string_view> kept;
    bool previousKept = true;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::u16string_view line = lines[i];
        if (flagged(markerLines, i)) {
            previousKept = false;
        } else if (previousKept || !isBlankLine(line)) {
            kept.push_back(line);
            // Reached only by a blank line after a dropped one. In "a", flagged, "", "b" the blank
            // stays, as "a" is the last kept line; in "a", "", flagged, "", "b" the second blank
            // goes. A dropped blank leaves `previousKept` false, so the rest of its run goes too.
            previousKept = true;
        } else if (!kept.empty() && !isBlankLine(kept.back())) {
            kept.push_back(line);
            previousKept = true;
        }
    }
    return joinLines(kept);
}

}  // namespace vevu::parsing::detail
