/*
 * Checks the text of responses and the handling of bearer tokens in LocalHttp. Responses are
 * compared whole once, then cut into head and body so that tables can vary the status and the JSON
 * separately. The token tests go from a header map to a token and from there to the comparison,
 * with one test running a real parse first to show that the parser's trimmed values and
 * lower-cased names fit the lookup.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <string>

#include "inlets/LocalHttp.hpp"
#include "inlets/LocalHttpParser.hpp"
#include "model/JSONValue.hpp"

namespace vevu {
namespace {

struct Split {
    std::string head;
    std::string body;
};

// The head keeps the CR LF of its last header line and the body starts after the blank line, which
// belongs to neither. Without a blank line everything lands in the head, so the comparison with
// headFor fails.
Split split(const std::string& response) {
    const std::size_t end = response.find("\r\n\r\n");
    if (end == std::string::npos) return {response, ""};
    return {response.substr(0, end + 2), response.substr(end + 4)};
}

// Ends in a single CR LF to match the head that split returns.
std::string headFor(const std::string& statusLine, std::size_t bodyBytes) {
    return statusLine +
           "\r\nContent-Type: application/json; charset=utf-8\r\nContent-Length: " + std::to_string(bodyBytes) +
           "\r\nCache-Control: no-store\r\nConnection: close\r\n";
}

// Written out in full without the helpers, so it also vouches for the layout that headFor assumes.
// The body has 18 bytes.
TEST(LocalHttpResponse, IsTheStatusLineTheFixedHeadersAndTheJSON) {
    const JSONValue locked(JSONObject{{"error", "locked"}});
    EXPECT_EQ(LocalHttp::response(423, locked),
              "HTTP/1.1 423 Locked\r\n"
              "Content-Type: application/json; charset=utf-8\r\n"
              "Content-Length: 18\r\n"
              "Cache-Control: no-store\r\n"
              "Connection: close\r\n"
              "\r\n"
              "{\"error\":\"locked\"}");
}

// The rows for 201 and 503 show that a status without a phrase of its own gets "Error", the same
// as 500.
TEST(LocalHttpResponse, ReasonPhraseByStatus) {
    const std::map<int, std::string> reasons = {
        {200, "OK"},           {202, "Accepted"},  {400, "Bad Request"},
        {401, "Unauthorized"}, {404, "Not Found"}, {413, "Payload Too Large"},
        {423, "Locked"},       {500, "Error"},     {201, "Error"},
        {503, "Error"},
    };
    for (const auto& [status, reason] : reasons) {
        const Split response = split(LocalHttp::response(status, JSONValue(JSONObject{})));
        EXPECT_EQ(response.head, headFor("HTTP/1.1 " + std::to_string(status) + " " + reason, 2)) << status;
        EXPECT_EQ(response.body, "{}");
    }
}

// A number that JSON cannot express empties the whole body to "{}", even when it sits deep in an
// array; the status line stays 202 and the length becomes 2.
TEST(LocalHttpResponse, BodyIsCompactJSONAndItsLengthCountsBytes) {
    struct Case {
        const char* what;
        JSONValue json;
        std::string body;
    };
    const Case cases[] = {
        {"slashes escaped, non-ASCII raw", JSONObject{{"id", "a/b"}, {"text", "caf\u00e9 \u2603"}},
         "{\"id\":\"a\\/b\",\"text\":\"caf\u00e9 \u2603\"}"},
        {"whole numbers without a fraction", JSONObject{{"n", 3.0}, {"x", 0.5}}, "{\"n\":3,\"x\":0.5}"},
        {"keys in the order given", JSONObject{{"status", "filed"}, {"id", "1"}, {"noteId", "n"}},
         "{\"status\":\"filed\",\"id\":\"1\",\"noteId\":\"n\"}"},
        {"a number that is not finite", JSONObject{{"n", std::numeric_limits<double>::infinity()}}, "{}"},
        {"NaN deep inside", JSONObject{{"a", JSONArray{JSONValue(std::numeric_limits<double>::quiet_NaN())}}}, "{}"},
    };
    for (const Case& c : cases) {
        const Split response = split(LocalHttp::response(202, c.json));
        EXPECT_EQ(response.body, c.body) << c.what;
        // size() counts bytes, so the accented e adds two and the snowman three; a length counted
        // in characters would cut the body short.
        EXPECT_EQ(response.head, headFor("HTTP/1.1 202 Accepted", c.body.size())) << c.what;
    }
}

// The value is split at its first space after any leading ones. The scheme matches in any letter
// case, and all that follows that one space is the token, unless nothing follows.
TEST(LocalHttpBearer, TakesTheTokenAfterTheSchemeWord) {
    struct Case {
        const char* value;
        std::optional<std::string> token;
    };
    const Case cases[] = {
        {"Bearer abc", "abc"},
        {"bearer abc def", "abc def"},
        {"BEARER x", "x"},
        {"BeArEr x", "x"},
        {"Bearer  abc", " abc"},  // the token keeps its leading space
        {"  Bearer abc", "abc"},  // empty pieces before the scheme are dropped
        {"Bearer abc ", "abc "},
        {"Basic abc", std::nullopt},
        {"Bearer", std::nullopt},
        {"Bearer ", std::nullopt},
        {"Bearer\tabc", std::nullopt},  // a tab separates nothing
        {"Bearerabc", std::nullopt},
        {"", std::nullopt},
        {"Token Bearer abc", std::nullopt},
    };
    // Failures name the row, never a token.
    for (std::size_t row = 0; row < std::size(cases); ++row) {
        EXPECT_TRUE(LocalHttp::bearer({{"authorization", cases[row].value}}) == cases[row].token) << "row " << row;
    }
    EXPECT_FALSE(LocalHttp::bearer({}));
    EXPECT_FALSE(LocalHttp::bearer({{"Authorization", "Bearer abc"}}))
        << "names are looked up as the parser leaves them: lower-cased";
}

TEST(LocalHttpBearer, ReadsTheTokenOfAParsedRequest) {
    const LocalHttpParse parsed = LocalHttpParser::parse(
        "GET /catalog HTTP/1.1\r\nAUTHORIZATION:   Bearer  s3cr3t  \r\n\r\n", LocalHttpParser::kMaxBodyBytes);
    // Must be an ASSERT, because the next line dereferences the request.
    ASSERT_TRUE(parsed.request);
    const auto token = LocalHttp::bearer(parsed.request->headers);
    EXPECT_TRUE(token == " s3cr3t");
    // A missing token would become an empty string here, which tokensMatch refuses, so this line
    // needs no check of its own.
    EXPECT_FALSE(LocalHttp::tokensMatch(token.value_or(""), "s3cr3t")) << "two spaces after the scheme fail";
}

// Two empty strings are equal yet do not match, so an absent token cannot pass against an empty
// one.
TEST(LocalHttpTokens, MatchOnlyTheSameNonEmptyBytes) {
    struct Case {
        const char* a;
        const char* b;
        bool match;
    };
    const Case cases[] = {
        {"Zm9vYmFyLWJhei1xdXV4", "Zm9vYmFyLWJhei1xdXV4", true},
        {"", "", false},
        {"abc", "", false},
        {"abc", "abd", false},
        {"xbc", "abc", false},
        {"abc", "abcd", false},
        {"abc", "ABC", false},
        {"caf\u00e9", "cafe\u0301", false},  // bytes, not canonical equivalence
    };
    for (std::size_t row = 0; row < std::size(cases); ++row) {
        EXPECT_EQ(LocalHttp::tokensMatch(cases[row].a, cases[row].b), cases[row].match) << "row " << row;
        // The swapped call shows that the order of arguments does not matter, for instance when
        // one token is a prefix of the other.
        EXPECT_EQ(LocalHttp::tokensMatch(cases[row].b, cases[row].a), cases[row].match) << "row " << row;
    }
}

}  // namespace
}  // namespace vevu
