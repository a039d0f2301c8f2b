/*
 * Answers questions about a paragraph by walking its attribute runs instead of its characters.
 * Both walks treat marker runs as leading only until the first run without vevuMarker, and the
 * content starts where they end. surveyParagraph() visits the whole paragraph and its terminator,
 * while tableBreak() stops at the first table run.
 */
#include "richtext/editor/ParagraphSurvey.hpp"

#include "richtext/editor/TextScan.hpp"

namespace vevu::editing {
namespace {

bool carriesMark(const Attributes& attributes) {
    for (const AttributeKey key : markKeys()) {
        if (attributes.has(key)) return true;
    }
    return false;
}

}  // namespace

ParagraphSurvey surveyParagraph(const AttributedText& text, TextRange paragraph, std::size_t terminatorLength,
                                std::string_view encodedBlock) {
    ParagraphSurvey survey;
    survey.contentStart = paragraph.location;
    bool inMarkerRun = true;
    const TextRange whole{paragraph.location, paragraph.length + terminatorLength};
    forEachRun(text, whole, [&](TextRange run, const Attributes& attributes) {
        const std::string* block = attributes.string(AttributeKey::vevuBlock);
        // A run without any vevuBlock counts as out of place too. This check and the mark check
        // come before the early return because they cover the terminator as well.
        if (!block || *block != encodedBlock) survey.blockInPlace = false;
        const bool mark = carriesMark(attributes);
        survey.anyMark = survey.anyMark || mark;

        // Only the paragraph's own characters count below, not its terminator.
        if (run.location >= paragraph.end()) return true;
        // A run may reach into the terminator, so its end is cut to keep contentStart within the
        // paragraph.
        const std::size_t runEnd = std::min(run.end(), paragraph.end());
        const bool marker = attributes.has(AttributeKey::vevuMarker);
        if (inMarkerRun && marker) {
            survey.contentStart = runEnd;
            survey.styledMarker = survey.styledMarker || mark || attributes.has(AttributeKey::link);
            return true;
        }
        inMarkerRun = false;
        survey.markerInContent = survey.markerInContent || marker;
        return true;
    });
    return survey;
}

std::optional<std::size_t> tableBreak(const AttributedText& text, TextRange paragraph) {
    std::size_t contentStart = paragraph.location;
    std::optional<std::size_t> table;
    bool inMarkerRun = true;
    forEachRun(text, paragraph, [&](TextRange run, const Attributes& attributes) {
        if (inMarkerRun && attributes.has(AttributeKey::vevuMarker)) {
            contentStart = run.end();
            return true;
        }
        inMarkerRun = false;
        if (attributes.has(AttributeKey::vevuTable)) table = run.location;
        return !table;
    });
    if (!table || paragraph.end() - contentStart <= 1) return std::nullopt;
    // With content from 12 to 16, a table character at 14 breaks at 14. One at 12 breaks at 13,
    // since a break at the content start would split nothing off.
    return *table != contentStart ? *table : *table + 1;
}

}  // namespace vevu::editing
