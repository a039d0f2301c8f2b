#include "inlets/AppLink.hpp"

#include <algorithm>

namespace vevu::AppLink {
namespace {

bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// A letter, then letters, digits, "+", "-" and ".".
bool isScheme(std::string_view text) {
    if (text.empty() || !isAsciiLetter(text.front())) return false;
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return isAsciiLetter(c) || isAsciiDigit(c) || c == '+' || c == '-' || c == '.'; });
}

bool isUnreserved(char c) {
    return isAsciiLetter(c) || isAsciiDigit(c) || c == '-' || c == '.' || c == '_' || c == '~';
}

char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalsIgnoringAsciiCase(std::string_view text, std::string_view lowerWord) {
    return text.size() == lowerWord.size() &&
           std::equal(text.begin(), text.end(), lowerWord.begin(), [](char a, char b) { return asciiLower(a) == b; });
}

// The host of an authority: without "user@" and ":port"; an IPv6 literal
// keeps its brackets.
std::string_view hostOf(std::string_view authority) {
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
    if (authority.starts_with('[')) {
        const std::size_t close = authority.find(']');
        return close == std::string_view::npos ? std::string_view() : authority.substr(0, close + 1);
    }
    return authority.substr(0, authority.find(':'));
}

}  // namespace

std::optional<Address> address(std::string_view link) {
    const std::size_t colon = link.find(':');
    if (colon == std::string_view::npos || !isScheme(link.substr(0, colon))) return std::nullopt;
    std::string_view rest = link.substr(colon + 1);
    if (!rest.starts_with("//")) return std::nullopt;
    rest.remove_prefix(2);
    const std::string_view host = hostOf(rest.substr(0, rest.find_first_of("/?#")));
    if (host.empty()) return std::nullopt;
    return Address{std::string(link.substr(0, colon)), std::string(host)};
}

bool hasAddress(std::string_view link, std::string_view scheme, std::string_view host) {
    const auto parts = address(link);
    return parts && equalsIgnoringAsciiCase(parts->scheme, scheme) && equalsIgnoringAsciiCase(parts->host, host);
}

std::string percentEncoded(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(text.size());
    for (const char c : text) {
        if (isUnreserved(c)) {
            encoded.push_back(c);
            continue;
        }
        const auto byte = static_cast<unsigned char>(c);
        encoded.push_back('%');
        encoded.push_back(kHex[byte >> 4]);
        encoded.push_back(kHex[byte & 0x0F]);
    }
    return encoded;
}

}  // namespace vevu::AppLink
