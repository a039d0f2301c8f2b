#include "richtext/AttributedText.hpp"

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>

namespace vevu {
namespace {

const SharedAttributes& noAttributes() {
    static const SharedAttributes none = std::make_shared<const Attributes>();
    return none;
}

SharedAttributes share(const Attributes& attributes) {
    return attributes.empty() ? noAttributes() : std::make_shared<const Attributes>(attributes);
}

bool sameAttributes(const SharedAttributes& a, const SharedAttributes& b) { return a == b || *a == *b; }

// The overlap of two ranges; when they do not overlap, the empty range at the
// later start.
TextRange intersection(TextRange a, TextRange b) {
    const std::size_t start = std::max(a.location, b.location);
    const std::size_t end = std::min(a.end(), b.end());
    return {start, end > start ? end - start : 0};
}

bool aliases(std::u16string_view view, const std::u16string& text) {
    const std::less<const char16_t*> before;
    return !view.empty() && !before(view.data(), text.data()) && before(view.data(), text.data() + text.size());
}

}  // namespace

AttributedText::AttributedText(std::u16string text, const Attributes& attributes) : text_(std::move(text)) {
    if (!text_.empty()) runs_.push_back({0, text_.size(), share(attributes)});
}

std::u16string_view AttributedText::characters(TextRange range) const {
    const TextRange r = range.clamped(length());
    return std::u16string_view(text_).substr(r.location, r.length);
}

// ---- Reading -----------------------------------------------------------------

const Attributes& AttributedText::attributes(std::size_t index) const {
    if (index >= length()) return *noAttributes();
    return *runs_[runIndex(index)].attributes;
}

AttributeRun AttributedText::attributesAt(std::size_t index) const {
    if (index >= length()) return {{length(), 0}, noAttributes()};
    const Run& run = runs_[runIndex(index)];
    return {{run.start, run.length}, run.attributes};
}

AttributeRun AttributedText::attributesAt(std::size_t index, TextRange limit) const {
    AttributeRun found = attributesAt(index);
    const TextRange bound = limit.clamped(length());
    found.range = bound.contains(index) ? intersection(found.range, bound) : TextRange{std::min(index, length()), 0};
    return found;
}

const std::optional<AttributeValue>& AttributedText::attribute(AttributeKey key, std::size_t index) const {
    return attributes(index).get(key);
}

const std::string* AttributedText::stringAttribute(AttributeKey key, std::size_t index) const {
    return attributes(index).string(key);
}

AttributeValueRun AttributedText::attributeAt(AttributeKey key, std::size_t index,
                                              std::optional<TextRange> limit) const {
    if (index >= length()) return {{length(), 0}, std::nullopt};
    const TextRange bound = limit ? limit->clamped(length()) : TextRange{0, length()};
    if (!bound.contains(index)) return {{index, 0}, attribute(key, index)};

    const std::size_t at = runIndex(index);
    const std::optional<AttributeValue>& value = runs_[at].attributes->get(key);
    std::size_t first = at;
    while (first > 0 && runs_[first].start > bound.location && runs_[first - 1].attributes->get(key) == value) {
        --first;
    }
    std::size_t last = at;
    while (last + 1 < runs_.size() && runs_[last + 1].start < bound.end() &&
           runs_[last + 1].attributes->get(key) == value) {
        ++last;
    }
    const TextRange span{runs_[first].start, runs_[last].start + runs_[last].length - runs_[first].start};
    return {intersection(span, bound), value};
}

std::vector<AttributeRun> AttributedText::runs(TextRange range) const {
    const TextRange r = range.clamped(length());
    std::vector<AttributeRun> found;
    if (r.empty()) return found;
    for (std::size_t i = runIndex(r.location); i < runs_.size() && runs_[i].start < r.end(); ++i) {
        found.push_back({intersection({runs_[i].start, runs_[i].length}, r), runs_[i].attributes});
    }
    return found;
}

std::vector<AttributeValueRun> AttributedText::runs(AttributeKey key, TextRange range) const {
    std::vector<AttributeValueRun> found;
    for (const AttributeRun& run : runs(range)) {
        const std::optional<AttributeValue>& value = run.attributes->get(key);
        if (!found.empty() && found.back().value == value) {
            found.back().range.length += run.range.length;
        } else {
            found.push_back({run.range, value});
        }
    }
    return found;
}

AttributedText AttributedText::substring(TextRange range) const {
    const TextRange r = range.clamped(length());
    AttributedText part;
    part.text_ = text_.substr(r.location, r.length);
    for (const AttributeRun& run : runs(r)) {
        part.runs_.push_back({run.range.location - r.location, run.range.length, run.attributes});
    }
    return part;
}

bool operator==(const AttributedText& a, const AttributedText& b) {
    if (a.text_ != b.text_ || a.runs_.size() != b.runs_.size()) return false;
    return std::equal(a.runs_.begin(), a.runs_.end(), b.runs_.begin(), [](const auto& x, const auto& y) {
        return x.start == y.start && x.length == y.length && sameAttributes(x.attributes, y.attributes);
    });
}

// ---- Changing attributes -------------------------------------------------------

template <typename Change>
void AttributedText::changeAttributes(TextRange range, Change change) {
    const TextRange r = range.clamped(length());
    if (r.empty()) return;
    const std::size_t first = splitAt(r.location);
    const std::size_t last = splitAt(r.end());
    for (std::size_t i = first; i < last; ++i) {
        Attributes changed = *runs_[i].attributes;
        change(changed);
        if (!(changed == *runs_[i].attributes)) runs_[i].attributes = share(changed);
    }
    coalesce(first == 0 ? 0 : first - 1, last);
}

void AttributedText::setAttributes(const Attributes& attributes, TextRange range) {
    changeAttributes(range, [&](Attributes& set) { set = attributes; });
}

void AttributedText::addAttributes(const Attributes& attributes, TextRange range) {
    changeAttributes(range, [&](Attributes& set) { set.merge(attributes); });
}

void AttributedText::addAttribute(AttributeKey key, AttributeValue value, TextRange range) {
    changeAttributes(range, [&](Attributes& set) { set.set(key, value); });
}

void AttributedText::removeAttribute(AttributeKey key, TextRange range) {
    changeAttributes(range, [&](Attributes& set) { set.remove(key); });
}

// ---- Changing characters --------------------------------------------------------

void AttributedText::replace(TextRange range, std::u16string_view text) {
    const TextRange r = range.clamped(length());
    SharedAttributes inherited = noAttributes();
    if (!r.empty()) {
        inherited = runs_[runIndex(r.location)].attributes;
    } else if (r.location > 0) {
        inherited = runs_[runIndex(r.location - 1)].attributes;
    } else if (!empty()) {
        inherited = runs_.front().attributes;
    }
    std::vector<Run> inserted;
    if (!text.empty()) inserted.push_back({0, text.size(), std::move(inherited)});
    replaceClamped(r, text, inserted);
}

void AttributedText::replace(TextRange range, std::u16string_view text, const Attributes& attributes) {
    std::vector<Run> inserted;
    if (!text.empty()) inserted.push_back({0, text.size(), share(attributes)});
    replaceClamped(range.clamped(length()), text, inserted);
}

void AttributedText::replace(TextRange range, const AttributedText& text) {
    if (&text == this) {
        const AttributedText copy = text;
        replace(range, copy);
        return;
    }
    replaceClamped(range.clamped(length()), text.text_, text.runs_);
}

void AttributedText::insert(std::size_t position, const AttributedText& text) { replace(TextRange{position, 0}, text); }

void AttributedText::insert(std::size_t position, std::u16string_view text, const Attributes& attributes) {
    replace(TextRange{position, 0}, text, attributes);
}

void AttributedText::append(const AttributedText& text) { insert(length(), text); }

void AttributedText::append(std::u16string_view text, const Attributes& attributes) {
    insert(length(), text, attributes);
}

void AttributedText::erase(TextRange range) { replace(range, std::u16string_view{}, Attributes{}); }

// ---- Run bookkeeping ---------------------------------------------------------------

// The run holding `position`, which lies before the end.
std::size_t AttributedText::runIndex(std::size_t position) const {
    const auto after = std::upper_bound(runs_.begin(), runs_.end(), position,
                                        [](std::size_t p, const Run& run) { return p < run.start; });
    return static_cast<std::size_t>(after - runs_.begin()) - 1;
}

// Makes a run begin at `position` and returns its index (the number of runs
// when `position` is the end).
std::size_t AttributedText::splitAt(std::size_t position) {
    if (position >= length()) return runs_.size();
    const std::size_t i = runIndex(position);
    Run& run = runs_[i];
    if (run.start == position) return i;
    Run tail{position, run.start + run.length - position, run.attributes};
    run.length = position - run.start;
    runs_.insert(runs_.begin() + static_cast<std::ptrdiff_t>(i) + 1, std::move(tail));
    return i + 1;
}

void AttributedText::renumberFrom(std::size_t index) {
    for (std::size_t i = index; i < runs_.size(); ++i) {
        runs_[i].start = i == 0 ? 0 : runs_[i - 1].start + runs_[i - 1].length;
    }
}

// Merges equal neighbours among the runs first...last (inclusive, cut to the
// runs there are); merging moves no position.
void AttributedText::coalesce(std::size_t first, std::size_t last) {
    if (runs_.empty()) return;
    last = std::min(last, runs_.size() - 1);
    if (first >= last) return;
    std::size_t kept = first;
    for (std::size_t read = first + 1; read <= last; ++read) {
        if (sameAttributes(runs_[kept].attributes, runs_[read].attributes)) {
            runs_[kept].length += runs_[read].length;
        } else if (++kept != read) {
            runs_[kept] = std::move(runs_[read]);
        }
    }
    runs_.erase(runs_.begin() + static_cast<std::ptrdiff_t>(kept) + 1,
                runs_.begin() + static_cast<std::ptrdiff_t>(last) + 1);
}

// A keystroke's edit: characters typed into a run with its own attributes,
// or deleted from inside a run that keeps some. Only that run's length
// changes and the runs after it move; nothing is split, inserted or merged.
// False, changing nothing, for any other edit.
bool AttributedText::replaceWithinRun(TextRange range, std::u16string_view text, const std::vector<Run>& inserted) {
    if (runs_.empty() || inserted.size() > 1) return false;
    std::size_t at = range.location < length() ? runIndex(range.location) : runs_.size() - 1;
    if (inserted.empty()) {
        const Run& run = runs_[at];
        if (range.empty() || range.end() > run.start + run.length || range.length >= run.length) return false;
    } else {
        // Typed at the start of a run, the characters may continue the one
        // before it instead.
        if (range.empty() && at > 0 && runs_[at].start == range.location &&
            sameAttributes(runs_[at - 1].attributes, inserted.front().attributes)) {
            --at;
        }
        const Run& run = runs_[at];
        if (range.location < run.start || range.end() > run.start + run.length ||
            !sameAttributes(run.attributes, inserted.front().attributes)) {
            return false;
        }
    }
    text_.replace(range.location, range.length, text);
    runs_[at].length = runs_[at].length - range.length + text.size();
    for (std::size_t i = at + 1; i < runs_.size(); ++i) runs_[i].start = runs_[i].start - range.length + text.size();
    return true;
}

// `range` is clamped; `inserted` are the runs of `text`, which covers them
// exactly, with starts counted from 0.
void AttributedText::replaceClamped(TextRange range, std::u16string_view text, const std::vector<Run>& inserted) {
    if (aliases(text, text_)) {
        const std::u16string copy(text);
        replaceClamped(range, copy, inserted);
        return;
    }
    if (replaceWithinRun(range, text, inserted)) return;
    const std::size_t first = splitAt(range.location);
    const std::size_t last = splitAt(range.end());
    const auto at = runs_.begin() + static_cast<std::ptrdiff_t>(first);
    runs_.erase(at, runs_.begin() + static_cast<std::ptrdiff_t>(last));
    runs_.insert(runs_.begin() + static_cast<std::ptrdiff_t>(first), inserted.begin(), inserted.end());
    text_.replace(range.location, range.length, text);
    renumberFrom(first);
    coalesce(first == 0 ? 0 : first - 1, first + inserted.size());
}

}  // namespace vevu
