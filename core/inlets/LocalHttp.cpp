/*
 * Writes the response a connection gets and reads the bearer token a request carries. The JSON is
 * serialized before any header, because Content-Length needs the size of the finished body. On the
 * request side, bearer() cuts the token out of the header map and tokensMatch() compares two
 * tokens. No state is kept between calls.
 */
#include "inlets/LocalHttp.hpp"

#include "model/JSONErrors.hpp"
#include "model/JSONWriter.hpp"
#include "platform/crypto/Bytes.hpp"
#include "platform/text/Case.hpp"

namespace vevu::LocalHttp {
namespace {

std::string bodyText(const JSONValue& json) {
    try {
        return toJSONText(json);
    } catch (const JSONEncodeError&) {
        // Still a JSON object, so the client can parse the body and the length, taken afterwards,
        // fits it.
        return "{}";
    }
}

}  // namespace

std::string_view reasonPhrase(int status) {
    switch (status) {
        case 200: return "OK";
        case 202: return "Accepted";
        case 400: return "Bad Request";
        case 401: return "Unauthorized";
        case 404: return "Not Found";
        case 413: return "Payload Too Large";
        case 423: return "Locked";
        default: return "Error";
    }
}

std::string response(int status, const JSONValue& json) {
    const std::string body = bodyText(json);
    std::string bytes;
    // The longest head, that of 413, takes 143 bytes plus the digits of the length, so 160
    // normally spares a reallocation.
    bytes.reserve(160 + body.size());
    bytes.append("HTTP/1.1 ").append(std::to_string(status)).append(" ").append(reasonPhrase(status)).append("\r\n");
    bytes.append("Content-Type: application/json; charset=utf-8\r\n");
    // The size in bytes, not characters, as HTTP counts it.
    bytes.append("Content-Length: ").append(std::to_string(body.size())).append("\r\n");
    bytes.append("Cache-Control: no-store\r\n");
    bytes.append("Connection: close\r\n");
    bytes.append("\r\n");
    bytes.append(body);
    return bytes;
}

std::optional<std::string> bearer(const std::map<std::string, std::string>& headers) {
    const auto entry = headers.find("authorization");
    if (entry == headers.end()) return std::nullopt;
    const std::string_view value = entry->second;

    // The first piece between spaces is the scheme; everything after the one
    // space that ends it is the token, further spaces included.
    const std::size_t schemeStart = value.find_first_not_of(' ');
    if (schemeStart == std::string_view::npos) return std::nullopt;
    const std::size_t schemeEnd = value.find(' ', schemeStart);
    if (schemeEnd == std::string_view::npos) return std::nullopt;
    if (text::lowercased(value.substr(schemeStart, schemeEnd - schemeStart)) != "bearer") return std::nullopt;
    // With two spaces after "Bearer", the token keeps the second one; with one space and nothing
    // more it is empty and refused below.
    const std::string_view token = value.substr(schemeEnd + 1);
    if (token.empty()) return std::nullopt;
    return std::string(token);
}

bool tokensMatch(std::string_view a, std::string_view b) noexcept {
    // Two empty tokens do not match, so a token that was never set admits nobody.
    if (a.size() != b.size() || a.empty()) return false;
    return crypto::equalInConstantTime(a, b);
}

}  // namespace vevu::LocalHttp
