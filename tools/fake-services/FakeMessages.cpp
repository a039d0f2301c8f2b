/*
 * Reads the parts of a request that routes ask for and builds the JSON answers they return. The
 * query readers share one raw lookup and differ only in how they decode the value it finds. Absent
 * headers, query items and tokens come back as empty optionals for the caller to judge, while a
 * malformed body throws a FakeAnswer that ends the route at once. The answer builders all end in
 * json(), which writes the status and body text.
 */
#include "FakeMessages.hpp"

#include <algorithm>

#include "model/JSONObjectBuilder.hpp"
#include "model/JSONWriter.hpp"

namespace vevu::fake {

namespace {

char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalIgnoringCase(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) { return asciiLower(x) == asciiLower(y); });
}

// Gives -1 for a character that is no hex digit, which percentDecode relies on to leave a stray
// "%" alone.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<std::string> findHeader(const FakeHeaders& headers, std::string_view name) {
    for (const auto& [key, value] : headers) {
        if (equalIgnoringCase(key, name)) return value;
    }
    return std::nullopt;
}

std::string percentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Both digits must lie inside the text: "%2B" becomes 2 * 16 + 11 = 43, a "+", while a
        // final "%2" is copied unchanged.
        if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
            out.push_back(static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2])));
            // Steps over the two digits, so decoded output is never decoded again: "%2541" gives
            // "%41".
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

std::string FakeRequest::parameter(std::string_view name) const {
    for (const auto& [key, value] : parameters) {
        if (key == name) return value;
    }
    return {};
}

std::optional<std::string> FakeRequest::rawQueryItem(std::string_view name) const {
    if (!query) return std::nullopt;
    std::string_view rest = *query;
    while (true) {
        // The last item has no "&" after it; find then gives npos, which min turns into the rest's
        // length, the sign to stop below.
        const std::size_t end = std::min(rest.find('&'), rest.size());
        const std::string_view item = rest.substr(0, end);
        const std::size_t equals = item.find('=');
        // Names are decoded before comparing, but the value is returned as sent. Without "=", the
        // whole item is the name and its value is empty, which differs from an absent item.
        if (percentDecode(item.substr(0, equals)) == name) {
            return equals == std::string_view::npos ? std::string() : std::string(item.substr(equals + 1));
        }
        if (end == rest.size()) return std::nullopt;
        rest.remove_prefix(end + 1);
    }
}

std::optional<std::string> FakeRequest::queryItem(std::string_view name) const {
    auto raw = rawQueryItem(name);
    return raw ? std::optional(percentDecode(*raw)) : std::nullopt;
}

std::optional<std::string> FakeRequest::formQueryItem(std::string_view name) const {
    auto raw = rawQueryItem(name);
    if (!raw) return std::nullopt;
    // Must come before decoding, so that an escaped plus survives: "a+b%2Bc" becomes "a b+c". The
    // other order would turn both into spaces.
    std::ranges::replace(*raw, '+', ' ');
    return percentDecode(*raw);
}

std::optional<std::string> FakeRequest::bearerToken() const {
    const auto value = header("Authorization");
    constexpr std::string_view prefix = "Bearer ";
    // The header's name matches in any case, but "Bearer " must match exactly, and an empty token
    // counts as none.
    if (!value || !value->starts_with(prefix) || value->size() == prefix.size()) return std::nullopt;
    return value->substr(prefix.size());
}

JSONValue FakeRequest::jsonBody() const {
    if (auto json = JSONValue::tryParse(body)) return std::move(*json);
    throw FakeAnswer{FakeResponse::error(400, "The request body is not JSON.")};
}

JSONObject FakeRequest::jsonObjectBody() const {
    JSONValue json = jsonBody();
    // The pointer leads into the local value, so the object is moved out before that value is
    // destroyed.
    if (JSONObject* object = json.objectValue()) return std::move(*object);
    throw FakeAnswer{FakeResponse::error(400, "The request body is not a JSON object.")};
}

FakeResponse FakeResponse::json(const JSONValue& body, int status) {
    FakeResponse response;
    response.status = status;
    response.body = toJSONText(body);
    return response;
}

FakeResponse FakeResponse::ok() { return json(JSONObjectBuilder(1).add("ok", true).build()); }

FakeResponse FakeResponse::error(int status, std::string_view message) {
    return json(JSONObjectBuilder().add("error", message).build(), status);
}

FakeResponse FakeResponse::refusal(int status, std::string_view code, std::string_view message,
                                   const JSONObject& extra) {
    JSONObject body = JSONObjectBuilder().add("code", code).add("error", message).takeObject();
    for (const auto& [key, value] : extra) body.set(key, value);
    return json(JSONValue(std::move(body)), status);
}

FakeResponse FakeResponse::rateLimited(int status, double retryAfterSeconds, bool inBody) {
    JSONObjectBuilder body;
    // Any status but 429 gets the busy text.
    body.add("error", status == 429 ? "Slow down." : "Busy.");
    if (inBody) body.add("retryAfterSeconds", retryAfterSeconds);
    FakeResponse response = json(body.build(), status);
    std::string seconds = toJSONText(JSONValue(retryAfterSeconds));
    response.headers.emplace_back("Retry-After", std::move(seconds));
    return response;
}

FakeResponse FakeResponse::unauthorized() { return error(401, "Sign in again."); }

}  // namespace vevu::fake
