// The texts of a thought card, and the scope value.
#include <array>

#include "model/TextEquality.hpp"
#include "planning/StreamFeed.hpp"
#include "platform/text/Graphemes.hpp"
#include "platform/text/Trim.hpp"

namespace vevu {
namespace {

struct ChipWords {
    AttachmentKind kind;
    const char* one;
    const char* many;  // after the count
    const char* symbol;
};

constexpr std::array<ChipWords, 3> kChips{{
    {AttachmentKind::image, "Photo", " photos", "photo"},
    {AttachmentKind::audio, "Voice memo", " voice memos", "waveform"},
    {AttachmentKind::file, "File", " files", "doc"},
}};

}  // namespace

bool operator==(const StreamScope& a, const StreamScope& b) { return a.kind == b.kind && textEqual(a.id, b.id); }

std::vector<FileSummary> FileSummary::of(const std::vector<AttachmentKind>& kinds) {
    std::vector<FileSummary> chips;
    for (const ChipWords& words : kChips) {
        std::size_t count = 0;
        for (const AttachmentKind kind : kinds) count += kind == words.kind ? 1 : 0;
        if (count == 0) continue;
        chips.push_back(
            FileSummary{words.kind, count == 1 ? words.one : std::to_string(count) + words.many, words.symbol});
    }
    return chips;
}

namespace StreamFeed {

std::string preview(const Note& note) {
    std::string text = text::trimSpacesAndLineEnds(note.plainText);
    if (text.empty() || textEqual(text, note.title)) return "";
    // The title is compared character by character, as the card shows it:
    // a text that goes on with an accent on the title's last letter does not
    // begin with the title.
    const std::size_t titleLength = text::graphemeCount(note.title);
    const std::string start = text::graphemePrefix(text, titleLength);
    if (!textEqual(start, note.title)) return text;
    std::string rest = text::trimSpacesAndLineEnds(std::string_view(text).substr(start.size()));
    return rest.empty() ? text : rest;
}

}  // namespace StreamFeed
}  // namespace vevu

std::size_t std::hash<vevu::StreamScope>::operator()(const vevu::StreamScope& scope) const {
    const std::size_t kind = static_cast<std::size_t>(scope.kind);
    return std::hash<std::string>{}(vevu::canonicalText(scope.id)) * 31 + kind;
}
