/*
 * Builds HTTP requests as raw text and checks which route they lead to. A case's bytes go through
 * LocalHttpParser::parse first, and the resulting request goes to LocalRouter::route with one
 * fixed token, so parser and router are exercised together. The helpers stack in that order:
 * request or authorized writes the bytes, and routeOf parses and routes them. The tests compare
 * the returned LocalRoute with an expected one, for the token check, the method and path, and the
 * capture body.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "inlets/LocalHttpParser.hpp"
#include "inlets/LocalRouter.hpp"

namespace vevu {
namespace {

constexpr std::string_view kRouterToken = "tok-3f9a";

// The request that the bytes parse to, as the server hands it on.
LocalHttpRequest requestOf(const std::string& bytes) {
    const LocalHttpParse parsed = LocalHttpParser::parse(bytes, LocalHttpParser::kMaxBodyBytes);
    // EXPECT rather than ASSERT, because gtest's fatal assertions cannot be used in a function
    // that returns a value. After a failed parse a default request is routed, so look at this
    // message first when a case fails.
    EXPECT_EQ(parsed.kind, LocalHttpParse::Kind::ready) << bytes;
    return parsed.request.value_or(LocalHttpRequest{});
}

// An empty authorization or body leaves its header out altogether. Content-Length counts bytes,
// not characters.
std::string request(const std::string& line, const std::string& authorization, const std::string& body = "") {
    std::string bytes = line + "\r\n";
    if (!authorization.empty()) bytes += "Authorization: " + authorization + "\r\n";
    if (!body.empty()) bytes += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    return bytes + "\r\n" + body;
}

std::string authorized(const std::string& line, const std::string& body = "") {
    return request(line, "Bearer " + std::string(kRouterToken), body);
}

LocalRoute routeOf(const std::string& bytes) { return LocalRouter::route(requestOf(bytes), kRouterToken); }

TEST(LocalRouter, TheTokenIsJudgedBeforeMethodAndPath) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    // The near misses matter here: tok-3f9b differs from the right token in its last character
    // only, and tok-3f9 is the right one cut short. The last case has a body that would be a bad
    // request with the right token, yet the answer must stay unauthorized.
    const Case cases[] = {
        {"no authorization, unknown path", request("GET /nowhere HTTP/1.1", "")},
        {"no authorization, catalog", request("GET /catalog HTTP/1.1", "")},
        {"wrong token", request("GET /catalog HTTP/1.1", "Bearer tok-3f9b")},
        {"token with a prefix of the right one", request("GET /catalog HTTP/1.1", "Bearer tok-3f9")},
        {"another scheme", request("GET /catalog HTTP/1.1", "Basic tok-3f9a")},
        {"two spaces before the token", request("GET /catalog HTTP/1.1", "Bearer  tok-3f9a")},
        {"wrong token, unreadable capture", request("POST /capture HTTP/1.1", "Bearer nope", "[]")},
    };
    for (const Case& c : cases) EXPECT_EQ(routeOf(c.bytes), LocalRoute::unauthorized()) << c.what;

    // No listener token: nothing is authorized, not even an empty bearer.
    EXPECT_EQ(LocalRouter::route(requestOf(request("GET /catalog HTTP/1.1", "Bearer x")), ""),
              LocalRoute::unauthorized());
}

TEST(LocalRouter, MethodAndPathPickTheRoute) {
    struct Case {
        const char* line;
        LocalRoute route;
    };
    // One trailing slash and a query are ignored, but a second slash makes another path. The
    // method matches in either case, while the path is case-sensitive: get /catalog routes and GET
    // /Catalog does not.
    const Case cases[] = {
        {"GET /catalog HTTP/1.1", LocalRoute::catalog()},     {"GET /catalog/ HTTP/1.1", LocalRoute::catalog()},
        {"GET /catalog?q=1 HTTP/1.1", LocalRoute::catalog()}, {"get /catalog HTTP/1.1", LocalRoute::catalog()},
        {"POST /catalog HTTP/1.1", LocalRoute::notFound()},   {"HEAD /catalog HTTP/1.1", LocalRoute::notFound()},
        {"GET /capture HTTP/1.1", LocalRoute::notFound()},    {"GET /Catalog HTTP/1.1", LocalRoute::notFound()},
        {"GET /catalog// HTTP/1.1", LocalRoute::notFound()},  {"GET / HTTP/1.1", LocalRoute::notFound()},
    };
    for (const Case& c : cases) EXPECT_EQ(routeOf(authorized(c.line)), c.route) << c.line;
}

TEST(LocalRouter, ACaptureBodyIsAnObjectOfOptionalStrings) {
    struct Case {
        const char* what;
        std::string body;
        LocalRoute route;
    };
    const LocalRoute unreadable = LocalRoute::badRequest("Expected { id, text }.");
    const std::vector<Case> cases = {
        {"id and text", R"({"id":"c-1","text":"buy milk"})", LocalRoute::capture("c-1", "buy milk")},
        {"untrimmed, other keys ignored", R"({"id":" c-1 ","text":"x\n","brain":7})",
         LocalRoute::capture(" c-1 ", "x\n")},
        {"an empty object", "{}", LocalRoute::capture("", "")},
        {"null id", R"({"id":null,"text":"x"})", LocalRoute::capture("", "x")},
        {"escapes decoded", R"({"id":"a\/b","text":"caf\u00e9"})", LocalRoute::capture("a/b", "caf\u00e9")},
        {"an empty body", "", unreadable},
        {"an array", R"([{"id":"a","text":"b"}])", unreadable},
        {"null", "null", unreadable},
        {"a string", R"("text")", unreadable},
        {"a number id", R"({"id":5,"text":"x"})", unreadable},
        {"an object text", R"({"id":"a","text":{}})", unreadable},
        {"a bool text", R"({"id":"a","text":true})", unreadable},
        {"not JSON", "id=a&text=b", unreadable},
        {"truncated JSON", R"({"id":"a","text":"b")", unreadable},
        {"text that is not UTF-8", std::string("{\"id\":\"a\",\"text\":\"\xff\"}"), unreadable},
        {"nesting deeper than the reader takes", std::string(20000, '[') + std::string(20000, ']'), unreadable},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(routeOf(authorized("POST /capture HTTP/1.1", c.body)), c.route) << c.what;
    }
}

}  // namespace
}  // namespace vevu
