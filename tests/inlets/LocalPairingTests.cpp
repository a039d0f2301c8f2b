/*
 * Fixes the listener's address and port, and checks the pairing links built from a token and a
 * port. Built links are compared with exact text and also handed to the recogniser, so both sides
 * must agree on the format.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <string>

#include "inlets/LocalListener.hpp"
#include "inlets/LocalPairing.hpp"

namespace vevu {
namespace {

TEST(LocalListener, ListensOnTheLoopbackAddressAtAFixedPort) {
    EXPECT_EQ(LocalListener::host, "127.0.0.1");
    EXPECT_EQ(LocalListener::port, 47221);
}

// Reserved characters are percent-encoded, so an "&" or "=" in a token cannot start another query
// item. A space becomes %20 rather than "+", and non-ASCII text is encoded by its UTF-8 bytes.
TEST(LocalPairing, LinkCarriesThePortAndTheTokenAsAQueryValue) {
    struct Case {
        const char* token;
        std::uint16_t port;
        const char* link;
    };
    const Case cases[] = {
        {"Zm9vYmFyLWJhei1xdXV4X3NlY3JldC10b2tlbi00My1j", LocalListener::port,
         "vevu://pair?port=47221&token=Zm9vYmFyLWJhei1xdXV4X3NlY3JldC10b2tlbi00My1j"},
        {"a&b=c+d e/f?g#h%", 7, "vevu://pair?port=7&token=a%26b%3Dc%2Bd%20e%2Ff%3Fg%23h%25"},
        {"caf\u00e9~.", 65535, "vevu://pair?port=65535&token=caf%C3%A9~."},
        {"", 0, "vevu://pair?port=0&token="},
    };
    // Failures name the row, never a token.
    for (std::size_t row = 0; row < std::size(cases); ++row) {
        const std::string link = LocalPairing::url(cases[row].token, cases[row].port);
        EXPECT_TRUE(link == cases[row].link) << "row " << row;
        EXPECT_TRUE(LocalPairing::isPairLink(link)) << "row " << row;
    }
}

TEST(LocalPairing, RecognisesTheSchemeAndHostInAnyLetterCase) {
    struct Case {
        const char* link;
        bool pairs;
    };
    const Case cases[] = {
        {"vevu://pair?port=47221&token=x", true},
        {"VEVU://PAIR", true},
        {"vevu://pair?x=1", true},
        {"vevu://pair", true},
        {"Vevu://Pair/some/path#frag", true},
        {"vevu://user@pair:99/", true},
        {"vevu://capture?text=x", false},
        {"https://pair/", false},
        {"vevu:pair", false},  // no host
        {"vevu:///pair", false},
        {"vevu:/pair", false},
        {"vevu://pa ir", false},
        {"vevu://", false},
        {"vevu://pairing", false},
        {"vevu://pair.example", false},
        {"xvevu://pair", false},
        {"://pair", false},
        {"1vevu://pair", false},
        {"pair", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(LocalPairing::isPairLink(c.link), c.pairs) << c.link;
}

}  // namespace
}  // namespace vevu
