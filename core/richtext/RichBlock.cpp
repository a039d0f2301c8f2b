/*
 * Converts a block to its short text form and back. Encoding writes a letter for the kind, then a
 * number for a heading or a dotted path for a list block. Decoding tries the one-letter forms
 * first, then the prefixed ones, and ends in a paragraph when none can be read. A list block with
 * an empty path does not survive the round trip: it is written as "i:" or "m:" and read as a
 * paragraph.
 */
#include "richtext/RichBlock.hpp"

#include <charconv>
#include <system_error>
#include <utility>

namespace vevu {
namespace {

// A whole decimal 64-bit integer: an optional sign, then ASCII digits,
// nothing else. A value out of range is no number.
std::optional<std::int64_t> decimalInteger(std::string_view text) {
    // from_chars takes a "-" but no "+", and nothing but ASCII digits after it.
    if (text.starts_with('+')) {
        text.remove_prefix(1);
        // Without this test "+-5" would pass, since from_chars accepts the "-5" that is left.
        if (text.starts_with('-')) return std::nullopt;
    }
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end test refuses "3x", where from_chars succeeds after reading the 3.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Letters and numbers are appended rather than joined with `+`, which g++ 12
// misreads as an overlapping copy in optimised builds.
std::string lettered(char letter, std::int64_t number) {
    std::string text(1, letter);
    text.append(std::to_string(number));
    return text;
}

// The prefix is taken by value and extended: "i:" with a bullet level and an ordered level
// starting at 3 becomes "i:b.o3".
std::string encodedPath(std::string prefix, const std::vector<RichListKind>& lists) {
    for (std::size_t i = 0; i < lists.size(); ++i) {
        if (i > 0) prefix += '.';
        if (lists[i].isOrdered()) {
            prefix.append(lettered('o', lists[i].start()));
        } else {
            prefix += 'b';
        }
    }
    return prefix;
}

// The kinds of "b.o3": pieces split at ".", empty and unreadable ones skipped.
std::vector<RichListKind> decodedPath(std::string_view text) {
    std::vector<RichListKind> lists;
    while (true) {
        const std::size_t dot = text.find('.');
        // Without a further dot the count is npos and the piece is all the rest, so the last piece
        // is handled before the loop ends.
        const std::string_view piece = text.substr(0, dot);
        if (piece == "b") {
            lists.push_back(RichListKind::bullet());
        } else if (!piece.empty() && piece.front() == 'o') {
            // A skipped piece leaves no gap: "b.ox.o3" gives the same two levels as "b.o3".
            if (const auto start = decimalInteger(piece.substr(1))) lists.push_back(RichListKind::ordered(*start));
        }
        if (dot == std::string_view::npos) break;
        text.remove_prefix(dot + 1);
    }
    return lists;
}

}  // namespace

RichBlock RichBlock::heading(std::int64_t level) {
    RichBlock block(Kind::heading);
    block.level_ = level;
    return block;
}

RichBlock RichBlock::item(std::vector<RichListKind> lists) {
    RichBlock block(Kind::item);
    block.lists_ = std::move(lists);
    return block;
}

RichBlock RichBlock::more(std::vector<RichListKind> lists) {
    RichBlock block(Kind::more);
    block.lists_ = std::move(lists);
    return block;
}

std::string RichBlock::encoded() const {
    switch (kind_) {
        case Kind::paragraph: return "p";
        case Kind::heading: return lettered('h', level_);
        case Kind::quote: return "q";
        case Kind::code: return "c";
        case Kind::rule: return "r";
        case Kind::item: return encodedPath("i:", lists_);
        case Kind::more: return encodedPath("m:", lists_);
    }
    // Reached only by a value that is none of the enumerators.
    return "p";
}

RichBlock RichBlock::fromEncoded(std::optional<std::string_view> encoded) {
    if (!encoded) return paragraph();
    const std::string_view text = *encoded;
    if (text == "q") return quote();
    if (text == "c") return code();
    if (text == "r") return rule();
    if (text.starts_with('h')) {
        // An unreadable number, as in "hx", falls through to the paragraph at the end.
        if (const auto level = decimalInteger(text.substr(1))) return heading(*level);
    }
    if (text.starts_with("i:") || text.starts_with("m:")) {
        std::vector<RichListKind> lists = decodedPath(text.substr(2));
        // Keeps decoded list blocks from having an empty path.
        if (lists.empty()) return paragraph();
        return text.front() == 'i' ? item(std::move(lists)) : more(std::move(lists));
    }
    return paragraph();
}

RichBlock RichBlock::fromEncoded(const std::string* encoded) {
    return encoded ? fromEncoded(std::string_view(*encoded)) : paragraph();
}

}  // namespace vevu

// Mixes in the kind, the level and the path, the same fields that equality compares, so equal
// blocks hash alike. A field added to one must be considered for the other.
std::size_t std::hash<vevu::RichBlock>::operator()(const vevu::RichBlock& block) const noexcept {
    std::size_t seed = static_cast<std::size_t>(block.kind()) * 0x9e3779b97f4a7c15ULL;
    const auto mix = [&seed](std::size_t value) { seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2); };
    mix(std::hash<std::int64_t>{}(block.level()));
    if (const auto* lists = block.lists()) {
        for (const auto& kind : *lists) mix(std::hash<vevu::RichListKind>{}(kind));
    }
    return seed;
}
