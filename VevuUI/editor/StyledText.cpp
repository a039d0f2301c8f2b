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

namespace {

// The first of the indexes [0, count) for which `after` holds, when it holds
// for every index past one where it holds.
template <class After>
[[nodiscard]] std::size_t firstWhere(std::size_t count, const After& after) {
    std::size_t low = 0;
    std::size_t high = count;
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        if (after(middle)) {
            high = middle;
        } else {
            low = middle + 1;
        }
    }
    return low;
}

}  // namespace

bool StyledText::isFirstFrom(std::size_t index, std::size_t position) const {
    if (index > paragraphs.size()) return false;
    return (index == 0 || range(index - 1).location < position) &&
           (index == paragraphs.size() || range(index).location >= position);
}

std::size_t StyledText::firstFrom(std::size_t position) const {
    // Typing splices where it spliced last, so the bounds of the last splice
    // mostly answer, and the search does not read paragraphs all over a long
    // note's pass.
    for (const std::size_t guess : {lastSpliced_.first, lastSpliced_.end}) {
        if (isFirstFrom(guess, position)) return guess;
    }
    return firstWhere(paragraphs.size(), [&](std::size_t index) { return range(index).location >= position; });
}

ChangedParagraphs StyledText::startingIn(TextRange range) const {
    const std::size_t first = firstFrom(range.location);
    return {first, std::max(first, firstFrom(range.end()))};
}

TextRange StyledText::range(std::size_t index) const {
    TextRange range = paragraphs[index].range;
    // The true place is never before the text's start, so adding first
    // cannot wrap.
    if (owes(index)) range.location = range.location + grown_ - shrunk_;
    return range;
}

void StyledText::settleBefore(std::size_t end) {
    const std::size_t last = std::min(end, paragraphs.size());
    if (!grown_ && !shrunk_) return;
    for (std::size_t i = unmovedFrom_; i < last; ++i) paragraphs[i].range = range(i);
    unmovedFrom_ = std::max(unmovedFrom_, last);
    if (unmovedFrom_ >= paragraphs.size()) grown_ = shrunk_ = 0;
}

void StyledText::owe(std::size_t removed, std::size_t added) {
    const std::size_t up = grown_ + added;
    const std::size_t down = shrunk_ + removed;
    grown_ = up > down ? up - down : 0;
    shrunk_ = down > up ? down - up : 0;
}

ChangedParagraphs StyledText::splice(TextRange replaced, TextRange span, StyledText part) {
    const auto [first, last] = startingIn(replaced);
    // The paragraphs before the stretch take what they owe now; when they
    // owe nothing and the ones behind it do, all settle: a splice before the
    // last one costs what follows it once, typing at the same place again
    // costs nothing more.
    if ((grown_ || shrunk_) && unmovedFrom_ > last) {
        settle();
    } else {
        settleBefore(first);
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
    // Every paragraph behind the part owes the same: what it owed before (it
    // stood in or behind the stretch) and this change of length.
    unmovedFrom_ = first + added.size();
    owe(replaced.length, span.length);
    if (unmovedFrom_ >= paragraphs.size()) grown_ = shrunk_ = 0;
    lastSpliced_ = {first, unmovedFrom_};
    return lastSpliced_;
}

namespace {

// The paragraphs of `pass` that touch `edited`, ends included: a paragraph
// that ends where an insertion begins may have taken its line end.
ChangedParagraphs touchedBy(const StyledText& pass, TextRange edited) {
    const std::size_t count = pass.paragraphs.size();
    const std::size_t first =
        firstWhere(count, [&](std::size_t index) { return pass.range(index).end() >= edited.location; });
    std::size_t last = first;
    while (last != count && pass.range(last).location <= edited.end()) ++last;
    return {first, last};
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
        const ChangedParagraphs touched = touchedBy(next, *edited);
        if (!touched.empty()) {
            changed = changed.empty() ? touched
                                      : ChangedParagraphs{std::min(changed.first, touched.first),
                                                          std::max(changed.end, touched.end)};
        }
    }
    return changed;
}

}  // namespace vevu
