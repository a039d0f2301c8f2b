/*
 * Caches compiled ICU patterns process-wide and runs them over the caller's UTF-16 text through
 * matchers cached per thread. A Regex takes its compiled pattern from PatternCache; a search or
 * replacement then opens a Session, which borrows this thread's matcher from MatcherCache and
 * points it at the text. Results are copied out as offsets or strings before the Session ends. The
 * UTF-8 overloads convert to UTF-16 and use the same path. A pattern that failed to compile gives
 * a Session that tests false, which the methods turn into no match or unchanged text.
 */
#include "platform/text/Regex.hpp"

#include <unicode/regex.h>
#include <unicode/utext.h>

#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/text/Utf.hpp"
#include "platform/text/detail/IcuSupport.hpp"

namespace vevu::text {

namespace detail {

// An immutable compiled pattern; ICU allows one RegexPattern to be shared by
// matchers on many threads. `pattern` is null when compiling failed, and
// `error` then says why.
struct CompiledRegex {
    std::unique_ptr<icu::RegexPattern> pattern;
    // Counts capture groups without the whole match, so "(a)(b)" has 2.
    std::size_t groupCount = 0;
    std::string error;
};

}  // namespace detail

namespace {

using detail::CompiledRegex;

// RegexOption has its own bit values, so each option is translated to ICU's flag by name rather
// than cast.
uint32_t icuFlags(RegexOption options) {
    uint32_t flags = 0;
    if (hasOption(options, RegexOption::caseInsensitive)) flags |= UREGEX_CASE_INSENSITIVE;
    if (hasOption(options, RegexOption::multiline)) flags |= UREGEX_MULTILINE;
    if (hasOption(options, RegexOption::dotAll)) flags |= UREGEX_DOTALL;
    return flags;
}

// Never returns null: a failure comes back as an object with `error` set and `pattern` null, so
// failed patterns are cached too and not compiled again on each use.
std::shared_ptr<const CompiledRegex> compile(std::u16string_view pattern, RegexOption options) {
    auto compiled = std::make_shared<CompiledRegex>();
    UParseError parseError{};
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexPattern> result(
        icu::RegexPattern::compile(icu::UnicodeString(pattern.data(), detail::checkedLength(pattern.size())),
                                   icuFlags(options), parseError, status));
    if (U_FAILURE(status) || !result) {
        compiled->error = std::string(u_errorName(status)) + " at offset " + std::to_string(parseError.offset);
        return compiled;
    }
    // Only a matcher reports the number of groups.
    std::unique_ptr<icu::RegexMatcher> probe(result->matcher(status));
    if (U_FAILURE(status) || !probe) {
        compiled->error = u_errorName(status);
        return compiled;
    }
    compiled->groupCount = static_cast<std::size_t>(probe->groupCount());
    // Set last, after the probe has succeeded, so a non-null pattern always comes with a valid
    // group count.
    compiled->pattern = std::move(result);
    return compiled;
}

// Process-wide cache of compiled patterns, keyed by options and pattern.
// Bounded so that patterns built from user input cannot grow it forever;
// clearing it is safe because every Regex holds its own reference.
class PatternCache {
public:
    static PatternCache& shared() {
        static PatternCache cache;
        return cache;
    }

