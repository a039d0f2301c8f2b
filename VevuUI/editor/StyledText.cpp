#include "editor/StyledText.hpp"

#include <algorithm>

namespace vevu {

bool StyledParagraph::sameLook(const StyledParagraph& other) const {
    return range.length == other.range.length && metrics == other.metrics && runs == other.runs &&
           objects == other.objects;
}

std::vector<std::string> StyledText::tableSources() const {
    std::vector<std::string> sources;
    for (const StyledParagraph& paragraph : paragraphs) {
        for (const StyledObject& object : paragraph.objects) {
            if (object.kind == StyledObjectKind::table) sources.push_back(object.source);
        }
    }
    return sources;
}

namespace {

// The paragraphs of `paragraphs` that touch `edited`, ends included: a
// paragraph that ends where an insertion begins may have taken its line end.
ChangedParagraphs touchedBy(const std::vector<StyledParagraph>& paragraphs, TextRange edited) {
    const auto first = std::lower_bound(paragraphs.begin(), paragraphs.end(), edited.location,
                                        [](const StyledParagraph& p, std::size_t at) { return p.range.end() < at; });
    auto last = first;
    while (last != paragraphs.end() && last->range.location <= edited.end()) ++last;
    return {static_cast<std::size_t>(first - paragraphs.begin()), static_cast<std::size_t>(last - paragraphs.begin())};
}

}  // namespace

ChangedParagraphs changedParagraphs(const StyledText& previous, const StyledText& next,
                                    std::optional<TextRange> edited) {
    const std::vector<StyledParagraph>& before = previous.paragraphs;
    const std::vector<StyledParagraph>& after = next.paragraphs;
    const std::size_t common = std::min(before.size(), after.size());

    std::size_t prefix = 0;
    while (prefix < common && before[prefix].sameLook(after[prefix])) ++prefix;
    std::size_t suffix = 0;
    while (suffix < common - prefix && before[before.size() - 1 - suffix].sameLook(after[after.size() - 1 - suffix])) {
        ++suffix;
    }
    ChangedParagraphs changed{prefix, after.size() - suffix};

    if (edited) {
        const ChangedParagraphs touched = touchedBy(after, *edited);
        if (!touched.empty()) {
            changed = changed.empty() ? touched
                                      : ChangedParagraphs{std::min(changed.first, touched.first),
                                                          std::max(changed.end, touched.end)};
        }
    }
    return changed;
}

}  // namespace vevu
