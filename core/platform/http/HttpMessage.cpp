/*
 * Finds headers by name without regard to ASCII case, scanning the list in order so that the first
 * match wins.
 */
#include "platform/http/HttpMessage.hpp"

#include <algorithm>

namespace vevu::http {

namespace {

char asciiLower(char c) noexcept { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool sameHeaderName(std::string_view a, std::string_view b) noexcept {
    return std::ranges::equal(a, b, [](char x, char y) { return asciiLower(x) == asciiLower(y); });
}

std::optional<std::string> headerValue(const HttpHeaders& headers, std::string_view name) {
    const auto found = std::ranges::find_if(headers, [&](const HttpHeader& h) { return sameHeaderName(h.name, name); });
    if (found == headers.end()) return std::nullopt;
    // A header present with an empty value gives an empty string, not nullopt.
    return found->value;
}

}  // namespace vevu::http
