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

bool StyledText::showsTables(ChangedParagraphs range) const {
    for (std::size_t i = range.first; i < range.end && i < paragraphs.size(); ++i) {
        for (const StyledObject& object : paragraphs[i].objects) {
            if (object.kind == StyledObjectKind::table) return true;
        }
    }
    return false;
}

ChangedParagraphs StyledText::startingIn(TextRange range) const {
    // The first paragraph that starts at or after `position`.
    const auto firstFrom = [this](std::size_t position) {
        return static_cast<std::size_t>(
            std::lower_bound(paragraphs.begin(), paragraphs.end(), position,
                             [](const StyledParagraph& p, std::size_t at) { return p.range.location < at; }) -
            paragraphs.begin());
    };
    const std::size_t first = firstFrom(range.location);
    return {first, std::max(first, firstFrom(range.end()))};
}

ChangedParagraphs StyledText::splice(TextRange replaced, TextRange span, StyledText part) {
    const auto [first, last] = startingIn(replaced);
    for (std::size_t i = last; i < paragraphs.size(); ++i) {
        paragraphs[i].range.location = paragraphs[i].range.location - replaced.length + span.length;
    }
    std::vector<StyledParagraph>& added = part.paragraphs;
    // Paragraphs replaced one for one are assigned, so that the vector only
    // moves its tail when the count of paragraphs changes.
    const std::size_t common = std::min(last - first, added.size());
    const auto at = [this](std::size_t index) { return paragraphs.begin() + static_cast<std::ptrdiff_t>(index); };
    std::move(added.begin(), added.begin() + static_cast<std::ptrdiff_t>(common), at(first));
    if (added.size() > common) {
        paragraphs.insert(at(first + common),
                          std::make_move_iterator(added.begin() + static_cast<std::ptrdiff_t>(common)),
                          std::make_move_iterator(added.end()));
    } else {
        paragraphs.erase(at(first + common), at(last));
    }
    return {first, first + added.size()};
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
