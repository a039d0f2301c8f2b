// The generic syntax of URI references (RFC 3986): splitting into parts,
// merging with a base, removing dot segments. Pure string work; the parts
// are kept exactly as written.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vevu::url::detail {

struct UriReference {
    std::optional<std::string> scheme;
    std::optional<std::string> authority;
    std::string path;
    std::optional<std::string> query;
    std::optional<std::string> fragment;

    // scheme ":" "//" authority path "?" query "#" fragment, each part only
    // when present.
    [[nodiscard]] std::string text() const;
};

// Splits a reference into its five parts (RFC 3986 appendix B, with a scheme
// only where its grammar allows one). Never fails.
[[nodiscard]] UriReference splitReference(std::string_view reference);

// The reference with every character that no part of a URL may hold
// percent-encoded as UTF-8 bytes, in the path, query and fragment.
[[nodiscard]] UriReference encodeInvalidCharacters(UriReference reference);

// RFC 3986 section 5.2.2 (strict) with 5.2.3 and 5.2.4.
[[nodiscard]] UriReference resolveReference(const UriReference& base, const UriReference& reference);

// RFC 3986 section 5.2.4.
[[nodiscard]] std::string removeDotSegments(std::string_view path);

}  // namespace vevu::url::detail
