#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/url/Url.hpp"
#include "platform/url/detail/UriReference.hpp"

namespace {

using vevu::url::Url;
namespace detail = vevu::url::detail;

std::string resolvedText(std::string_view base, std::string_view reference) {
    return detail::resolveReference(detail::splitReference(base), detail::splitReference(reference)).text();
}

// The examples of RFC 3986 section 5.4, normal and abnormal, against its base.
TEST(UriReference, ResolvesEveryExampleOfTheStandard) {
    const std::string base = "http://a/b/c/d;p?q";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"g:h", "g:h"},
        {"g", "http://a/b/c/g"},
        {"./g", "http://a/b/c/g"},
        {"g/", "http://a/b/c/g/"},
        {"/g", "http://a/g"},
        {"//g", "http://g"},
        {"?y", "http://a/b/c/d;p?y"},
        {"g?y", "http://a/b/c/g?y"},
        {"#s", "http://a/b/c/d;p?q#s"},
        {"g#s", "http://a/b/c/g#s"},
        {"g?y#s", "http://a/b/c/g?y#s"},
        {";x", "http://a/b/c/;x"},
        {"g;x", "http://a/b/c/g;x"},
        {"g;x?y#s", "http://a/b/c/g;x?y#s"},
        {"", "http://a/b/c/d;p?q"},
        {".", "http://a/b/c/"},
        {"./", "http://a/b/c/"},
        {"..", "http://a/b/"},
        {"../", "http://a/b/"},
        {"../g", "http://a/b/g"},
        {"../..", "http://a/"},
        {"../../", "http://a/"},
        {"../../g", "http://a/g"},
        // Abnormal examples.
        {"../../../g", "http://a/g"},
        {"../../../../g", "http://a/g"},
        {"/./g", "http://a/g"},
        {"/../g", "http://a/g"},
        {"g.", "http://a/b/c/g."},
        {".g", "http://a/b/c/.g"},
        {"g..", "http://a/b/c/g.."},
        {"..g", "http://a/b/c/..g"},
        {"./../g", "http://a/b/g"},
        {"./g/.", "http://a/b/c/g/"},
        {"g/./h", "http://a/b/c/g/h"},
        {"g/../h", "http://a/b/c/h"},
        {"g;x=1/./y", "http://a/b/c/g;x=1/y"},
        {"g;x=1/../y", "http://a/b/c/y"},
        {"g?y/./x", "http://a/b/c/g?y/./x"},
        {"g?y/../x", "http://a/b/c/g?y/../x"},
        {"g#s/./x", "http://a/b/c/g#s/./x"},
        {"g#s/../x", "http://a/b/c/g#s/../x"},
        {"http:g", "http:g"},
    };
    for (const auto& [reference, expected] : cases) {
        EXPECT_EQ(resolvedText(base, reference), expected) << "reference \"" << reference << "\"";
    }
}

TEST(Url, ResolvesPathsAgainstAnOriginAndEncodesWhatAURLCannotHold) {
    const auto origin = Url::parse("http://127.0.0.1:43130");
    ASSERT_TRUE(origin);
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"/v1/me", "http://127.0.0.1:43130/v1/me"},
        {"v1/me", "http://127.0.0.1:43130/v1/me"},
        {"/v1/sync/records?after=40&cursor=a+b=c", "http://127.0.0.1:43130/v1/sync/records?after=40&cursor=a+b=c"},
        {"/v1/a b", "http://127.0.0.1:43130/v1/a%20b"},
        {"/v1/café?name=Zoë", "http://127.0.0.1:43130/v1/caf%C3%A9?name=Zo%C3%AB"},
        {"/v1/%2F%41", "http://127.0.0.1:43130/v1/%2F%41"},
        {"/v1/100%", "http://127.0.0.1:43130/v1/100%25"},
        {"/v1/%zz", "http://127.0.0.1:43130/v1/%25zz"},
        {"/v1/[x]{y}|\"<>\\^`", "http://127.0.0.1:43130/v1/%5Bx%5D%7By%7D%7C%22%3C%3E%5C%5E%60"},
        {"/v1/x?q=a?b/c", "http://127.0.0.1:43130/v1/x?q=a?b/c"},
        {"/v1/x#fragment", "http://127.0.0.1:43130/v1/x"},
        {"/v1/a/../b/./c", "http://127.0.0.1:43130/v1/b/c"},
    };
    for (const auto& [path, expected] : cases) {
        const auto url = origin->resolve(path);
        ASSERT_TRUE(url) << path;
        EXPECT_EQ(url->text(), expected) << path;
    }
}

