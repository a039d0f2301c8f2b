#include <gtest/gtest.h>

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

}  // namespace
}  // namespace vevu
