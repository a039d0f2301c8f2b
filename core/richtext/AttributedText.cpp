/*
 * Keeps styled text as two parallel structures, characters in text_ and attribute runs in runs_,
 * whose total lengths must stay equal. Reads clamp the position or range, find the run there and
 * walk its neighbours. Attribute edits split runs at the range's edges, change the sets between
 * and merge equal neighbours again. Character edits meet in replaceClamped, which first tries to
 * resize a single run and otherwise rebuilds the runs around the edit.
 */
#include "richtext/AttributedText.hpp"

#include <algorithm>
#include <memory>
#include <utility>

namespace vevu {
namespace {

// One empty set lives as long as the program, so attributes() can return a reference to it for a
// position past the end.
const SharedAttributes& noAttributes() {
    static const SharedAttributes none = std::make_shared<const Attributes>();
    return none;
}

SharedAttributes share(const Attributes& attributes) {
    return attributes.empty() ? noAttributes() : std::make_shared<const Attributes>(attributes);
}

// The pointer test is a shortcut; equal sets can also have been allocated separately, so the
// contents decide when the pointers differ.
bool sameAttributes(const SharedAttributes& a, const SharedAttributes& b) { return a == b || *a == *b; }

// The overlap of two ranges; when they do not overlap, the empty range at the
// later start.
TextRange intersection(TextRange a, TextRange b) {
    const std::size_t start = std::max(a.location, b.location);
    const std::size_t end = std::min(a.end(), b.end());
    // {0, 5} and {3, 4} give {3, 2}. For {0, 2} and {5, 3} the end 2 lies before the start 5, and
    // an unchecked unsigned subtraction would wrap.
    return {start, end > start ? end - start : 0};
}

}  // namespace

AttributedText::AttributedText(std::u16string text, const Attributes& attributes) : text_(std::move(text)) {
    // Empty text gets no run, so its attributes are dropped. The size comes from text_ because the
    // parameter has been moved from.
    if (!text_.empty()) runs_.replace(0, 0, {{text_.size(), share(attributes)}});
}

std::u16string_view AttributedText::characters(TextRange range) const {
    const TextRange r = range.clamped(length());
    return text_.view(r.location, r.length);
}

std::u16string AttributedText::copyCharacters(TextRange range) const {
    const TextRange r = range.clamped(length());
    return text_.copy(r.location, r.length);
}

bool AttributedText::hasCharacters(TextRange range, std::u16string_view characters) const {
    const TextRange r = range.clamped(length());
    return text_.equals(r.location, r.length, characters);
}

// ---- Reading -----------------------------------------------------------------

const Attributes& AttributedText::attributes(std::size_t index) const {
    if (index >= length()) return *noAttributes();
    return *runs_.attributes(runs_.find(index));
}

AttributeRun AttributedText::attributesAt(std::size_t index) const {
    if (index >= length()) return {{length(), 0}, noAttributes()};
    const std::size_t run = runs_.find(index);
    return {{runs_.start(run), runs_.length(run)}, runs_.attributes(run)};
}

AttributeRun AttributedText::attributesAt(std::size_t index, TextRange limit) const {
    AttributeRun found = attributesAt(index);
    const TextRange bound = limit.clamped(length());
    // For an index outside the limit the range is empty, but the attributes found at the index are
    // still returned.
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

    // Only this key's value is compared, so runs that differ in other keys are joined. With bold
    // on 0-3 and 3-7, the second also italic, and plain text on 7-9, asking for bold at 4 within
    // {1, 8} walks back to the first run, stops before the third, and cuts the span {0, 7} to {1,
    // 6}.
    const std::size_t at = runs_.find(index);
    const std::optional<AttributeValue>& value = runs_.attributes(at)->get(key);
    std::size_t first = at;
    // A run that starts at or before the bound ends the walk, since anything earlier would be cut
    // off anyway.
    while (first > 0 && runs_.start(first) > bound.location && runs_.attributes(first - 1)->get(key) == value) {
        --first;
    }
    std::size_t last = at;
    while (last + 1 < runs_.size() && runs_.start(last + 1) < bound.end() &&
           runs_.attributes(last + 1)->get(key) == value) {
        ++last;
    }
    const TextRange span{runs_.start(first), runs_.end(last) - runs_.start(first)};
    return {intersection(span, bound), value};
}

std::vector<AttributeRun> AttributedText::runs(TextRange range) const {
    const TextRange r = range.clamped(length());
    std::vector<AttributeRun> found;
    if (r.empty()) return found;
    for (std::size_t i = runs_.find(r.location); i < runs_.size() && runs_.start(i) < r.end(); ++i) {
        found.push_back({intersection({runs_.start(i), runs_.length(i)}, r), runs_.attributes(i)});
    }
    return found;
}

std::vector<AttributeValueRun> AttributedText::runs(AttributeKey key, TextRange range) const {
    std::vector<AttributeValueRun> found;
    for (const AttributeRun& run : runs(range)) {
        const std::optional<AttributeValue>& value = run.attributes->get(key);
        // Neighbouring runs can differ in other keys yet agree on this one, or both lack it. They
        // touch, so adding the length is enough to join them.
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
    part.text_ = GapBuffer(text_.copy(r.location, r.length));
    // Cutting the outer runs does not make neighbours equal, so the pieces need no merging.
    part.runs_.replace(0, 0, pieces(r));
    return part;
}

std::vector<RunList::Piece> AttributedText::pieces(TextRange range) const {
    std::vector<RunList::Piece> found;
    const TextRange r = range.clamped(length());
    if (r.empty()) return found;
    for (std::size_t i = runs_.find(r.location); i < runs_.size() && runs_.start(i) < r.end(); ++i) {
        found.push_back({intersection({runs_.start(i), runs_.length(i)}, r).length, runs_.attributes(i)});
    }
    return found;
}

bool operator==(const AttributedText& a, const AttributedText& b) {
    // Comparing run by run works only because runs are coalesced: equal text split differently
    // would otherwise count as different.
    if (a.text_ != b.text_ || a.runs_.size() != b.runs_.size()) return false;
    for (std::size_t i = 0; i < a.runs_.size(); ++i) {
        if (a.runs_.length(i) != b.runs_.length(i) || !sameAttributes(a.runs_.attributes(i), b.runs_.attributes(i))) {
            return false;
        }
    }
    return true;
}

// ---- Changing attributes -------------------------------------------------------

template <typename Change>
void AttributedText::changeAttributes(TextRange range, Change change) {
    const TextRange r = range.clamped(length());
    if (r.empty()) return;
    // The start is split first, so that the second index already counts the run this split may
    // add. For one run of 10 and the range 3-6, the runs become 3, 3 and 4 long, with first 1 and
    // last 2.
    const std::size_t first = runs_.splitAt(r.location);
    const std::size_t last = runs_.splitAt(r.end());
    for (std::size_t i = first; i < last; ++i) {
        // Sets are shared between runs and with other texts, so the change is made on a copy and
        // swapped in only if it differs.
        Attributes changed = *runs_.attributes(i);
        change(changed);
        if (!(changed == *runs_.attributes(i))) runs_.setAttributes(i, share(changed));
    }
    // Starts one run early because the first changed run may now equal the one before it; at 0
    // there is none, and subtracting would wrap.
    runs_.coalesce(first == 0 ? 0 : first - 1, last);
}

void AttributedText::setAttributes(const Attributes& attributes, TextRange range) {
    changeAttributes(range, [&](Attributes& set) { set = attributes; });
}

void AttributedText::addAttributes(const Attributes& attributes, TextRange range) {
    changeAttributes(range, [&](Attributes& set) { set.merge(attributes); });
}

void AttributedText::addAttribute(AttributeKey key, AttributeValue value, TextRange range) {
    // The value is copied, not moved, because this runs once for each run in the range.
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
        inherited = runs_.attributes(runs_.find(r.location));
    } else if (r.location > 0) {
        inherited = runs_.attributes(runs_.find(r.location - 1));
    } else if (!empty()) {
        inherited = runs_.attributes(0);
    }
    std::vector<RunList::Piece> inserted;
    if (!text.empty()) inserted.push_back({text.size(), std::move(inherited)});
    replaceClamped(r, text, inserted);
}

void AttributedText::replace(TextRange range, std::u16string_view text, const Attributes& attributes) {
    std::vector<RunList::Piece> inserted;
    if (!text.empty()) inserted.push_back({text.size(), share(attributes)});
    replaceClamped(range.clamped(length()), text, inserted);
}

void AttributedText::replace(TextRange range, const AttributedText& text) {
    if (&text == this) {
        // The copy keeps the source fixed while this text changes, and having another address it
        // ends the recursion.
        const AttributedText copy = text;
        replace(range, copy);
        return;
    }
    replaceClamped(range.clamped(length()), text.characters({0, text.length()}), text.pieces({0, text.length()}));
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

// A keystroke's edit: characters typed into a run with its own attributes,
// or deleted from inside a run that keeps some. Only that run's length
// changes; nothing is split, inserted or merged. False, changing nothing,
// for any other edit.
bool AttributedText::replaceWithinRun(TextRange range, std::u16string_view text,
                                      const std::vector<RunList::Piece>& inserted) {
    if (runs_.empty() || inserted.size() > 1) return false;
    // A position at the end of the text belongs to no run, so typing there is tried against the
    // last one.
    std::size_t at = range.location < length() ? runs_.find(range.location) : runs_.size() - 1;
    if (inserted.empty()) {
        // Deleting a whole run is refused here, since it would leave a run of length zero and
        // might bring two equal neighbours together.
        if (range.empty() || range.end() > runs_.end(at) || range.length >= runs_.length(at)) return false;
    } else {
        // Typed at the start of a run, the characters may continue the one
        // before it instead.
        if (range.empty() && at > 0 && runs_.start(at) == range.location &&
            sameAttributes(runs_.attributes(at - 1), inserted.front().attributes)) {
            // With bold on 0-4 and plain on 4-9, bold text typed at 4 finds the plain run first,
            // then steps back and lengthens the bold one.
            --at;
        }
        if (range.location < runs_.start(at) || range.end() > runs_.end(at) ||
            !sameAttributes(runs_.attributes(at), inserted.front().attributes)) {
            return false;
        }
    }
    text_.replace(range.location, range.length, text);
    // Replacing 2 units by 3 in a run of 5 leaves 6. The range lies inside the run, so the
    // subtraction cannot go below zero.
    runs_.resize(at, runs_.length(at) - range.length + text.size());
    return true;
}

// `range` is clamped; `inserted` are the runs of `text`, which covers them
// exactly.
void AttributedText::replaceClamped(TextRange range, std::u16string_view text,
                                    const std::vector<RunList::Piece>& inserted) {
    // A view into this text's own buffer could change while the buffer is edited, so the
    // characters are copied out first.
    if (text_.holds(text)) {
        const std::u16string copy(text);
        replaceClamped(range, copy, inserted);
        return;
    }
    if (replaceWithinRun(range, text, inserted)) return;
    const std::size_t first = runs_.splitAt(range.location);
    const std::size_t last = runs_.splitAt(range.end());
    runs_.replace(first, last, inserted);
    text_.replace(range.location, range.length, text);
    // Both seams need checking: the inserted runs may equal the run before them or the one after,
    // and after a deletion those two may equal each other.
    runs_.coalesce(first == 0 ? 0 : first - 1, first + inserted.size());
}

}  // namespace vevu