    // Looks up under the lock, compiles without it, then locks again to insert. Two threads may
    // therefore compile the same pattern at the same time; the insertion settles which result is
    // shared.
    std::shared_ptr<const CompiledRegex> get(std::u16string_view pattern, RegexOption options) {
        std::u16string key;
        key.reserve(pattern.size() + 1);
        // The options take the first code unit of the key, so one pattern with different options
        // gets separate entries: "a" with caseInsensitive is stored under {1, 'a'}.
        key.push_back(static_cast<char16_t>(static_cast<unsigned>(options)));
        key.append(pattern);
        {
            std::lock_guard lock(mutex_);
            if (auto found = entries_.find(key); found != entries_.end()) return found->second;
        }
        auto compiled = compile(pattern, options);  // outside the lock: compiling is slow
        std::lock_guard lock(mutex_);
        if (entries_.size() >= kLimit) entries_.clear();
        // If another thread stored this key in the meantime, emplace leaves that entry in place
        // and its value is returned, so the result compiled here is dropped.
        return entries_.emplace(std::move(key), std::move(compiled)).first->second;
    }

private:
    static constexpr std::size_t kLimit = 2048;
    std::mutex mutex_;
    std::unordered_map<std::u16string, std::shared_ptr<const CompiledRegex>> entries_;
};

// Matchers are mutable and costly to create, so each thread keeps one per
// pattern. The entry holds the pattern alive for as long as its matcher.
class MatcherCache {
public:
    static icu::RegexMatcher* forPattern(const std::shared_ptr<const CompiledRegex>& compiled) {
        // One cache per thread, so its map and matchers need no lock.
        thread_local MatcherCache cache;
        return cache.get(compiled);
    }

private:
    struct Entry {
        std::shared_ptr<const CompiledRegex> compiled;  // destroyed after the matcher
        std::unique_ptr<icu::RegexMatcher> matcher;
    };
    static constexpr std::size_t kLimit = 256;

    // Requires a non-null `compiled->pattern`, which Session checks first. Returns null when ICU
    // cannot create the matcher; nothing is cached then, so the next call tries again.
    icu::RegexMatcher* get(const std::shared_ptr<const CompiledRegex>& compiled) {
        // The address is a sound key because the entry owns a reference: while it is in the map,
        // no other compiled pattern can occupy that address.
        if (auto found = entries_.find(compiled.get()); found != entries_.end()) {
            return found->second.matcher.get();
        }
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::RegexMatcher> matcher(compiled->pattern->matcher(status));
        if (U_FAILURE(status) || !matcher) return nullptr;
        // This destroys every matcher of the thread, including one that a live Session on it might
        // still point to. Sessions on one thread must therefore not overlap, not even for
        // different patterns.
        if (entries_.size() >= kLimit) entries_.clear();
        // Taken before the unique_ptr is moved into the entry; the matcher itself stays where it
        // is on the heap.
        icu::RegexMatcher* raw = matcher.get();
        entries_.emplace(compiled.get(), Entry{compiled, std::move(matcher)});
        return raw;
    }

    std::unordered_map<const CompiledRegex*, Entry> entries_;
};

// A matcher pointed at the caller's text without copying it. No call made
// while a Session is alive runs code outside this file, so one matcher per
// thread and pattern is never in use twice at once.
class Session {
public:
    // Leaves `matcher_` null on any failure, so callers must test the Session before using
    // matcher() or currentMatch(). The text is not copied and must outlive the Session.
    Session(const std::shared_ptr<const CompiledRegex>& compiled, std::u16string_view text) : text_(text) {
        if (!compiled || !compiled->pattern) return;
        icu::RegexMatcher* matcher = MatcherCache::forPattern(compiled);
        if (matcher == nullptr) return;
        UText ut = UTEXT_INITIALIZER;
        UErrorCode status = U_ZERO_ERROR;
        utext_openUChars(&ut, text.data(), detail::checkedLength(text.size()), &status);
        // reset() keeps a shallow clone of the UText, which reads our buffer.
        if (U_SUCCESS(status)) matcher->reset(&ut);
        // Only the local UText is closed; the matcher goes on reading through its own clone.
        utext_close(&ut);
        if (U_SUCCESS(status)) matcher_ = matcher;
    }

    explicit operator bool() const { return matcher_ != nullptr; }
    icu::RegexMatcher& matcher() { return *matcher_; }
    std::u16string_view text() const { return text_; }

