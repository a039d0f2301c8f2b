// The sending side of a later launch's request. The launcher runs it on
// every launch, so it stands on no JSON or Unicode library: the request is
// two keys, a list of texts and a text, written here byte for byte as the
// system's JSON writer writes them (model/JSONWriter.hpp), which a test
// holds it to.
#include <cstdint>
#include <cstdlib>
#include <stdexcept>

#include "Vevu/app/launch/LaunchRequest.hpp"

namespace vevu {

namespace {

std::string lengthPrefix(std::size_t length) {
    const auto value = static_cast<std::uint32_t>(length);
    std::string prefix(launchRequestPrefixBytes, '\0');
    for (std::size_t i = 0; i < launchRequestPrefixBytes; ++i) {
        prefix[i] = static_cast<char>((value >> (8 * (launchRequestPrefixBytes - 1 - i))) & 0xFFU);
    }
    return prefix;
}

void appendEscaped(std::string& out, unsigned char c) {
    switch (c) {
        case '"': out += "\\\""; return;
        case '\\': out += "\\\\"; return;
        case '/': out += "\\/"; return;
        case '\b': out += "\\b"; return;
        case '\f': out += "\\f"; return;
        case '\n': out += "\\n"; return;
        case '\r': out += "\\r"; return;
        case '\t': out += "\\t"; return;
        default: {
            static constexpr char hex[] = "0123456789abcdef";
            const char escaped[6] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 0x0f]};
            out.append(escaped, 6);
        }
    }
}

// How many bytes of the UTF-8 sequence that starts at `at` fit the
// well-formed pattern its lead byte begins, up to the whole sequence; and
// how long the whole sequence would be (1 for a byte that cannot lead).
struct SequenceFit {
    std::size_t fitting = 1;
    std::size_t whole = 1;
};

SequenceFit fitOf(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t whole = 1;
    unsigned char low = 0x80;
    unsigned char high = 0xbf;
    if (lead >= 0xc2 && lead <= 0xdf) {
        whole = 2;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        whole = 3;
        if (lead == 0xe0) low = 0xa0;   // no overlong forms
        if (lead == 0xed) high = 0x9f;  // no surrogates
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        whole = 4;
        if (lead == 0xf0) low = 0x90;   // no overlong forms
        if (lead == 0xf4) high = 0x8f;  // nothing above U+10FFFF
    }
    std::size_t fitting = 1;
    while (fitting < whole && at + fitting < text.size()) {
        const auto next = static_cast<unsigned char>(text[at + fitting]);
        if (next < low || next > high) break;
        ++fitting;
        low = 0x80;
        high = 0xbf;
    }
    return {fitting, whole};
}

// One JSON string: '"', '\' and '/' escaped, control characters as short
// escapes or \u00XX, everything else as raw UTF-8; each maximal ill-formed
// part of the bytes (a sequence cut short, or a byte that cannot lead)
// becomes one U+FFFD, so the result is always valid JSON.
void appendString(std::string& out, std::string_view text) {
    out += '"';
    std::size_t at = 0;
    while (at < text.size()) {
        const auto c = static_cast<unsigned char>(text[at]);
        if (c < 0x80) {
            if (c < 0x20 || c == '"' || c == '\\' || c == '/') {
                appendEscaped(out, c);
            } else {
                out += static_cast<char>(c);
            }
            ++at;
            continue;
        }
        const SequenceFit fit = fitOf(text, at);
        if (fit.fitting == fit.whole && fit.whole > 1) {
            out.append(text.substr(at, fit.whole));
        } else {
            out += "\xef\xbf\xbd";
        }
        at += fit.fitting;
    }
    out += '"';
}

}  // namespace

std::string encodeLaunchRequest(const LaunchRequest& request) {
    std::string body = "{\"arguments\":[";
    for (std::size_t i = 0; i < request.arguments.size(); ++i) {
        if (i > 0) body += ',';
        appendString(body, request.arguments[i]);
        if (body.size() > maxLaunchRequestBytes) break;  // too long already
    }
    body += ']';
    if (request.activationToken) {
        body += ",\"activationToken\":";
        appendString(body, *request.activationToken);
    }
    body += '}';
    if (body.size() > maxLaunchRequestBytes) throw std::length_error("the launch arguments are too long");
    return lengthPrefix(body.size()) + body;
}

std::optional<std::string> activationTokenFromEnvironment() {
    for (const char* name : {waylandActivationTokenVariable, "DESKTOP_STARTUP_ID"}) {
        const char* value = std::getenv(name);
        if (value && *value) return std::string(value);
    }
    return std::nullopt;
}

}  // namespace vevu
