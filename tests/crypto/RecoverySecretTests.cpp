#include <gtest/gtest.h>

#include <set>
#include <string>

#include "VaultTestSupport.hpp"
#include "crypto/RecoverySecret.hpp"

namespace vevu {
namespace {

using fixtures::vault::kSecretKey;
const std::string kDisplay = "W1-7K3MQ9-TX2HVR-B5N8ZW-C4PLDG-6F";

TEST(RecoverySecret, ParsesEveryTypedFormToTheRawSymbols) {
    const char* const typed[] = {
        "7K3MQ9TX2HVRB5N8ZWC4PLDG6F",
        "W1-7K3MQ9-TX2HVR-B5N8ZW-C4PLDG-6F",
        "  w1-7k3mq9-tx2hvr-b5n8zw-c4pldg-6f \n",
        "7K3MQ9 TX2HVR B5N8ZW C4PLDG 6F",
        "7k3mq9:tx2hvr.b5n8zw/c4pldg_6f",
        "\t\u00A0W1 7K3MQ9-TX2HVR-B5N8ZW-C4PLDG-6F\u2028",
    };
    for (const char* text : typed) EXPECT_EQ(Vault::parseSecretKey(text), kSecretKey) << text;
}

TEST(RecoverySecret, ParsingRules) {
    struct Case {
        const char* typed;
        const char* parsed;
    };
    const Case cases[] = {
        {"", ""},
        {"W1", ""},
        {"w1", ""},
        {"-- : !", ""},
        // Only the first leading group goes; the second W stays, its 1 is no symbol.
        {"W1W1-ABC", "WABC"},
        // I, O, U, 0 and 1 are never symbols.
        {"AIOU01B", "AB"},
        // The leading group only counts at the start, after trimming.
        {"AW1B", "AWB"},
        {" \n w1abc", "ABC"},
        // Full upper-casing: "ß" becomes "SS".
        {"straße", "STRASSE"},
        // Accented letters are other characters, not their base letter.
        {"A\xCC\x81"
         "B",
         "B"},
        {"\xC3\x89"
         "E",
         "E"},
        // The Kelvin sign is canonically the letter K.
        {"\xE2\x84\xAA"
         "Z",
         "KZ"},
        // Full-width letters are not the alphabet's.
        {"\xEF\xBC\xA1"
         "B",
         "B"},
    };
    for (const Case& c : cases) EXPECT_EQ(Vault::parseSecretKey(c.typed), c.parsed) << c.typed;
}

TEST(RecoverySecret, FormatsInGroupsOfSix) {
    const SecretString display = Vault::formatSecretKey(kSecretKey);
    EXPECT_EQ(display, kDisplay);
    ASSERT_EQ(display.size(), 33u);
    for (std::size_t dash : {2u, 9u, 16u, 23u, 30u}) EXPECT_EQ(display.view()[dash], '-') << dash;
    EXPECT_EQ(Vault::formatSecretKey(display.view()), display);
    EXPECT_EQ(Vault::formatSecretKey("w1 7k3mq9 tx2hvr b5n8zw c4pldg 6f"), display);
    EXPECT_EQ(Vault::formatSecretKey(""), "W1");
    EXPECT_EQ(Vault::formatSecretKey("--"), "W1");
    EXPECT_EQ(Vault::formatSecretKey("ABCDEF"), "W1-ABCDEF");
    EXPECT_EQ(Vault::formatSecretKey("ABCDEFG"), "W1-ABCDEF-G");
}

TEST(RecoverySecret, GeneratedSecretsAreRawAndParseToThemselves) {
    std::set<std::string> seen;
    std::set<char> symbols;
    for (int i = 0; i < 200; ++i) {
        const SecretString secret = Vault::generateSecretKey();
        ASSERT_EQ(secret.size(), Vault::secretKeyLength);
        for (char c : secret.view()) {
            ASSERT_NE(Vault::secretKeyAlphabet.find(c), std::string_view::npos) << secret.view();
            symbols.insert(c);
        }
        EXPECT_EQ(Vault::parseSecretKey(secret.view()), secret);
        seen.emplace(secret.view());
    }
    EXPECT_EQ(seen.size(), 200u);
    // 5200 draws reach every one of the 31 symbols.
    EXPECT_EQ(symbols.size(), Vault::secretKeyAlphabet.size());
}

}  // namespace
}  // namespace vevu
