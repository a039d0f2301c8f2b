/*
 * Checks the length rule for new vault passphrases and the form check that also compares the
 * repeated entry. The rule is available as a function that throws and as one that returns a
 * message, and both must agree on each text. Length is measured in UTF-16 units, with 8 as the
 * minimum.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "VaultTestSupport.hpp"
#include "crypto/PassphraseRules.hpp"

namespace vevu {
namespace {

using Kind = VevuCryptoError::Kind;

TEST(PassphraseRules, CountsUtf16CodeUnits) {
    struct Case {
        const char* passphrase;
        bool acceptable;
    };
    const Case cases[] = {
        {"", false},
        {"1234567", false},
        {"12345678", true},
        // Three characters outside the BMP are 6 units, four are 8.
        {"\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80", false},
        {"\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80", true},
        // Seven "é" of two bytes each are 7 units, however many bytes.
        {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", false},
        // Spaces count; nothing is trimmed.
        {"       x", true},
    };
    // An acceptable passphrase gives no exception and no message; any other gives both.
    for (const Case& c : cases) {
        if (c.acceptable) {
            EXPECT_NO_THROW(Vault::assertPassphrase(c.passphrase)) << c.passphrase;
            EXPECT_EQ(Vault::newPassphraseProblem(c.passphrase), std::nullopt) << c.passphrase;
        } else {
            EXPECT_EQ(fixtures::vault::cryptoErrorOf([&] { Vault::assertPassphrase(c.passphrase); }),
                      Kind::weakPassphrase)
                << c.passphrase;
            EXPECT_EQ(Vault::newPassphraseProblem(c.passphrase), "Use at least 8 characters for the vault passphrase.")
                << c.passphrase;
        }
    }
}

TEST(PassphraseRules, FormCheckReportsAMismatchFirst) {
    const std::string mismatch = "Those passphrases do not match.";
    EXPECT_EQ(Vault::newPassphraseProblem("short", "other"), mismatch);
    // A trailing space makes the entries differ, as nothing is trimmed here either.
    EXPECT_EQ(Vault::newPassphraseProblem("long enough", "long enough "), mismatch);
    EXPECT_EQ(Vault::newPassphraseProblem("long enough", "long enough"), std::nullopt);
    // With equal entries the length rule gets its turn. The first pair was also too short, but
    // reported only the mismatch.
    EXPECT_EQ(Vault::newPassphraseProblem("short", "short"), "Use at least 8 characters for the vault passphrase.");
    // Canonically equivalent spellings are the same passphrase to the form.
    EXPECT_EQ(Vault::newPassphraseProblem("caf\xC3\xA9 au lait", "cafe\xCC\x81 au lait"), std::nullopt);
}

}  // namespace
}  // namespace vevu