    // Valid only straight after a successful find or match. It copies the offsets out, so the
    // result stays usable once the matcher moves on.
    RegexMatch currentMatch() {
        RegexMatch match;
        const int32_t groups = matcher_->groupCount();
        match.groups.reserve(static_cast<std::size_t>(groups) + 1);
        // ICU's count leaves out group 0, hence "<=" to take in the whole match as well.
        for (int32_t g = 0; g <= groups; ++g) {
            UErrorCode status = U_ZERO_ERROR;
            const int64_t start = matcher_->start64(g, status);
            const int64_t end = matcher_->end64(g, status);
            // ICU reports -1 for a group that took no part. "(a)|(b)" on "b" gives {0, 1},
            // nullopt, {0, 1}, which keeps the index equal to the group number.
            if (U_FAILURE(status) || start < 0 || end < start) {
                match.groups.emplace_back(std::nullopt);
            } else {
                match.groups.emplace_back(
                    Utf16Range{static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)});
            }
        }
        return match;
    }

private:
    std::u16string_view text_;
    // Owned by the thread's MatcherCache, not by the Session.
    icu::RegexMatcher* matcher_ = nullptr;
};

enum class ReplaceCount { first, all };

std::u16string replace(const std::shared_ptr<const CompiledRegex>& compiled, std::u16string_view text,
                       std::u16string_view replacement, ReplaceCount count) {
    Session session(compiled, text);
    if (!session) return std::u16string(text);
    const icu::UnicodeString templateText = detail::alias(replacement);
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString result = count == ReplaceCount::all ? session.matcher().replaceAll(templateText, status)
                                                                 : session.matcher().replaceFirst(templateText, status);
    // A template can fail only while it is being applied, for example "$2" when the pattern has
    // one group; the partial result is then discarded for the original text.
    if (U_FAILURE(status)) return std::u16string(text);
    return detail::toU16(result);
}

// Covers the four runs between "!" and "~" that lie around the digits and letters. Space and
// control characters fall outside, and so do the bytes of multi-byte UTF-8 characters.
bool isAsciiPunctuation(char c) {
    return (c >= '!' && c <= '/') || (c >= ':' && c <= '@') || (c >= '[' && c <= '`') || (c >= '{' && c <= '~');
}

}  // namespace

std::optional<Utf16Range> RegexMatch::group(std::size_t index) const {
    return index < groups.size() ? groups[index] : std::nullopt;
}

std::u16string RegexMatch::groupText(std::u16string_view text, std::size_t index) const {
    const std::optional<Utf16Range> range = group(index);
    // Guards against a text shorter than the one searched, for which substr could throw or cut the
    // group short.
    if (!range || range->end() > text.size()) return {};
    return std::u16string(text.substr(range->location, range->length));
}

// The converted pattern is a temporary that lives until get returns, which is enough because the
// cache copies it into its key. The same pattern given as UTF-8 or UTF-16 shares one entry.
Regex::Regex(std::string_view pattern, RegexOption options)
    : compiled_(PatternCache::shared().get(toUtf16(pattern), options)) {}

Regex::Regex(std::u16string_view pattern, RegexOption options)
    : compiled_(PatternCache::shared().get(pattern, options)) {}

// `compiled_` itself is null only in a moved-from Regex; a failed compile leaves it set with a
// null pattern.
bool Regex::isValid() const { return compiled_ && compiled_->pattern; }

std::string Regex::compileError() const { return compiled_ ? compiled_->error : std::string(); }

std::size_t Regex::groupCount() const { return isValid() ? compiled_->groupCount : 0; }

std::optional<RegexMatch> Regex::firstMatch(std::u16string_view text) const { return firstMatch(text, 0); }

std::optional<RegexMatch> Regex::firstMatch(std::u16string_view text, std::size_t from) const {
    // `from` equal to the size is allowed, since an empty match such as "$" can still be found
    // there.
    if (from > text.size()) return std::nullopt;
    Session session(compiled_, text);
    if (!session) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    if (!session.matcher().find(static_cast<int64_t>(from), status) || U_FAILURE(status)) {
        return std::nullopt;
    }
    return session.currentMatch();
}

std::optional<RegexMatch> Regex::firstMatchIn(std::u16string_view text, Utf16Range range) const {
    const std::size_t begin = std::min(range.location, text.size());
    // Clamping the length against what remains avoids overflow in location + length: for 5 units
    // of text and {3, SIZE_MAX}, begin is 3 and end is 3 + 2 = 5.
    const std::size_t end = begin + std::min(range.length, text.size() - begin);
    Session session(compiled_, text);
    if (!session) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    // Opaque, anchoring bounds, as the platform's range-limited search has.
    session.matcher().region(static_cast<int64_t>(begin), static_cast<int64_t>(end), status);
    session.matcher().useTransparentBounds(false).useAnchoringBounds(true);
    if (U_FAILURE(status) || !session.matcher().find(status) || U_FAILURE(status)) {
        return std::nullopt;
    }
    return session.currentMatch();
}

