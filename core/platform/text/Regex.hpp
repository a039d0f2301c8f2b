// Regular expressions in the ICU dialect over UTF-16 text, with positions in
// UTF-16 code units.
//
// Behaviours callers rely on (ICU's own, kept as they are):
//  - without `multiline`, "^" and "$" anchor the whole text, and "$" also
//    matches before a final line terminator ("a\n" matches "a$");
//  - "." matches no line terminator (\n, \r, U+0085, U+2028, U+2029) unless
//    `dotAll` is set;
//  - "\s" is Unicode White_Space (U+2028 included), "\d" any Nd digit;
//  - `caseInsensitive` uses full case folding ("strasse" matches "Straße").
//
// A Regex is cheap to construct after the first time: compiled patterns are
// shared process-wide, keyed by pattern and options. Keeping hot patterns in a
// `static const Regex` still saves the cache look-up. A pattern that fails to
// compile never throws: it finds nothing, and replacing leaves the text as it
// was; a pattern written in the program's source is a StaticRegex instead
// (StaticRegex.hpp), which stops the program rather than match nothing. All
// member functions are const and safe to call from any thread.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vevu::text {

enum class RegexOption : unsigned {
    none = 0,
    caseInsensitive = 1u << 0,
    multiline = 1u << 1,  // "^" and "$" also at line starts and ends
    dotAll = 1u << 2,     // "." also matches line terminators
};
[[nodiscard]] constexpr RegexOption operator|(RegexOption a, RegexOption b) {
    return static_cast<RegexOption>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
[[nodiscard]] constexpr bool hasOption(RegexOption set, RegexOption option) {
    return (static_cast<unsigned>(set) & static_cast<unsigned>(option)) != 0;
}

// A range of UTF-16 code units.
struct Utf16Range {
    std::size_t location = 0;
    std::size_t length = 0;
    [[nodiscard]] std::size_t end() const { return location + length; }
    bool operator==(const Utf16Range&) const = default;
};

struct RegexMatch {
    // groups[0] is the whole match; groups[i] is capture group i, empty
    // (nullopt) when the group took no part in the match.
    std::vector<std::optional<Utf16Range>> groups;

    [[nodiscard]] Utf16Range range() const { return groups.empty() || !groups[0] ? Utf16Range{} : *groups[0]; }
    // nullopt when the group took no part or does not exist.
    [[nodiscard]] std::optional<Utf16Range> group(std::size_t index) const;
    // The group's text in `text` (the text that was searched); empty when the
    // group took no part or does not exist.
    [[nodiscard]] std::u16string groupText(std::u16string_view text, std::size_t index) const;
};

namespace detail {
struct CompiledRegex;
}

class Regex {
public:
    explicit Regex(std::string_view pattern, RegexOption options = RegexOption::none);
    explicit Regex(std::u16string_view pattern, RegexOption options = RegexOption::none);

    // False when the pattern did not compile.
    [[nodiscard]] bool isValid() const;
    // Why the pattern did not compile (ICU's reason and where in the pattern
    // it stopped); empty when it compiled.
    [[nodiscard]] std::string compileError() const;
    // Number of capture groups (0 for an invalid pattern).
    [[nodiscard]] std::size_t groupCount() const;

    // The leftmost match in the whole text.
    [[nodiscard]] std::optional<RegexMatch> firstMatch(std::u16string_view text) const;
    // The leftmost match that starts at or after `from`; the text before `from`
    // still counts as context ("^" does not match at `from`, lookbehind and \b
    // see the earlier text). `from` past the end finds nothing.
    [[nodiscard]] std::optional<RegexMatch> firstMatch(std::u16string_view text, std::size_t from) const;
    // The leftmost match lying inside `range`, with "^" and "$" anchoring at
    // its bounds. (ICU lets lookbehind still look at text before the range.)
    // The range is clamped to the text. Offsets in the result are offsets in
    // the whole text.
    [[nodiscard]] std::optional<RegexMatch> firstMatchIn(std::u16string_view text, Utf16Range range) const;
    // Every non-overlapping match, left to right (an empty match moves the
    // search on by one character).
    [[nodiscard]] std::vector<RegexMatch> allMatches(std::u16string_view text) const;

    // True when the pattern matches somewhere in the text.
    [[nodiscard]] bool matches(std::u16string_view text) const;
    [[nodiscard]] bool matches(std::string_view utf8) const;
    // True when the pattern matches the whole text.
    [[nodiscard]] bool matchesWhole(std::u16string_view text) const;
    [[nodiscard]] bool matchesWhole(std::string_view utf8) const;

    // Replaces every match by the template, in which "$n" is the text of group
    // n and "\" escapes the next character. An invalid pattern or template
    // gives the text unchanged.
    [[nodiscard]] std::u16string replaceAll(std::u16string_view text, std::u16string_view replacement) const;
    [[nodiscard]] std::string replaceAll(std::string_view utf8, std::string_view replacement) const;
    // Replaces the first match only.
    [[nodiscard]] std::u16string replaceFirst(std::u16string_view text, std::u16string_view replacement) const;
    [[nodiscard]] std::string replaceFirst(std::string_view utf8, std::string_view replacement) const;

    // The texts of groups 1 onward of the first match, "" for a group that took
    // no part; nullopt without a match.
    [[nodiscard]] std::optional<std::vector<std::string>> captures(std::string_view utf8) const;
    // The text of the first match; nullopt without one.
    [[nodiscard]] std::optional<std::string> firstMatchText(std::string_view utf8) const;

    // A pattern that matches `literal` exactly.
    [[nodiscard]] static std::string escapePattern(std::string_view literal);
    // A replacement template that inserts `literal` exactly ("$" and "\"
    // escaped).
    [[nodiscard]] static std::string escapeTemplate(std::string_view literal);

private:
    std::shared_ptr<const detail::CompiledRegex> compiled_;
};

}  // namespace vevu::text
