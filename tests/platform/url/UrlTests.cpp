#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/url/Url.hpp"

namespace vevu {
namespace {

TEST(Url, AbsoluteNeedsASchemeAndNoNulByte) {
    struct Case {
        std::string text;
        bool absolute;
    };
    for (const Case& c : std::vector<Case>{
             {"https://ingest.example.com", true},
             {"http://127.0.0.1:8787", true},
             {"http://[::1]:8080/path?q=1", true},
             {"vevu-local://service", true},  // any scheme: a local service may have its own
             {"", false},
             {"not a url", false},
             {"ingest.example.com", false},
             {"/relative/path", false},
             {"https://exa mple.com", false},
             {std::string("https://example.com\0/evil", 25), false},
         }) {
        EXPECT_EQ(url::isAbsolute(c.text), c.absolute) << c.text;
    }
}

TEST(Url, AddressIsTheSchemeAndTheHostAlone) {
    struct Case {
        std::string text;
        std::optional<url::Address> address;
    };
    for (const Case& c : std::vector<Case>{
             {"vevu://pair?port=1&token=x", url::Address{"vevu", "pair"}},
             {"VEVU://PAIR", url::Address{"vevu", "PAIR"}},  // the parser lower-cases the scheme only
             {"vevu://me:pw@Pair:8080/p?q#f", url::Address{"vevu", "Pair"}},
             {"http://[::1]:47221/catalog", url::Address{"http", "[::1]"}},
             {"vevu:pair", std::nullopt},     // no host
             {"vevu:///pair", std::nullopt},  // an empty host, though curl reads one
             {"vevu:/pair", std::nullopt},
             {"vevu://", std::nullopt},
             {"vevu://pa ir", std::nullopt},
             {"pair", std::nullopt},
             {"", std::nullopt},
         }) {
        const auto address = url::address(c.text);
        ASSERT_EQ(address.has_value(), c.address.has_value()) << c.text;
        if (!address) continue;
        EXPECT_EQ(address->scheme, c.address->scheme) << c.text;
        EXPECT_EQ(address->host, c.address->host) << c.text;
    }
}

TEST(Url, PercentEncodingKeepsOnlyTheUnreservedBytes) {
    EXPECT_EQ(url::percentEncoded("AZaz09-._~"), "AZaz09-._~");
    EXPECT_EQ(url::percentEncoded("a&b=c+d e/f?g#h%:@!$'()*,;"),
              "a%26b%3Dc%2Bd%20e%2Ff%3Fg%23h%25%3A%40%21%24%27%28%29%2A%2C%3B");
    EXPECT_EQ(url::percentEncoded("caf\u00e9"), "caf%C3%A9");
    EXPECT_EQ(url::percentEncoded(std::string("a\0b", 3)), "a%00b");
    EXPECT_EQ(url::percentEncoded(""), "");

    // Longer than one call of the library may write.
    const std::string longText(3'000'000, '/');
    const std::string encoded = url::percentEncoded(longText);
    EXPECT_EQ(encoded.size(), 9'000'000u);
    EXPECT_EQ(encoded.substr(encoded.size() - 6), "%2F%2F");
}

TEST(Url, APathSegmentKeepsWhatAPathAllowsButTheSlash) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"att-3f1c9a2e-7b44-4c1e-9d0a-5e2b8c6f1a90", "att-3f1c9a2e-7b44-4c1e-9d0a-5e2b8c6f1a90"},
        {"AZaz09!$&'()*+,-.:=@_~", "AZaz09!$&'()*+,-.:=@_~"},
        {"att 1/x", "att%201%2Fx"},
        {"a/b/../c", "a%2Fb%2F..%2Fc"},
        {"%2F", "%252F"},
        {"?q#f;p[0]\"<>\\^`{|}", "%3Fq%23f%3Bp%5B0%5D%22%3C%3E%5C%5E%60%7B%7C%7D"},
        {"caf\u00e9 \u2603", "caf%C3%A9%20%E2%98%83"},
        {std::string("a\0b", 3), "a%00b"},
        {"bad \xC3", "bad%20%C3"},
        {"", ""},
    };
    for (const auto& [text, segment] : cases) EXPECT_EQ(url::percentEncodedPathSegment(text), segment) << text;
}

}  // namespace
}  // namespace vevu