std::vector<RegexMatch> Regex::allMatches(std::u16string_view text) const {
    std::vector<RegexMatch> matches;
    Session session(compiled_, text);
    if (!session) return matches;
    UErrorCode status = U_ZERO_ERROR;
    // Each find resumes after the previous match, relying on the fresh reset made by the Session.
    // "a+" on "aab a" gives {0, 2} and then {4, 1}.
    while (session.matcher().find(status) && U_SUCCESS(status)) {
        matches.push_back(session.currentMatch());
    }
    return matches;
}

bool Regex::matches(std::u16string_view text) const {
    Session session(compiled_, text);
    if (!session) return false;
    UErrorCode status = U_ZERO_ERROR;
    return session.matcher().find(status) && U_SUCCESS(status);
}

bool Regex::matches(std::string_view utf8) const { return matches(std::u16string_view(toUtf16(utf8))); }

bool Regex::matchesWhole(std::u16string_view text) const {
    Session session(compiled_, text);
    if (!session) return false;
    UErrorCode status = U_ZERO_ERROR;
    // Stricter than a search with "$", which accepts a final line terminator: "a" does not match
    // the whole of "a\n", though "a$" is found in it.
    return session.matcher().matches(status) && U_SUCCESS(status);
}

bool Regex::matchesWhole(std::string_view utf8) const { return matchesWhole(std::u16string_view(toUtf16(utf8))); }

std::u16string Regex::replaceAll(std::u16string_view text, std::u16string_view replacement) const {
    return replace(compiled_, text, replacement, ReplaceCount::all);
}

std::string Regex::replaceAll(std::string_view utf8, std::string_view replacement) const {
    // Returns the caller's bytes exactly, without a round trip through UTF-16.
    if (!isValid()) return std::string(utf8);
    return toUtf8(replace(compiled_, toUtf16(utf8), toUtf16(replacement), ReplaceCount::all));
}

std::u16string Regex::replaceFirst(std::u16string_view text, std::u16string_view replacement) const {
    return replace(compiled_, text, replacement, ReplaceCount::first);
}

std::string Regex::replaceFirst(std::string_view utf8, std::string_view replacement) const {
    if (!isValid()) return std::string(utf8);
    return toUtf8(replace(compiled_, toUtf16(utf8), toUtf16(replacement), ReplaceCount::first));
}

std::optional<std::vector<std::string>> Regex::captures(std::string_view utf8) const {
    // Kept in a local because the match holds only offsets, which groupText needs this same text
    // to resolve.
    const std::u16string text = toUtf16(utf8);
    const std::optional<RegexMatch> match = firstMatch(text);
    if (!match) return std::nullopt;
    std::vector<std::string> groups;
    // Starts at 1 to leave out the whole match. "(a)|(b)" on "b" gives {"", "b"}.
    for (std::size_t g = 1; g < match->groups.size(); ++g) {
        groups.push_back(toUtf8(match->groupText(text, g)));
    }
    return groups;
}

std::optional<std::string> Regex::firstMatchText(std::string_view utf8) const {
    const std::u16string text = toUtf16(utf8);
    const std::optional<RegexMatch> match = firstMatch(text);
    if (!match) return std::nullopt;
    return toUtf8(match->groupText(text, 0));
}

// "a.b" becomes "a\.b".
std::string Regex::escapePattern(std::string_view literal) {
    // A backslash before any ASCII punctuation makes it literal in ICU
    // patterns; letters, digits and non-ASCII text are literal already.
    std::string out;
    out.reserve(literal.size() * 2);
    for (char c : literal) {
        if (isAsciiPunctuation(c)) out.push_back('\\');
        out.push_back(c);
    }
    return out;
}

std::string Regex::escapeTemplate(std::string_view literal) {
    std::string out;
    out.reserve(literal.size() * 2);
    for (char c : literal) {
        // Only these two characters are special in a template, so "$5" becomes "\$5" and is
        // inserted as "$5" instead of naming group 5.
        if (c == '\\' || c == '$') out.push_back('\\');
        out.push_back(c);
    }
    return out;
}

}  // namespace vevu::text
