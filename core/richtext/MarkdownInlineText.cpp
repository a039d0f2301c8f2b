#include "richtext/MarkdownInlineText.hpp"

#include <algorithm>
#include <utility>

#include "platform/text/Trim.hpp"
#include "platform/text/Utf.hpp"

namespace vevu::RichMarkdown {

namespace {

bool isSpecial(char32_t c) { return c == U'[' || c == U'\\' || c == U'`' || c == U'~' || c == U'*'; }

// What "\s" matches; ASCII answered without a property look-up.
bool isWhiteSpace(char32_t c) {
    if (c < 0x80) return c == U' ' || (c >= U'\t' && c <= U'\r');
    return text::isUnicodeWhiteSpace(c);
}

}  // namespace

InlineText::Lists& InlineText::keptLists() {
    thread_local Lists kept;
    return kept;
}

// A text prepared while another is still alive finds no lists kept and
// makes its own.
InlineText::Lists InlineText::takeKeptLists() { return std::exchange(keptLists(), Lists{}); }

InlineText::InlineText(std::u16string_view utf16) : lists_(takeKeptLists()) {
    utf16_.assign(utf16);
    scalars_.clear();
    offsets_.clear();
    scalars_.reserve(utf16.size());
    offsets_.reserve(utf16.size() + 1);
    std::size_t unit = 0;
    while (unit < utf16_.size()) {
        // A unit outside the surrogates is its own scalar.
        const char16_t single = utf16_[unit];
        if (single < 0xD800 || single > 0xDFFF) {
            scalars_.push_back(single);
            offsets_.push_back(unit++);
            continue;
        }
        const text::DecodedScalar decoded = text::scalarAt(utf16_, unit);
        scalars_.push_back(decoded.scalar);
        offsets_.push_back(unit);
        unit += decoded.units;
    }
    offsets_.push_back(unit);
    buildTables();
}

InlineText::InlineText(std::u32string_view scalars) : InlineText(text::toUtf16(text::toUtf8(scalars))) {}

InlineText::~InlineText() {
    if (utf16_.capacity() <= kKeptRoom && lists_.nextRoom <= kKeptRoom + 1) keptLists() = std::move(lists_);
}

void InlineText::buildTables() {
    const std::size_t n = scalars_.size();
    // Every entry is written below, the end's first: none is filled twice.
    if (lists_.nextRoom < n + 1) {
        next_.reset(new Next[n + 1]);
        lists_.nextRoom = n + 1;
    }
    next_[n] = Next{npos, npos, npos, npos, npos, npos};
    for (std::size_t k = n; k-- > 0;) {
        Next next = next_[k + 1];
        const char32_t c = scalars_[k];
        if (isSpecial(c)) next.special = k;
        if (c == U'*' && k + 1 < n && scalars_[k + 1] == U'*') next.doubleStar = k;
        if (c == U'`') next.backtick = k;
        if (c == U'*' && k >= 1 && scalars_[k - 1] != U' ' && (k + 1 == n || scalars_[k + 1] != U'*')) {
            next.italicCloser = k;
        }
        if (c == U']') next.closeBracket = k;
        if (c == U')' || isWhiteSpace(c)) next.linkStop = k;
        next_[k] = next;
    }
}

std::string InlineText::utf8(std::size_t begin, std::size_t end) const {
    end = std::min(end, scalars_.size());
    begin = std::min(begin, end);
    return text::toUtf8(std::u16string_view(utf16_).substr(offsets_[begin], offsets_[end] - offsets_[begin]));
}

std::size_t InlineText::findDoubleStar(std::size_t from, std::size_t end) const {
    if (from >= end) return npos;
    const std::size_t q = next_[from].doubleStar;
    return q != npos && q + 1 < end ? q : npos;
}

std::size_t InlineText::findBacktick(std::size_t from, std::size_t end) const {
    if (from >= end) return npos;
    const std::size_t q = next_[from].backtick;
    return q < end ? q : npos;
}

std::size_t InlineText::findSpecial(std::size_t from, std::size_t end) const {
    if (from >= end) return end;
    return std::min(next_[from].special, end);
}

std::size_t InlineText::findItalicCloser(std::size_t from, std::size_t end) const {
    if (from == 0 || from >= end) return npos;
    // Before the last position of the range the whole text's answer holds;
    // at the last one, nothing follows the "*" within the range.
    const std::size_t k = next_[from].italicCloser;
    if (k != npos && k + 1 < end) return k;
    const std::size_t last = end - 1;
    if (scalars_[last] == U'*' && scalars_[last - 1] != U' ') return last;
    return npos;
}

bool InlineText::hasSchemeAt(std::size_t at, std::size_t end, std::size_t& after) const {
    static constexpr std::u32string_view http = U"http://";
    static constexpr std::u32string_view https = U"https://";
    const std::u32string_view rest = std::u32string_view(scalars_).substr(at, end - at);
    if (rest.starts_with(https)) {
        after = at + https.size();
        return true;
    }
    if (rest.starts_with(http)) {
        after = at + http.size();
        return true;
    }
    return false;
}

std::optional<InlineText::Link> InlineText::linkAt(std::size_t at, std::size_t end) const {
    end = std::min(end, scalars_.size());
    if (at + 1 >= end || scalars_[at] != U'[') return std::nullopt;
    // Cheap necessary conditions first, so that a text full of "[" costs one
    // look-up per bracket rather than a pattern run to the end of the text.
    const std::size_t close = next_[at + 1].closeBracket;
    if (close == npos || close + 1 >= end || close == at + 1 || scalars_[close + 1] != U'(') return std::nullopt;
    std::size_t address = 0;
    if (!hasSchemeAt(close + 2, end, address) || address >= end) return std::nullopt;
    const std::size_t stop = next_[address].linkStop;
    if (stop == npos || stop >= end || stop == address || scalars_[stop] != U')') return std::nullopt;

    // These conditions are the whole link pattern: the label runs to the
    // first "]", the address to the first ")" or white space.
    Link link;
    link.labelBegin = at + 1;
    link.labelEnd = close;
    link.end = stop + 1;
    link.href = utf8(close + 2, stop);
    return link;
}

}  // namespace vevu::RichMarkdown