TEST(Url, APathFromTheRootReplacesTheOriginsOwnPath) {
    const auto base = Url::parse("https://example.test/api/v2/");
    ASSERT_TRUE(base);
    EXPECT_EQ(base->resolve("/v1/me")->text(), "https://example.test/v1/me");
    EXPECT_EQ(base->resolve("v1/me")->text(), "https://example.test/api/v2/v1/me");
}

TEST(Url, ReadsSchemeHostPortPathAndQuery) {
    const auto url = Url::parse("HTTP://Example.TEST:8080/a/b?c=d");
    ASSERT_TRUE(url);
    EXPECT_EQ(url->scheme(), "http");
    EXPECT_EQ(url->port(), 8080);
    EXPECT_EQ(url->path(), "/a/b");
    EXPECT_EQ(url->query(), "c=d");
    EXPECT_FALSE(url->hasUserInfo());

    EXPECT_EQ(Url::parse("https://vevu.app")->port(), 443);
    EXPECT_EQ(Url::parse("http://127.0.0.1")->port(), 80);
    EXPECT_EQ(Url::parse("https://vevu.app")->path(), "/");
    EXPECT_FALSE(Url::parse("https://vevu.app/x")->query().has_value());
    EXPECT_TRUE(Url::parse("http://user:secret@host.test/")->hasUserInfo());
    EXPECT_EQ(Url::parse("http://[::1]:9/")->host(), "[::1]");
}

TEST(Url, RefusesWhatIsNotAnAbsoluteURLWithAHost) {
    const std::vector<std::string> texts = {"",
                                            "/v1/me",
                                            "v1/me",
                                            "//host/x",
                                            "http://",
                                            "file:///etc/passwd",
                                            "http://a b/",
                                            "http://host:99999/",
                                            "http://host:-1/",
                                            "mailto:someone@example.test",
                                            std::string("http://host/\0x", 14)};
    for (const std::string& text : texts) {
        EXPECT_FALSE(Url::parse(text)) << text;
    }
}

TEST(Url, ReferencesThatNameAnotherAuthorityLeaveTheOrigin) {
    const auto origin = *Url::parse("http://127.0.0.1:43130");
    const std::vector<std::pair<std::string, bool>> cases = {
        {"/v1/me", true},
        {"//evil.example/v1/me", false},
        {"https://127.0.0.1:43130/v1/me", false},
        {"http://127.0.0.1:43131/v1/me", false},
        {"http://LOCALHOST:43130/v1/me", false},
        {"HTTP://127.0.0.1:43130/v1/me", true},
        {"//127.0.0.1:43130/v1/me", true},
    };
    for (const auto& [reference, same] : cases) {
        const auto url = origin.resolve(reference);
        ASSERT_TRUE(url) << reference;
        EXPECT_EQ(url->sameOrigin(origin), same) << reference;
    }
    EXPECT_TRUE(Url::parse("https://Vevu.App")->sameOrigin(*Url::parse("https://vevu.app:443")));
    const auto withUser = origin.resolve("//someone@127.0.0.1:43130/v1/me");
    ASSERT_TRUE(withUser);
    EXPECT_TRUE(withUser->sameOrigin(origin));
    EXPECT_TRUE(withUser->hasUserInfo());
}

TEST(Url, DotSegmentsAreFoundAlsoWhenPercentEncoded) {
    const std::vector<std::pair<std::string, bool>> segments = {
        {".", true}, {"..", true},  {"%2e", true}, {"%2E%2e", true},     {".%2E", true}, {"...", false},
        {"", false}, {"a.", false}, {".a", false}, {"%2e%2e%2e", false}, {"%2f", false}, {"%2", false},
    };
    for (const auto& [segment, isDot] : segments) EXPECT_EQ(vevu::url::isDotSegment(segment), isDot) << segment;

    EXPECT_TRUE(vevu::url::hasDotSegment("/v1/sync/blobs/.."));
    EXPECT_TRUE(vevu::url::hasDotSegment("/v1/./me"));
    EXPECT_TRUE(vevu::url::hasDotSegment("../v1"));
    EXPECT_FALSE(vevu::url::hasDotSegment("/v1/sync/blobs/a..b"));
    EXPECT_FALSE(vevu::url::hasDotSegment("/v1//me"));
}

TEST(Url, AppendsPathComponentsWithOneSlash) {
    EXPECT_EQ(Url::parse("http://127.0.0.1:43127")->appendingPathComponent("subscribe").text(),
              "http://127.0.0.1:43127/subscribe");
    EXPECT_EQ(
        Url::parse("https://vevu.app/")->appendingPathComponent("settings").appendingPathComponent("account").text(),
        "https://vevu.app/settings/account");
}

}  // namespace
