/*
 * Checks the texts made around a recovery secret: the printable document, the entry titles and the
 * sealed kit. Documents are compared whole, as a heading built in the test plus one shared tail,
 * so a change in wording, line order or spacing fails. The sealing tests go through wrap and
 * unwrap, and also seal plaintexts directly with encrypt, to reach the checks that unwrap makes by
 * itself.
 */
#include <gtest/gtest.h>

#include <string>

#include "VaultTestSupport.hpp"
#include "crypto/RecoveryKit.hpp"

namespace vevu {
namespace {

using Kind = VevuCryptoError::Kind;
using fixtures::vault::cryptoErrorOf;
using fixtures::vault::keyOf;
using fixtures::vault::kSecretKey;

// 2026-01-01 03:30 UTC: still December 31 in New York.
constexpr double kMadeAt = 1767238200000.0;

// Begins with a newline, so a blank line follows the date, and ends without one. It is a plain
// pointer, so the text in front must be a std::string for + to join them.
const char* const kTail =
    "\n"
    "Recovery code:\n"
    "W1-7K3MQ9-TX2HVR-B5N8ZW-C4PLDG-6F\n"
    "\n"
    "Keep this offline. Vevu cannot recreate it.\n"
    "Anyone with this code can open your vault.\n"
    "If you forget your vault passphrase, this code is the only way back in.\n"
    "If you make a new kit later, destroy this one. It will not open the vault anymore.";

TEST(RecoveryKit, DocumentWithAndWithoutAccount) {
    const time::Calendar newYork("America/New_York", 1, "en_US");
    const std::string expectedWithout = std::string("Vevu Recovery Kit\nMade December 31, 2025\n") + kTail;
    EXPECT_EQ(Vault::recoveryKitDocument(kSecretKey, std::nullopt, kMadeAt, newYork), expectedWithout);
    // An empty account counts as no account: the Account line is left out, not printed blank.
    EXPECT_EQ(Vault::recoveryKitDocument(kSecretKey, std::string(), kMadeAt, newYork), expectedWithout);

    const std::string expectedWith =
        std::string("Vevu Recovery Kit\nAccount: ada@example.com\nMade December 31, 2025\n") + kTail;
    EXPECT_EQ(Vault::recoveryKitDocument(kSecretKey, std::string("ada@example.com"), kMadeAt, newYork), expectedWith);

    // The date follows the calendar's zone and locale.
    const time::Calendar berlin("Europe/Berlin", 2, "de_DE");
    // The same instant is 22:30 on December 31 in New York but 04:30 on January 1 in Berlin, so
    // day and year both change with the zone.
    EXPECT_EQ(Vault::recoveryKitDocument(kSecretKey, std::nullopt, kMadeAt, berlin),
              std::string("Vevu Recovery Kit\nMade 1. Januar 2026\n") + kTail);
}

TEST(RecoveryKit, DocumentUsesTheCurrentLocaleAndZoneByDefault) {
    // The test main pins en_US and America/New_York.
    EXPECT_EQ(Vault::recoveryKitDocument(kSecretKey, std::nullopt, kMadeAt),
              std::string("Vevu Recovery Kit\nMade December 31, 2025\n") + kTail);
}

TEST(RecoveryKit, AnyFormOfTheSecretGivesTheSameDocument) {
    // Zone and time are held equal on both sides, which leaves the spelling of the secret as the
    // only difference.
    const time::Calendar utc = time::Calendar::utc();
    EXPECT_EQ(Vault::recoveryKitDocument(kSecretKey, std::nullopt, 0, utc),
              Vault::recoveryKitDocument(" w1-7k3mq9-tx2hvr-b5n8zw-c4pldg-6f ", std::nullopt, 0, utc));
}

TEST(RecoveryKit, EntryTitles) {
    EXPECT_EQ(Vault::passphraseEntry(std::nullopt), "Vevu vault passphrase");
    EXPECT_EQ(Vault::passphraseEntry(std::string()), "Vevu vault passphrase");
    EXPECT_EQ(Vault::passphraseEntry(std::string("ada@example.com")), "Vevu vault passphrase (ada@example.com)");
    EXPECT_EQ(Vault::recoveryKitEntry(std::nullopt), "Vevu recovery kit");
    EXPECT_EQ(Vault::recoveryKitEntry(std::string()), "Vevu recovery kit");
    EXPECT_EQ(Vault::recoveryKitEntry(std::string("ada@example.com")), "Vevu recovery kit (ada@example.com)");
}

TEST(RecoveryKit, SealsTheRawSymbols) {
    const auto dek = keyOf(11);
    const CipherEnvelope wrapped = Vault::wrapRecoveryKit("W1-7K3MQ9-TX2HVR-B5N8ZW-C4PLDG-6F", dek);
    // Decrypting directly shows the text under the seal. Unwrapping alone would not prove it,
    // since unwrap also turns a sealed display form into raw symbols.
    EXPECT_EQ(Vault::decryptString(wrapped, dek), kSecretKey);
    EXPECT_EQ(Vault::unwrapRecoveryKit(wrapped, dek), kSecretKey);
    EXPECT_EQ(cryptoErrorOf([&] { Vault::unwrapRecoveryKit(wrapped, keyOf(12)); }), Kind::decryptFailed);
}

TEST(RecoveryKit, RefusesIncompleteSecrets) {
    const auto dek = keyOf(11);
    // Dropping the first symbol leaves 25 of 26, which wrap refuses.
    EXPECT_EQ(cryptoErrorOf([&] { Vault::wrapRecoveryKit(kSecretKey.substr(1), dek); }), Kind::incompleteRecoveryCode);
    // A kit sealed by another client in display form still opens to the raw symbols.
    EXPECT_EQ(Vault::unwrapRecoveryKit(Vault::encrypt(std::string_view("W1-7K3MQ9-TX2HVR-B5N8ZW-C4PLDG-6F"), dek), dek),
              kSecretKey);
    const CipherEnvelope short25 = Vault::encrypt(std::string_view(kSecretKey.substr(1)), dek);
    EXPECT_EQ(cryptoErrorOf([&] { Vault::unwrapRecoveryKit(short25, dek); }), Kind::incompleteRecoveryCode);
    // These bytes are an overlong form and never valid UTF-8. The key is right, yet the kind is
    // decryptFailed, not incompleteRecoveryCode.
    const CipherEnvelope notUtf8 = Vault::encrypt(crypto::Bytes{0xC0, 0xAF}, dek);
    EXPECT_EQ(cryptoErrorOf([&] { Vault::unwrapRecoveryKit(notUtf8, dek); }), Kind::decryptFailed);
}

}  // namespace
}  // namespace vevu
