// A link split into the parts that route it (RFC 3986), read strictly:
// links reach the app from other programs and from pasted text, so a text
// that is not a well-formed URI reference is no link at all. Unlike Url, a
// link may be relative and may name no host ("vevu:///auth/link").
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/url/QueryItems.hpp"

namespace vevu::url {

struct LinkComponents {
    // As written (not lower-cased); absent for a relative reference.
    std::optional<std::string> scheme;
    // Percent-decoded, without user information and port. Absent when the
    // link has no authority ("//"); present and empty for "vevu:///path".
    std::optional<std::string> host;
    // Percent-decoded ("%2F" becomes "/"); empty when the link has none.
    std::string path;
    // As written, without the "?"; absent when there is no "?".
    std::optional<std::string> query;

    // The query's items (queryItems of QueryItems.hpp); none without a query.
    [[nodiscard]] std::vector<QueryItem> queryItems() const;
    // The value of the first item named exactly `name`; absent when there is
    // no such item or it has no value.
    [[nodiscard]] std::optional<std::string> firstQueryValue(std::string_view name) const;
};

// The components of a URI reference. Absent when the text holds a character
// no URI may hold (spaces, controls, anything outside ASCII, a "%" not
// followed by two hex digits), when a part breaks its grammar (a scheme-less
// reference whose first segment holds ":", a port that is not digits, a
// bracketed host that is not closed), or when the decoded host or path is
// not UTF-8. The empty text is no link. Linear in the text's length.
[[nodiscard]] std::optional<LinkComponents> linkComponents(std::string_view link);

}  // namespace vevu::url
