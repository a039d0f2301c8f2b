// The word and line rules of the Today briefing: keywords that tie todos,
// notes and events together, titles without hashtags, and one-line snippets.
#include <algorithm>
#include <unordered_set>

#include "planning/TodayBriefingSteps.hpp"
#include "platform/text/Case.hpp"
#include "platform/text/CharacterProperties.hpp"
#include "platform/text/Graphemes.hpp"
#include "platform/text/Normalization.hpp"
#include "platform/text/Split.hpp"
#include "platform/text/Trim.hpp"
#include "platform/text/Utf.hpp"
#include "platform/time/DateFormat.hpp"

namespace vevu::TodayBriefingQuery {

namespace {

constexpr std::size_t kShortestKeyword = 4;
constexpr std::size_t kSnippetLength = 160;

// Words too common to tie two texts together. Built once, on first use;
// the construction of a function's static is safe across threads.
const std::unordered_set<std::string_view>& stopWords() {
    static const std::unordered_set<std::string_view> words{"about", "after", "from", "have", "into", "just", "that",
                                                            "this",  "with",  "your", "will", "what", "when", "them",
                                                            "they",  "then",  "than", "need", "make", "some", "more"};
    return words;
}

bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The text in lower case. ASCII text, most titles, skips the Unicode
// mapping; other text needs it, since a few non-ASCII letters lower-case
// to ASCII ones (the Kelvin sign to "k").
std::string lowerCased(std::string_view text) {
    if (!isAscii(text)) return text::lowercased(text);
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return lower;
}

bool isWordByte(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

// A piece that is a hashtag: "#" followed by a letter.
bool isHashtag(std::string_view piece) {
    if (piece.size() < 2 || piece.front() != '#') return false;
    const std::u32string rest = text::toUtf32(piece.substr(1, 4));
    return !rest.empty() && text::isLetter(rest.front());
}

}  // namespace

std::vector<std::string> keywords(std::string_view text) {
    const std::string lower = lowerCased(text);
    std::vector<std::string> words;
    std::size_t at = 0;
    while (at < lower.size()) {
        if (!isWordByte(lower[at])) {
            ++at;
            continue;
        }
        std::size_t end = at;
        while (end < lower.size() && isWordByte(lower[end])) ++end;
        const std::string_view word(lower.data() + at, end - at);
        if (word.size() >= kShortestKeyword && !stopWords().contains(word)) words.emplace_back(word);
        at = end;
    }
    return words;
}

void KeywordSet::add(std::string_view text) {
    for (std::string& word : keywords(text)) words_.insert(std::move(word));
}

bool KeywordSet::sharedBy(std::string_view text) const {
    if (words_.empty()) return false;
    const std::vector<std::string> words = keywords(text);
    return std::any_of(words.begin(), words.end(), [&](const std::string& w) { return contains(w); });
}

std::size_t sharedWordCount(std::string_view first, std::string_view second) {
    const KeywordSet known(second);
    const std::vector<std::string> words = keywords(first);
    return static_cast<std::size_t>(
        std::count_if(words.begin(), words.end(), [&](const std::string& w) { return known.contains(w); }));
}

std::string plainTitle(std::string_view title) {
    std::string plain;
    std::size_t at = 0;
    while (at <= title.size()) {
        const std::size_t space = std::min(title.find(' ', at), title.size());
        const std::string_view piece = title.substr(at, space - at);
        if (!piece.empty() && !isHashtag(piece)) {
            if (!plain.empty()) plain += ' ';
            plain += piece;
        }
        at = space + 1;
    }
    return plain.empty() ? std::string(title) : plain;
}

std::string snippet(std::string_view text, std::string_view title) {
    for (const std::string_view line : text::nonEmptyLines(text)) {
        std::string trimmed = text::trimSpaces(line);
        if (!trimmed.empty() && !text::canonicallyEqual(trimmed, title)) {
            return text::graphemePrefix(trimmed, kSnippetLength);
        }
    }
    return text::graphemePrefix(text::trimSpacesAndLineEnds(text), kSnippetLength);
}

std::string clockText(double ms, const time::Calendar& calendar) { return time::shortTime(ms, calendar); }

}  // namespace vevu::TodayBriefingQuery
