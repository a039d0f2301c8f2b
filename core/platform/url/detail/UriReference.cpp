/*
 * Splits URI references into parts, percent-encodes what those parts cannot hold, and resolves a
 * reference against a base. splitReference cuts scheme and authority from the front, then fragment
 * and query from the back, and what is left is the path. encodeInvalidCharacters and
 * resolveReference work on the split parts, and UriReference::text joins them again. An absent
 * query and an empty one are kept apart, so "a" and "a?" both come back as written. Nothing is
 * decoded, so "%2e" is an ordinary segment to removeDotSegments.
 */
#include "platform/url/detail/UriReference.hpp"

#include "platform/text/PercentEncoding.hpp"

namespace vevu::url::detail {

namespace {

bool isAlpha(char c) noexcept { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isDigit(char c) noexcept { return c >= '0' && c <= '9'; }
bool isHexDigit(char c) noexcept { return isDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

// ALPHA *( ALPHA / DIGIT / "+" / "-" / "." )
bool isScheme(std::string_view text) noexcept {
    // The empty test must come first: front() needs at least one character.
    if (text.empty() || !isAlpha(text.front())) return false;
    for (const char c : text) {
        if (!isAlpha(c) && !isDigit(c) && c != '+' && c != '-' && c != '.') return false;
    }
    return true;
}

// unreserved, sub-delims, ":" and "@": what a path segment may hold besides
// percent-encodings.
bool isPathCharacter(char c) noexcept {
    if (isAlpha(c) || isDigit(c)) return true;
    switch (c) {
        case '-':
        case '.':
        case '_':
        case '~':
        case '!':
        case '$':
        case '&':
        case '\'':
        case '(':
        case ')':
        case '*':
        case '+':
        case ',':
        case ';':
        case '=':
        case ':':
        case '@': return true;
        default: return false;
    }
}

enum class Part { path, queryOrFragment };

bool isAllowed(char c, Part part) noexcept {
    if (isPathCharacter(c) || c == '/') return true;
    return part == Part::queryOrFragment && c == '?';
}

std::string encodePart(std::string_view written, Part part) {
    std::string out;
    out.reserve(written.size());
    for (std::size_t i = 0; i < written.size(); ++i) {
        const char c = written[i];
        // Both hex digits must lie inside the text. In "%2F" at i = 0, 2 < 3 holds and the "%" is
        // kept; in "%2", 2 < 2 fails and the "%" itself is encoded.
        const bool encodedByte =
            c == '%' && i + 2 < written.size() && isHexDigit(written[i + 1]) && isHexDigit(written[i + 2]);
        if (isAllowed(c, part) || encodedByte) {
            out.push_back(c);
        } else {
            // Works on one byte at a time, so a two-byte UTF-8 letter becomes two escapes.
            text::appendPercentEncoded(out, written.substr(i, 1));
        }
    }
    return out;
}

// The base path up to and including its last "/", then the reference path
// (RFC 3986 section 5.2.3).
std::string mergePaths(const UriReference& base, std::string_view referencePath) {
    if (base.authority && base.path.empty()) return "/" + std::string(referencePath);
    const std::size_t lastSlash = base.path.rfind('/');
    // "/b/c/d" merged with "g" gives "/b/c/g"; a base path without "/" contributes nothing.
    std::string merged = lastSlash == std::string::npos ? std::string() : base.path.substr(0, lastSlash + 1);
    merged.append(referencePath);
    return merged;
}

// Drops the last segment of the output and the "/" before it.
void dropLastSegment(std::string& out) {
    const std::size_t lastSlash = out.rfind('/');
    // On an empty output this erases nothing, so surplus ".." segments stop at the root.
    out.erase(lastSlash == std::string::npos ? 0 : lastSlash);
}

}  // namespace

std::string UriReference::text() const {
    std::string out;
    if (scheme) out.append(*scheme).push_back(':');
    if (authority) out.append("//").append(*authority);
    out.append(path);
    if (query) out.append("?").append(*query);
    if (fragment) out.append("#").append(*fragment);
    return out;
}

UriReference splitReference(std::string_view reference) {
    UriReference parts;
    std::string_view rest = reference;

    const std::size_t colon = rest.find(':');
    // A colon after "/", "?" or "#" is data, as in "a/b:c". When none of those occurs, the search
    // gives npos, which is greater than any colon position.
    if (colon != std::string_view::npos && rest.find_first_of("/?#") > colon && isScheme(rest.substr(0, colon))) {
        parts.scheme = std::string(rest.substr(0, colon));
        rest.remove_prefix(colon + 1);
    }
    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        const std::size_t end = std::min(rest.find_first_of("/?#"), rest.size());
        parts.authority = std::string(rest.substr(0, end));
        rest.remove_prefix(end);
    }
    // The fragment comes off before the query because it may hold a "?" itself: "p#a?b" has the
    // fragment "a?b" and no query.
    const std::size_t hash = rest.find('#');
    if (hash != std::string_view::npos) {
        parts.fragment = std::string(rest.substr(hash + 1));
        rest = rest.substr(0, hash);
    }
    const std::size_t question = rest.find('?');
    if (question != std::string_view::npos) {
        parts.query = std::string(rest.substr(question + 1));
        rest = rest.substr(0, question);
    }
    parts.path = std::string(rest);
    return parts;
}

UriReference encodeInvalidCharacters(UriReference reference) {
    // Valid escapes pass through unchanged, so encoding a second time alters nothing.
    reference.path = encodePart(reference.path, Part::path);
    if (reference.query) reference.query = encodePart(*reference.query, Part::queryOrFragment);
    if (reference.fragment) reference.fragment = encodePart(*reference.fragment, Part::queryOrFragment);
    return reference;
}

UriReference resolveReference(const UriReference& base, const UriReference& reference) {
    UriReference target;
    if (reference.scheme) {
        target.scheme = reference.scheme;
        target.authority = reference.authority;
        target.path = removeDotSegments(reference.path);
        target.query = reference.query;
    } else {
        if (reference.authority) {
            target.authority = reference.authority;
            target.path = removeDotSegments(reference.path);
            target.query = reference.query;
        } else {
            if (reference.path.empty()) {
                target.path = base.path;
                // "?y" replaces the base's query, while an empty reference or "#s" keeps it.
                target.query = reference.query ? reference.query : base.query;
            } else {
                // Dots are removed after the merge so that ".." can climb the base's path:
                // "/b/c/d" with "../g" merges to "/b/c/../g" and ends as "/b/g".
                target.path = reference.path.starts_with('/') ? removeDotSegments(reference.path)
                                                              : removeDotSegments(mergePaths(base, reference.path));
                target.query = reference.query;
            }
            target.authority = base.authority;
        }
        target.scheme = base.scheme;
    }
    target.fragment = reference.fragment;
    return target;
}

std::string removeDotSegments(std::string_view input) {
    std::string out;
    out.reserve(input.size());
    // Each turn shortens the input, so the loop ends. For "/a/../c", "/a" moves to the output,
    // "/../" leaves "/c" and drops "/a", and the result is "/c".
    while (!input.empty()) {
        if (input.starts_with("../")) {
            input.remove_prefix(3);
        } else if (input.starts_with("./")) {
            input.remove_prefix(2);
        } else if (input.starts_with("/./")) {
            // Cuts two characters of the three, as the second "/" opens the next segment.
            input.remove_prefix(2);
        } else if (input == "/.") {
            out.push_back('/');
            input = {};
        } else if (input.starts_with("/../")) {
            input.remove_prefix(3);
            dropLastSegment(out);
        } else if (input == "/..") {
            dropLastSegment(out);
            out.push_back('/');
            input = {};
        } else if (input == "." || input == "..") {
            input = {};
        } else {
            // The search starts at 1 to skip the segment's own leading "/"; from 0 it would find
            // that one and the loop would never advance.
            const std::size_t end = std::min(input.find('/', 1), input.size());
            out.append(input.substr(0, end));
            input.remove_prefix(end);
        }
    }
    return out;
}

}  // namespace vevu::url::detail
