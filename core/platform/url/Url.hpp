// URL syntax, as libcurl's URL parser reads it: the parser that sends
// requests, so that what a caller checks about a URL (its scheme, host and
// port) is what the transport will connect to.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vevu::url {

// True when the text parses as an absolute URL: a scheme and what follows.
// Any scheme is accepted, as an origin may name a local service. A text
// holding a NUL byte is no URL.
[[nodiscard]] bool isAbsolute(std::string_view text);

// Where an absolute URL points: its scheme (lower-cased by the parser) and its
// host, without user information and port (an IPv6 literal keeps its
// brackets).
struct Address {
    std::string scheme;
    std::string host;
};

// The address of a URL that parses as absolute and names a non-empty host;
// nothing otherwise.
[[nodiscard]] std::optional<Address> address(std::string_view text);

// The text percent-encoded for a query value or a path segment: every byte
// but the unreserved letters, digits, "-", ".", "_" and "~" becomes "%XX"
// (upper-case hex), so "&", "=", "+", "/", "#" and spaces read back whole.
[[nodiscard]] std::string percentEncoded(std::string_view text);

// The text percent-encoded as one path segment: ASCII letters and digits and
// "!", "$", "&", "'", "(", ")", "*", "+", ",", "-", ".", ":", "=", "@", "_"
// and "~" stay as they are (what a path allows, less "/"), every other byte
// becomes "%XX" (upper-case hex). So the result never adds a path level, and
// a text that is not UTF-8 is encoded byte by byte all the same.
[[nodiscard]] std::string percentEncodedPathSegment(std::string_view text);

// An absolute URL with a host.
class Url {
public:
    // The URL when the text is an absolute URL with a scheme and a host, as
    // the transport's parser reads it; absent otherwise (a relative
    // reference, a NUL byte, spaces, a bad port, ...). The text is kept as
    // given.
    [[nodiscard]] static std::optional<Url> parse(std::string_view text);

    // Resolves a reference against this URL by the rules of RFC 3986
    // section 5.2 (strict): a reference with a scheme stands alone, one that
    // starts with "//" replaces the authority, one that starts with "/"
    // replaces the path, a relative path is merged with this URL's path, and
    // dot segments are removed; the query is kept as written. Characters a
    // URL cannot hold that are still in the reference's path, query or
    // fragment (spaces, non-ASCII letters, '"', '<', a "%" not followed by
    // two hex digits, ...) are percent-encoded as UTF-8 bytes first, as
    // platform URL parsers do. The fragment is dropped: it is never sent.
    // Absent when the result is not a URL.
    [[nodiscard]] std::optional<Url> resolve(std::string_view reference) const;

    // This URL with "/" and the component appended to its path (a "/" is not
    // doubled). The component is appended as given.
    [[nodiscard]] Url appendingPathComponent(std::string_view component) const;

    // This URL with its query replaced by `query` (written after a "?" as
    // given) and without a fragment; absent when the result is no URL.
    [[nodiscard]] std::optional<Url> withQuery(std::string_view query) const;

    [[nodiscard]] const std::string& text() const noexcept { return text_; }
    // Lower case ("http", "https", ...).
    [[nodiscard]] const std::string& scheme() const noexcept { return scheme_; }
    // As the parser gives it; an IPv6 address keeps its brackets.
    [[nodiscard]] const std::string& host() const noexcept { return host_; }
    // The explicit port, else the scheme's default; 0 when there is neither.
    [[nodiscard]] int port() const noexcept { return port_; }
    // The path as written; "/" when the URL has none.
    [[nodiscard]] const std::string& path() const noexcept { return path_; }
    // The query as written, without "?"; absent when there is no "?".
    [[nodiscard]] const std::optional<std::string>& query() const noexcept { return query_; }
    // True when the authority names a user (and maybe a password).
    [[nodiscard]] bool hasUserInfo() const noexcept { return hasUserInfo_; }

    // Same scheme, host (ASCII case ignored) and port.
    [[nodiscard]] bool sameOrigin(const Url& other) const noexcept;

    // Equal texts.
    friend bool operator==(const Url& a, const Url& b) noexcept { return a.text_ == b.text_; }

private:
    Url() = default;

    std::string text_;
    std::string scheme_;
    std::string authority_;
    std::string host_;
    int port_ = 0;
    std::string path_;
    std::optional<std::string> query_;
    bool hasUserInfo_ = false;
};

// True when a path segment is "." or "..", also when its dots are written
// percent-encoded ("%2e", "%2E."): servers decode those before routing.
[[nodiscard]] bool isDotSegment(std::string_view segment) noexcept;

// True when any "/"-separated segment of the path is a dot segment.
[[nodiscard]] bool hasDotSegment(std::string_view path) noexcept;

}  // namespace vevu::url
