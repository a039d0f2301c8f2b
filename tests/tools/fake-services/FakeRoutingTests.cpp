/*
 * Exercises routing, request parsing and answer building directly in memory, with no socket or
 * process. A request passes through the router, which picks a route by method and path, fills in
 * the path parameters and calls the handler with the shared state. Handlers read queries, tokens
 * and bodies through the request; a body that cannot be used is reported by throwing an answer,
 * which carries the response to send.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FakeMessages.hpp"
#include "FakeRouter.hpp"
#include "FakeState.hpp"
#include "model/JSONValue.hpp"

namespace {

using vevu::JSONObject;
using vevu::JSONValue;
using vevu::fake::FakeRequest;
using vevu::fake::FakeResponse;
using vevu::fake::FakeRouter;
using vevu::fake::FakeState;

FakeRequest requestFor(std::string method, std::string path, std::optional<std::string> query = std::nullopt) {
    FakeRequest request;
    request.method = std::move(method);
    request.path = std::move(path);
    request.query = std::move(query);
    return request;
}

TEST(FakeRouter, MatchesLiteralsParametersAndTheRest) {
    FakeRouter router;
    const auto answerWith = [](std::string name) {
        // The handler echoes its name and parameters, so the body shows which route was chosen and
        // what was decoded. The name is captured by value because the router calls the handler
        // after answerWith has returned.
        return [name](FakeRequest& request, FakeState&) {
            std::string body = name;
            for (const auto& [key, value] : request.parameters) body += " " + key + "=" + value;
            FakeResponse response;
            response.body = body;
            return response;
        };
    };
    router.add("GET", "/v1/me", answerWith("me"));
    router.add("DELETE", "/v1/me/passkeys/{id}", answerWith("passkey"));
    router.add("GET", "/v1/shared/{brain}/records", answerWith("shared"));
    // "{path...}" takes the remaining segments, slashes included, while a plain "{id}" takes
    // exactly one that is not empty.
    router.add("GET", "/v1/files/{path...}", answerWith("files"));
    // A second route with the same method and pattern is refused when it is added, not when a
    // request arrives.
    EXPECT_THROW(router.add("GET", "/v1/me", answerWith("again")), std::logic_error);

    FakeState state(std::nullopt);
    struct Case {
        std::string method;
        std::string path;
        int status;
        std::string body;
    };
    // The path is split before it is decoded: "abc%2F1" is one segment and becomes "abc/1", but
    // "a/b" is two and fits no route. A known path with the wrong method gives 405, an unknown
    // path 404.
    const std::vector<Case> cases = {
        {"GET", "/v1/me", 200, "me"},
        {"DELETE", "/v1/me/passkeys/abc%2F1", 200, "passkey id=abc/1"},
        {"DELETE", "/v1/me/passkeys/", 404, R"({"error":"Not found."})"},
        {"DELETE", "/v1/me/passkeys/a/b", 404, R"({"error":"Not found."})"},
        {"GET", "/v1/shared/brain-1/records", 200, "shared brain=brain-1"},
        {"GET", "/v1/files/a/b%20c", 200, "files path=a/b c"},
        {"GET", "/v1/files", 404, R"({"error":"Not found."})"},
        {"POST", "/v1/me", 405, R"({"error":"Method not allowed."})"},
        {"GET", "/v1/me/", 404, R"({"error":"Not found."})"},
        {"GET", "/v1/%6De", 404, R"({"error":"Not found."})"},  // literals match as sent
    };
    for (const Case& each : cases) {
        // Each case gets a fresh request, since dispatch takes it by mutable reference and the
        // handler reads the parameters from it.
        FakeRequest request = requestFor(each.method, each.path);
        const FakeResponse response = router.dispatch(request, state);
        EXPECT_EQ(response.status, each.status) << each.method << " " << each.path;
        EXPECT_EQ(response.body, each.body) << each.method << " " << each.path;
    }
}

TEST(FakeRequest, ReadsQueryItemsBearerTokensAndBodies) {
    // "after" is given twice and the first one counts, so 40 is read and not 41. "empty" has no
    // "=" and reads as an empty string, which differs from a missing item.
    FakeRequest request = requestFor("GET", "/v1/sync/records", "after=40&cursor=a+b%3Dc&empty&after=41");
    EXPECT_EQ(request.queryItem("after"), "40");
    EXPECT_EQ(request.queryItem("cursor"), "a+b=c");      // "+" is not a space
    EXPECT_EQ(request.formQueryItem("cursor"), "a b=c");  // as a web form reads it
    EXPECT_EQ(request.rawQueryItem("cursor"), "a+b%3Dc");
    EXPECT_EQ(request.formQueryItem("missing"), std::nullopt);
    EXPECT_EQ(request.queryItem("empty"), "");
    EXPECT_EQ(request.queryItem("missing"), std::nullopt);
    EXPECT_EQ(requestFor("GET", "/x").queryItem("after"), std::nullopt);

    // The scheme is matched by case, and an empty token counts as none.
    const std::vector<std::pair<std::string, std::optional<std::string>>> authorizations = {
        {"Bearer abc", "abc"}, {"bearer abc", std::nullopt}, {"Bearer ", std::nullopt}, {"Basic abc", std::nullopt}};
    for (const auto& [header, token] : authorizations) {
        request.headers = {{"authorization", header}};
        EXPECT_EQ(request.bearerToken(), token) << header;
    }

    request.body = "[1]";
    // jsonBody() accepts any JSON value; the same "[1]" is refused below, where an object is
    // required.
    EXPECT_EQ(request.jsonBody(), JSONValue(vevu::JSONArray{1}));
    // The 600 open brackets check that deeply nested input ends in the same 400 as other bad
    // bodies.
    for (const std::string& body : std::vector<std::string>{"[1]", "not json", std::string(600, '[')}) {
        request.body = body;
        try {
            (void)request.jsonObjectBody();
            // Reached only when nothing was thrown, which would let a bad body pass unnoticed.
            ADD_FAILURE() << body;
        } catch (const vevu::fake::FakeAnswer& answer) {
            EXPECT_EQ(answer.response.status, 400) << body;
        }
    }
}

TEST(FakeResponse, WritesTheServicesErrorRefusalAndRateLimitAnswers) {
    const FakeResponse error = FakeResponse::error(400, "Bad input.");
    EXPECT_EQ(error.status, 400);
    EXPECT_EQ(error.body, R"({"error":"Bad input."})");
    EXPECT_EQ(error.contentType, "application/json");

    const FakeResponse refusal =
        FakeResponse::refusal(413, "blob_missing", "Upload first.", JSONObject{{"ids", vevu::JSONArray{"att-1"}}});
    EXPECT_EQ(refusal.status, 413);
    // The extra fields sit beside code and error in one flat object.
    EXPECT_EQ(refusal.body, R"({"code":"blob_missing","error":"Upload first.","ids":["att-1"]})");

    const FakeResponse limited = FakeResponse::rateLimited(429, 2.5);
    EXPECT_EQ(limited.status, 429);
    // The fraction is kept here, and the 10 below is written without one. Both spellings of the
    // header name find it, so the lookup ignores case.
    EXPECT_EQ(vevu::fake::findHeader(limited.headers, "retry-after"), "2.5");
    EXPECT_EQ(limited.body, R"({"error":"Slow down."})");
    // The wait is in the header either way; the call that passes true also has it in the body.
    const FakeResponse busy = FakeResponse::rateLimited(503, 10, true);
    EXPECT_EQ(vevu::fake::findHeader(busy.headers, "Retry-After"), "10");
    EXPECT_EQ(busy.body, R"({"error":"Busy.","retryAfterSeconds":10})");

    EXPECT_EQ(FakeResponse::unauthorized().status, 401);
}

}  // namespace
