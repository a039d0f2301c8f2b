#include "parsing/InlineMarkers.hpp"

#include "parsing/CaptureParser.hpp"
#include "parsing/CodeSegments.hpp"
#include "parsing/MarkerSyntax.hpp"
#include "platform/text/Case.hpp"
#include "platform/text/Normalization.hpp"
#include "platform/text/StaticRegex.hpp"
#include "platform/text/Utf.hpp"

namespace vevu::parsing::detail {

namespace {

using Groups = std::vector<std::u16string>;

// In each marker pattern group 1 is the white space before the marker (or
// nothing at the start of the piece) and group 2 its value.
using namespace std::string_literals;
const text::StaticRegex repeatPattern(R"((^|\s)~()"s + std::string(syntax::repeatWords) + R"()\b)",
                                      text::RegexOption::caseInsensitive);
const text::StaticRegex tagPattern(R"((^|\s)#()"s + syntax::markerPath() + ")");
const text::StaticRegex personPattern(R"((^|\s)@()"s + std::string(syntax::markerName) + ")");
const text::StaticRegex brainPattern(R"((^|\s)/()"s + syntax::markerPath() + ")");
const text::StaticRegex dayPattern(R"((^|\s)!()"s + std::string(syntax::dayValue) + ")");
// Starting only where a run begins (and never giving the run back) reads each
// run once, where a plain `[ \t]+\n` would retry from every blank inside it.
const text::StaticRegex spacesBeforeLineFeed(R"((?<![ \t])[ \t]++\n)");
const text::StaticRegex spaceRuns(R"([ \t]{2,})");

std::optional<TodoRecurrence> recurrenceNamed(const std::u16string& lowered) {
    if (lowered == u"daily") return TodoRecurrence::daily;
    if (lowered == u"weekly") return TodoRecurrence::weekly;
    if (lowered == u"monthly") return TodoRecurrence::monthly;
    return std::nullopt;
}

// Appends the name unless one equal to it under lower-casing (and canonical
// equivalence, so composed and decomposed spellings agree) came before.
void remember(const std::u16string& name, std::vector<std::string>& names, std::unordered_set<std::string>& seen) {
    const std::string typed = text::toUtf8(name);
    if (seen.insert(text::nfc(text::lowercased(typed))).second) names.push_back(typed);
}

}  // namespace

std::u16string readInlineMarkers(std::u16string_view piece, const time::Calendar& calendar, InlineFindings& findings) {
    std::u16string out = replaceMatches(piece, repeatPattern, [&](const Groups& groups) {
        // The case-insensitive match may spell the word with letters whose
        // lower case is not ASCII; such a spelling names no repeat.
        if (const auto recurrence = recurrenceNamed(text::lowercased(std::u16string_view(groups[2])))) {
            findings.recurrence = *recurrence;
        }
        findings.repeats = true;
        return groups[1];
    });
    out = replaceMatches(out, tagPattern, [&](const Groups& groups) {
        const std::string path = text::toUtf8(groups[2]);
        if (!CaptureParser::isHashColor(path) && !CaptureParser::isHashNumber(path)) {
            remember(groups[2], findings.tagNames, findings.seenTags);
        }
        return groups[0];
    });
    out = replaceMatches(out, personPattern, [&](const Groups& groups) {
        remember(groups[2], findings.personNames, findings.seenPeople);
        return groups[0];
    });
    out = replaceMatches(out, brainPattern, [&](const Groups& groups) {
        findings.brainName = text::toUtf8(groups[2]);
        return groups[1];
    });
    out = replaceMatches(out, dayPattern, [&](const Groups& groups) {
        if (const auto day = CaptureParser::parseIsoDay(text::toUtf8(groups[2]), calendar)) findings.datedAt = day;
        return groups[1];
    });
    out = spacesBeforeLineFeed.replaceAll(out, u"\n");
    return spaceRuns.replaceAll(out, u" ");
}

}  // namespace vevu::parsing::detail
