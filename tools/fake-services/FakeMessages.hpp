// A request as the fake service's routes see it, and the answer they give.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/JSONValue.hpp"

namespace vevu::fake {

using FakeHeaders = std::vector<std::pair<std::string, std::string>>;

// The value of the first header with this name, ASCII case ignored.
[[nodiscard]] std::optional<std::string> findHeader(const FakeHeaders& headers, std::string_view name);

// %XX sequences decoded; "+" stays "+" (the clients encode a space as %20 and
// send "+" in cursors as it is). A "%" without two hex digits stays as is.
[[nodiscard]] std::string percentDecode(std::string_view text);

struct FakeRequest {
    std::uint64_t sequence = 0;    // order of arrival at the service, from 1
    std::uint64_t connection = 0;  // the TCP connection that carried it, from 1
    std::string method;
    std::string path;                  // as sent, still percent-encoded, without the query
    std::optional<std::string> query;  // as sent, without "?"; absent when there was no "?"
    FakeHeaders headers;               // as received
    std::string body;
    // The {name} segments of the route's pattern, percent-decoded.
    std::vector<std::pair<std::string, std::string>> parameters;

    [[nodiscard]] std::optional<std::string> header(std::string_view name) const { return findHeader(headers, name); }
    // The route parameter; empty when the pattern has none of that name.
    [[nodiscard]] std::string parameter(std::string_view name) const;
    // The first query item of that name, percent-decoded; absent when none.
    [[nodiscard]] std::optional<std::string> queryItem(std::string_view name) const;
    // The same decoded as a web form is, where a "+" stands for a space: how
    // many services read a query, and why clients must escape a "+".
    [[nodiscard]] std::optional<std::string> formQueryItem(std::string_view name) const;
    // The first query item of that name as sent.
    [[nodiscard]] std::optional<std::string> rawQueryItem(std::string_view name) const;
    // The token of an "Authorization: Bearer <token>" header.
    [[nodiscard]] std::optional<std::string> bearerToken() const;
    // The body as JSON; answers 400 (throws FakeAnswer) when it is not.
    [[nodiscard]] JSONValue jsonBody() const;
    // The body as a JSON object; answers 400 when it is not one.
    [[nodiscard]] JSONObject jsonObjectBody() const;
};

struct FakeResponse {
    int status = 200;
    FakeHeaders headers;
    std::string body;
    std::string contentType = "application/json";
    // The body goes out in this many pieces with a pause before each but the
    // first: a slow answer that still moves.
    std::size_t pieces = 1;
    double pauseSeconds = 0;
    // Only the first half of the body goes out, under the length of the
    // whole; then the connection closes: an answer cut off on its way.
    bool cutHalfway = false;

    // The value as JSON text.
    [[nodiscard]] static FakeResponse json(const JSONValue& body, int status = 200);
    // 200 {"ok": true}: a change that has nothing else to say.
    [[nodiscard]] static FakeResponse ok();
    // {"error": message}: what the service says with a failing status.
    [[nodiscard]] static FakeResponse error(int status, std::string_view message);
    // {"code": code, "error": message, ...extra}: a refusal the clients act
    // on by its code (409 "vault_exists", 413 "blob_missing" with "ids", ...).
    [[nodiscard]] static FakeResponse refusal(int status, std::string_view code, std::string_view message,
                                              const JSONObject& extra = {});
    // A rate limit (429, or 503 when busy): the wait in a "Retry-After"
    // header, and in the body's "retryAfterSeconds" too when `inBody`.
    [[nodiscard]] static FakeResponse rateLimited(int status, double retryAfterSeconds, bool inBody = false);
    // 401 {"error": "Sign in again."}: a missing, unknown or ended session.
    [[nodiscard]] static FakeResponse unauthorized();
};

// Thrown by a route or a helper (requireAccount, jsonBody) to give this
// answer at once.
struct FakeAnswer {
    FakeResponse response;
};

}  // namespace vevu::fake
