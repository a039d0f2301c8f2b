#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/url/LinkComponents.hpp"

namespace vevu::url {
namespace {

using Text = std::optional<std::string>;

TEST(LinkComponents, SplitsSchemeHostDecodedPathAndQuery) {
    struct Case {
        const char* link;
        Text scheme;
        Text host;
        const char* path;
        Text query;
    };
    const Case cases[] = {
        {"vevu://auth/link?token=abc", "vevu", "auth", "/link", "token=abc"},
        {"vevu:///auth/link?token=abc", "vevu", "", "/auth/link", "token=abc"},
        {"vevu://capture", "vevu", "capture", "", std::nullopt},
        {"VEVU://Capture?", "VEVU", "Capture", "", ""},
        {"https://user:pw@vevu.app:8443/notes/a%2Fb%2520c?web=1#top", "https", "vevu.app", "/notes/a/b%20c", "web=1"},
        {"https://[::1]:43127/s/abc", "https", "[::1]", "/s/abc", std::nullopt},
        {"https://xn--caf-dma.test/", "https", "xn--caf-dma.test", "/", std::nullopt},
        {"https://caf%C3%A9.test/", "https", "café.test", "/", std::nullopt},
        // No scheme: a path, or an authority after "//".
        {"/auth/link?token=t", std::nullopt, std::nullopt, "/auth/link", "token=t"},
        {"auth/link", std::nullopt, std::nullopt, "auth/link", std::nullopt},
        {"//vevu.app/auth/link", std::nullopt, "vevu.app", "/auth/link", std::nullopt},
        {"vevu:pair", "vevu", std::nullopt, "pair", std::nullopt},
        {"mailto:support@vevu.app", "mailto", std::nullopt, "support@vevu.app", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto parts = linkComponents(c.link);
        ASSERT_TRUE(parts) << c.link;
        EXPECT_EQ(parts->scheme, c.scheme) << c.link;
        EXPECT_EQ(parts->host, c.host) << c.link;
        EXPECT_EQ(parts->path, c.path) << c.link;
        EXPECT_EQ(parts->query, c.query) << c.link;
    }
}

TEST(LinkComponents, RefusesWhatNoURICanHold) {
    const char* const refused[] = {
        "",
        "vevu://auth/link?token=a b",
        "vevu://auth/link?token=a\nb",
        " vevu://capture",
        "vevu://capture?text=\xC3\xA9",
        "vevu://capture?text=50%",
        "vevu://capture?text=%zz",
        "vevu://capture#a#b",
        "https://vevu.app/a\"b",
        "https://vevu.app/<b>",
        "https://vevu.app:80a/",
        "https://[::1/",
        "https://a b/",
        "https://vevu.app/%C3",  // the path decodes to a byte that is not UTF-8
        "https://%FF/",
        "1vevu://auth",  // no scheme, and ":" in the first segment
        "vevu auth:link",
    };
    for (const char* link : refused) EXPECT_FALSE(linkComponents(link)) << link;
    EXPECT_FALSE(linkComponents(std::string_view("vevu://capture\0x", 16)));
    EXPECT_FALSE(linkComponents(std::string_view("vevu://capture?text=a\0", 22)));
}

TEST(LinkComponents, FirstQueryValueIsTheFirstItemOfThatExactName) {
    struct Case {
        const char* link;
        Text token;
    };
    const Case cases[] = {
        {"vevu://link?x=1&token=abc&token=def", "abc"},
        {"vevu://link?Token=abc&token=def", "def"},
        {"vevu://link?token&token=def", std::nullopt},  // the first has no value
        {"vevu://link?token=%20a%2Bb+c", " a+b+c"},
        {"vevu://link?token=%C3", std::nullopt},
        {"vevu://link", std::nullopt},
        {"vevu://link?", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto parts = linkComponents(c.link);
        ASSERT_TRUE(parts) << c.link;
        EXPECT_EQ(parts->firstQueryValue("token"), c.token) << c.link;
    }
}

}  // namespace
}  // namespace vevu::url
