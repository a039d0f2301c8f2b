// The two encodings passkey sign-in writes or reads by hand: the client
// data text a service compares, and the CBOR byte string libfido2 wraps
// authenticator data in.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Vevu/services/passkey/CborByteString.hpp"
#include "Vevu/services/passkey/SignInClientData.hpp"

namespace vevu::passkey {
namespace {

// Compares both encodings with fixed text and bytes. The client data is checked as one whole
// string, because a signature covers its exact bytes: a changed order, an added space or another
// escape would make different data. The CBOR side accepts a single byte string that fills the
// input completely, and gives nullopt for anything else.
std::string clientDataText(const crypto::Bytes& bytes) { return {bytes.begin(), bytes.end()}; }

TEST(SignInClientData, IsTheBrowsersSerialisationInItsOrder) {
    // Plain base64 of these five bytes is 3q2+7/8=, so this one value covers both replaced
    // characters, + to - and / to _, and the dropped padding.
    EXPECT_EQ(clientDataText(signInClientData(crypto::Bytes{0xDE, 0xAD, 0xBE, 0xEF, 0xFF}, "vevu.app")),
              R"({"type":"webauthn.get","challenge":"3q2-7_8","origin":"https://vevu.app"})");
    EXPECT_EQ(clientDataText(signInClientData({}, "vevu.app")),
              R"({"type":"webauthn.get","challenge":"","origin":"https://vevu.app"})");
    // A relying party never holds these, but the text stays JSON if it did.
    EXPECT_EQ(clientDataText(signInClientData({}, "a\"b\\c\n")),
              R"({"type":"webauthn.get","challenge":"","origin":"https://a\"b\\c\u000a"})");
}

TEST(CborByteString, UnwrapsExactlyOneDefiniteByteString) {
    const std::vector<std::uint8_t> content37(37, 0xAB);
    // In CBOR 0x40 marks a byte string, and the low five bits hold lengths up to 23. 37 does not
    // fit, so 0x58 announces one length byte.
    std::vector<std::uint8_t> oneByteLength = {0x58, 37};
    oneByteLength.insert(oneByteLength.end(), content37.begin(), content37.end());
    // 0x59 announces two length bytes, high byte first. 37 would fit in one, and the longer form
    // is accepted all the same.
    std::vector<std::uint8_t> twoByteLength = {0x59, 0x00, 37};
    twoByteLength.insert(twoByteLength.end(), content37.begin(), content37.end());

    struct Case {
        const char* name;
        std::vector<std::uint8_t> encoded;
        // nullopt means refused, which differs from an empty string that was read correctly.
        std::optional<std::vector<std::uint8_t>> content;
    };
    // 0x43 is 0x40 plus a length of 3. The length of eight 0xFF bytes is 2^64 - 1; added to the 9
    // header bytes in 64 bits it would wrap round to 8, so it must not pass as a short one.
    const std::vector<Case> cases = {
        {"short length in the first byte", {0x43, 1, 2, 3}, std::vector<std::uint8_t>{1, 2, 3}},
        {"empty string", {0x40}, std::vector<std::uint8_t>{}},
        {"one length byte", oneByteLength, content37},
        {"two length bytes", twoByteLength, content37},
        {"a text string, not bytes", {0x63, 'a', 'b', 'c'}, std::nullopt},
        {"a byte too many", {0x42, 1, 2, 3}, std::nullopt},
        {"a byte too few", {0x44, 1, 2, 3}, std::nullopt},
        {"length bytes missing", {0x59, 0x00}, std::nullopt},
        {"indefinite length", {0x5F, 0x41, 1, 0xFF}, std::nullopt},
        {"reserved length", {0x5C, 0}, std::nullopt},
        {"a length beyond any input", {0x5B, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 1}, std::nullopt},
        {"nothing", {}, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto content = cborByteStringContent(c.encoded);
        // Ends the test on a mismatch, so the expected content is dereferenced only when there is
        // one.
        ASSERT_EQ(content.has_value(), c.content.has_value()) << c.name;
        if (content) {
            EXPECT_EQ(std::vector<std::uint8_t>(content->begin(), content->end()), *c.content) << c.name;
        }
    }
}

}  // namespace
}  // namespace vevu::passkey
