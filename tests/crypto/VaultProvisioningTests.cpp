/*
 * Follows a vault from provisioning through unlocking to a changed passphrase. One data key is
 * wrapped twice, under the passphrase and under the recovery key, and a verifier sealed with the
 * data key shows whether an unwrapped key belongs to the vault. Tests that need a damaged vault
 * build one with makeSmallVault, whose low passphrase count keeps unlocking quick, and alter a
 * copy of its config, so the error can be tied to the change. Provisioning and passphrase changes
 * write 600000 iterations and cost far more time.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "VaultTestSupport.hpp"
#include "crypto/RecoveryKit.hpp"
#include "crypto/VaultKeys.hpp"
#include "crypto/VaultProvisioning.hpp"
#include "platform/time/Clock.hpp"

namespace vevu {
namespace {

using Kind = VevuCryptoError::Kind;
using fixtures::vault::cryptoErrorOf;
using fixtures::vault::kSecretKey;
using fixtures::vault::makeSmallVault;
using fixtures::vault::secret;

// The other-client fixture is sealed under this passphrase too, so changing it here breaks
// OpensAVaultWrittenByAnotherClient.
const std::string kPassphrase = "correct horse battery";

VaultConfigV2 otherClientConfig() {
    return VaultConfigV2::fromJSON(JSONValue::parse(fixtures::vault::readFixture("other-client-config.json")));
}

// The one run at the real iteration count: what provisioning writes, and
// that it opens again both ways.
TEST(VaultProvisioning, ProvisionsAndUnlocksAtTheRealCount) {
    // nullopt lets provisioning generate the recovery key itself. The time carries a fraction so
    // that the check on wrapsUpdatedAt can show what happens to it.
    const ProvisionedVault vault = Vault::provision(secret(kPassphrase), std::nullopt, 1767225600123.75);
    const VaultConfigV2& config = vault.config;
    EXPECT_EQ(config.version, 2);
    EXPECT_TRUE(config.enabled);
    EXPECT_EQ(config.kdf, "pbkdf2-sha256");
    EXPECT_EQ(config.iterations, 600000);
    EXPECT_EQ(Vault::b64ToBytes(config.passphraseSalt).size(), 16u);
    EXPECT_EQ(Vault::b64ToBytes(config.recoverySalt).size(), 16u);
    EXPECT_NE(config.passphraseSalt, config.recoverySalt);
    // The fraction is cut off, not rounded: 123.75 at the end becomes 123, where rounding would
    // give 124.
    EXPECT_EQ(config.wrapsUpdatedAt, 1767225600123.0);
    // Fails if any one of the three optional wrap-key fields is set; a new vault starts without
    // them.
    EXPECT_FALSE(config.wrapPublicJwk || config.wrapPrivateWrap || config.wrapKeyCreatedAt);
    EXPECT_TRUE(config.unknown.empty());
    EXPECT_EQ(Vault::decryptString(config.verifier, vault.dek), Vault::check);
    ASSERT_TRUE(config.recoveryKitWrap);
    // This wrap runs the other way from recoveryWrap: the recovery key is sealed under the data
    // key, so an unlocked vault can read its own recovery key back.
    EXPECT_EQ(Vault::decryptString(*config.recoveryKitWrap, vault.dek), vault.secretKey.view());
    EXPECT_EQ(vault.secretKey.size(), 26u);
    // Parsing the stored form must change nothing, since derivation hashes exactly these 26
    // symbols.
    EXPECT_EQ(Vault::parseSecretKey(vault.secretKey.view()), vault.secretKey);

    EXPECT_EQ(Vault::unlockWithPassphrase(secret(kPassphrase), config), vault.dek);
    EXPECT_EQ(Vault::unlockWithRecoveryCode(Vault::formatSecretKey(vault.secretKey.view()), config), vault.dek);
}

TEST(VaultProvisioning, EveryProvisioningIsFreshAndKeepsAGivenSecretRaw) {
    // Four characters outside the BMP are 8 UTF-16 code units: long enough.
    const std::string emoji = "\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80";
    // The lower bound has to be in whole milliseconds like the stamp. With a raw clock value of
    // 1000.7, a stamp cut to 1000 in the same millisecond would seem to lie before it. The upper
    // bound can stay raw, as cutting only lowers the stamp.
    const double before = time::nowWholeMs();
    const ProvisionedVault a = Vault::provision(secret(emoji), secret("w1-7k3mq9-tx2hvr-b5n8zw-c4pldg-6f"));
    const double after = time::nowMs();
    const ProvisionedVault b = Vault::provision(secret(emoji), secret(kSecretKey));
    // Without a time given, the clock stamps the wraps in whole milliseconds.
    ASSERT_TRUE(a.config.wrapsUpdatedAt);
    EXPECT_GE(*a.config.wrapsUpdatedAt, before);
    EXPECT_LE(*a.config.wrapsUpdatedAt, after);
    EXPECT_EQ(std::trunc(*a.config.wrapsUpdatedAt), *a.config.wrapsUpdatedAt);
    // The code was given in lower case with prefix and dashes, but the vault keeps the bare
    // upper-case symbols.
    EXPECT_EQ(a.secretKey.view(), kSecretKey);
    EXPECT_EQ(b.secretKey.view(), kSecretKey);
    // Both vaults have the same passphrase and recovery key, so the differences below must come
    // from new random keys, salts and nonces.
    EXPECT_NE(a.dek, b.dek);
    EXPECT_NE(a.config.passphraseSalt, b.config.passphraseSalt);
    EXPECT_NE(a.config.recoverySalt, b.config.recoverySalt);
    EXPECT_NE(a.config.passphraseWrap, b.config.passphraseWrap);
    EXPECT_NE(a.config.recoveryWrap, b.config.recoveryWrap);
    EXPECT_NE(a.config.recoveryKitWrap, b.config.recoveryKitWrap);
    EXPECT_NE(a.config.verifier, b.config.verifier);
    EXPECT_EQ(Vault::unlockWithRecoveryCode(secret(kSecretKey), a.config), a.dek);
}

TEST(VaultProvisioning, RefusesBadInputBeforeAnyDerivation) {
    // Seven characters are refused, while the eight UTF-16 units of the emoji passphrase above
    // pass, which puts the minimum at 8.
    EXPECT_EQ(cryptoErrorOf([] { Vault::provision(secret("seven77")); }), Kind::weakPassphrase);
    // 25 symbols here and 27 below: a code that is too long gets the same kind as one that is too
    // short.
    EXPECT_EQ(cryptoErrorOf([] { Vault::provision(secret(kPassphrase), secret(kSecretKey.substr(0, 25))); }),
              Kind::incompleteRecoveryCode);
    EXPECT_EQ(cryptoErrorOf([] { Vault::provision(secret(kPassphrase), secret(kSecretKey + "2")); }),
              Kind::incompleteRecoveryCode);
}

TEST(VaultUnlock, PassphraseTypedAndRecoveryOpenTheSameKey) {
    const auto vault = makeSmallVault(kPassphrase, 1000, kSecretKey);
    EXPECT_EQ(Vault::unlockWithPassphrase(secret(kPassphrase), vault.config), vault.dek);
    EXPECT_EQ(Vault::unlockWithTypedPassphrase(secret(kPassphrase), vault.config), vault.dek);
    // The bare symbols, the dashed form with its prefix, and a lower-case copy with whitespace
    // around it must all reduce to the same 26 symbols before derivation.
    for (const char* code :
         {"7K3MQ9TX2HVRB5N8ZWC4PLDG6F", "W1-7K3MQ9-TX2HVR-B5N8ZW-C4PLDG-6F", " w1-7k3mq9-tx2hvr-b5n8zw-c4pldg-6f\n"}) {
        EXPECT_EQ(Vault::unlockWithRecoveryCode(secret(code), vault.config), vault.dek) << code;
    }
}

TEST(VaultUnlock, UsesTheConfigurationsOwnCount) {
    for (std::int64_t iterations : {1, 2500}) {
        const auto vault = makeSmallVault(kPassphrase, iterations);
        EXPECT_EQ(Vault::unlockWithPassphrase(secret(kPassphrase), vault.config), vault.dek);
        VaultConfigV2 other = vault.config;
        // The count feeds the derivation, so being off by one, 2501 for 2500, yields an unrelated
        // kek and the wrap does not authenticate.
        other.iterations = iterations + 1;
        EXPECT_EQ(cryptoErrorOf([&] { Vault::unlockWithPassphrase(secret(kPassphrase), other); }), Kind::decryptFailed);
    }
}

TEST(VaultUnlock, IterationCountFromSyncedDataIsBounded) {
    const auto vault = makeSmallVault(kPassphrase);
    // 4294967296 is 2^32 and would turn into 0 if narrowed to 32 bits, so the range check must see
    // the full 64-bit value. Without an upper bound, a damaged configuration could keep an unlock
    // deriving almost endlessly.
    for (std::int64_t iterations : {std::int64_t{0}, std::int64_t{-1}, std::int64_t{10'000'001},
                                    std::int64_t{4'294'967'296}, std::numeric_limits<std::int64_t>::max()}) {
        VaultConfigV2 config = vault.config;
        config.iterations = iterations;
        EXPECT_EQ(cryptoErrorOf([&] { Vault::unlockWithPassphrase(secret(kPassphrase), config); }),
                  Kind::invalidEnvelope)
            << iterations;
        // The added space means a trimmed second attempt would be possible here; the caller must
        // still see invalidEnvelope.
        EXPECT_EQ(cryptoErrorOf([&] { Vault::unlockWithTypedPassphrase(secret(kPassphrase + " "), config); }),
                  Kind::invalidEnvelope)
            << iterations;
        // The recovery path never reads the count.
        EXPECT_EQ(Vault::unlockWithRecoveryCode(secret(vault.secretKey), config), vault.dek);
    }
}

TEST(VaultUnlock, WrongPassphraseFailsTheOpenNotTheVerifier) {
    const auto vault = makeSmallVault(kPassphrase);
    // A wrong passphrase derives a wrong kek, so unwrapping already fails and the verifier is
    // never consulted. That is why the kind is decryptFailed and not wrongPassphrase.
    EXPECT_EQ(cryptoErrorOf([&] { Vault::unlockWithPassphrase(secret("correct horse batter"), vault.config); }),
              Kind::decryptFailed);
    // unlockWithPassphrase takes the text as it stands; the typed variant is the one that trims.
    EXPECT_EQ(cryptoErrorOf([&] { Vault::unlockWithPassphrase(secret(kPassphrase + " "), vault.config); }),
              Kind::decryptFailed);
}

TEST(VaultUnlock, TheVerifierDecidesWhetherTheKeyIsTheVaults) {
    const auto vault = makeSmallVault(kPassphrase);
    // The passphrase wrap opens but holds another key than the verifier's.
    VaultConfigV2 config = vault.config;
    const auto kek = Vault::derivePassphraseKek(kPassphrase, config.passphraseSalt, config.iterations);
    // A fresh data key under the right kek unwraps without error, but it cannot open the verifier,
    // which was sealed with the vault's own key.
    config.passphraseWrap = Vault::wrapDek(Vault::generateDek(), kek);
    EXPECT_EQ(cryptoErrorOf([&] { Vault::unlockWithPassphrase(secret(kPassphrase), config); }), Kind::decryptFailed);

    // The right key, but a verifier holding another text.
    VaultConfigV2 otherText = vault.config;
    // This verifier opens, so the decision falls to comparing its text with Vault::check, and a
    // mismatch gives wrongPassphrase. A letter that merely looks the same must not pass.
    otherText.verifier = Vault::encrypt(std::string_view("vevu-vault-chеck"), vault.dek);  // Cyrillic "е"
    EXPECT_EQ(cryptoErrorOf([&] { Vault::unlockWithPassphrase(secret(kPassphrase), otherText); }),
              Kind::wrongPassphrase);
}

TEST(VaultUnlock, DamagedConfigurationFields) {
    const auto vault = makeSmallVault(kPassphrase);
    VaultConfigV2 badSalt = vault.config;
    badSalt.passphraseSalt = "not base64";
    EXPECT_EQ(cryptoErrorOf([&] { Vault::unlockWithPassphrase(secret(kPassphrase), badSalt); }), Kind::invalidEnvelope);
    VaultConfigV2 badWrap = vault.config;
    badWrap.passphraseWrap.v = 2;
    EXPECT_EQ(cryptoErrorOf([&] { Vault::unlockWithPassphrase(secret(kPassphrase), badWrap); }), Kind::invalidEnvelope);
    VaultConfigV2 badVerifier = vault.config;
    // Sealed with the right key, so it opens, but FF FE is not UTF-8. The failure comes before any
    // text comparison and is therefore decryptFailed, not wrongPassphrase.
    badVerifier.verifier = Vault::encrypt(crypto::Bytes{0xFF, 0xFE}, vault.dek);
    EXPECT_EQ(cryptoErrorOf([&] { Vault::unlockWithPassphrase(secret(kPassphrase), badVerifier); }),
              Kind::decryptFailed);
}

TEST(VaultUnlock, TypedPassphraseRetriesOnceTrimmed) {
    const auto vault = makeSmallVault(kPassphrase);
    EXPECT_EQ(Vault::unlockWithTypedPassphrase(secret(kPassphrase + "\n"), vault.config), vault.dek);
    // U+00A0 is the no-break space, two bytes in UTF-8. Trimming ASCII whitespace alone would
    // leave it in place and the second attempt would fail.
    EXPECT_EQ(Vault::unlockWithTypedPassphrase(secret("\t " + kPassphrase + "\u00A0"), vault.config), vault.dek);
    // Only spaces: no second attempt, the first error stands.
    EXPECT_EQ(cryptoErrorOf([&] { Vault::unlockWithTypedPassphrase(secret("   "), vault.config); }),
              Kind::decryptFailed);
    // Trimming changes nothing: the first error stands.
    EXPECT_EQ(cryptoErrorOf([&] { Vault::unlockWithTypedPassphrase(secret("wrong one"), vault.config); }),
              Kind::decryptFailed);

    // A passphrase that was set with spaces around it opens as typed, and
    // not without them.
    const std::string spaced = "  " + kPassphrase + "  ";
    // The text must be tried as typed before it is trimmed; trimming at once would lock out the
    // owner of this vault.
    const auto spacedVault = makeSmallVault(spaced);
    EXPECT_EQ(Vault::unlockWithTypedPassphrase(secret(spaced), spacedVault.config), spacedVault.dek);
    EXPECT_EQ(cryptoErrorOf([&] { Vault::unlockWithTypedPassphrase(secret(kPassphrase), spacedVault.config); }),
              Kind::decryptFailed);
}

TEST(VaultUnlock, RecoveryFailuresAfterParsingAreAllRecoveryFailed) {
    const auto vault = makeSmallVault(kPassphrase, 1000, kSecretKey);
    // The last symbol is G instead of F. The code is complete and parses, but it derives another
    // kek.
    EXPECT_EQ(cryptoErrorOf([&] { Vault::unlockWithRecoveryCode(secret("7K0IK6PM4CFEK6J5HIU1DDLE3L"), vault.config); }),
              Kind::recoveryFailed);
    // A code that is too short is refused while parsing, so it keeps its own kind and tells the
    // user to finish typing.
    EXPECT_EQ(cryptoErrorOf([&] { Vault::unlockWithRecoveryCode(secret(kSecretKey.substr(0, 20)), vault.config); }),
              Kind::incompleteRecoveryCode);
    EXPECT_EQ(cryptoErrorOf([&] { Vault::unlockWithRecoveryCode(secret(""), vault.config); }),
              Kind::incompleteRecoveryCode);

    VaultConfigV2 badSalt = vault.config;
    // On the passphrase path a bad salt gives invalidEnvelope; here it is folded into
    // recoveryFailed.
    badSalt.recoverySalt = "%%";
    EXPECT_EQ(cryptoErrorOf([&] { Vault::unlockWithRecoveryCode(secret(kSecretKey), badSalt); }), Kind::recoveryFailed);
    VaultConfigV2 badVerifier = vault.config;
    // The same holds for a verifier with another text, which the passphrase path reports as
    // wrongPassphrase.
    badVerifier.verifier = Vault::encrypt(std::string_view("something else!!"), vault.dek);
    EXPECT_EQ(cryptoErrorOf([&] { Vault::unlockWithRecoveryCode(secret(kSecretKey), badVerifier); }),
              Kind::recoveryFailed);
}

TEST(VaultUnlock, OpensAVaultWrittenByAnotherClient) {
    const VaultConfigV2 config = otherClientConfig();
    // The fixture's data key is the 32 consecutive byte values 64 to 83 in hex. Both ways of
    // unlocking must arrive at it.
    const auto expected =
        fixtures::vault::keyFromHex("6465666768696a6b6c6d6e6f707172737475767778797a7b7c7d7e7f80818283");
    EXPECT_EQ(Vault::unlockWithPassphrase(secret(kPassphrase), config), expected);
    EXPECT_EQ(Vault::unlockWithRecoveryCode(secret("w1-7k3mq9-tx2hvr-b5n8zw-c4pldg-6f"), config), expected);
    ASSERT_TRUE(config.recoveryKitWrap);
    EXPECT_EQ(Vault::unwrapRecoveryKit(*config.recoveryKitWrap, expected).view(), kSecretKey);
}

TEST(VaultRewrap, NewPassphraseKeepsEverythingElse) {
    auto vault = makeSmallVault(kPassphrase, 1000, kSecretKey);
    // makeSmallVault leaves these two unset. Filling them makes the comparison below notice if
    // rewrapping drops unknown members or the wrap key's time.
    vault.config.unknown.set("deviceHint", JSONValue("web"));
    vault.config.wrapKeyCreatedAt = 17.0;

    // Rewrapping needs the data key but not the current passphrase. The time -1.9 becomes -1, cut
    // towards zero, where rounding down would give -2.
    const VaultConfigV2 rewrapped =
        Vault::rewrapPassphrase(secret("a brand new phrase"), vault.dek, vault.config, -1.9);
    EXPECT_EQ(rewrapped.iterations, 600000);
    EXPECT_NE(rewrapped.passphraseSalt, vault.config.passphraseSalt);
    EXPECT_NE(rewrapped.passphraseWrap, vault.config.passphraseWrap);
    EXPECT_EQ(rewrapped.wrapsUpdatedAt, -1.0);

    // Puts the four fields that may change back to their old values. Equality with the original
    // config then covers the remaining fields without naming them; a field that rewrapping is
    // newly meant to change has to be added here.
    VaultConfigV2 expected = rewrapped;
    expected.iterations = vault.config.iterations;
    expected.passphraseSalt = vault.config.passphraseSalt;
    expected.passphraseWrap = vault.config.passphraseWrap;
    expected.wrapsUpdatedAt = vault.config.wrapsUpdatedAt;
    EXPECT_EQ(expected, vault.config);

    EXPECT_EQ(cryptoErrorOf([&] { Vault::rewrapPassphrase(secret("short"), vault.dek, vault.config); }),
              Kind::weakPassphrase);
}

TEST(VaultChangePassphrase, OldStopsNewAndRecoveryOpen) {
    const auto vault = makeSmallVault(kPassphrase, 1000, kSecretKey);
    // The newline after the current passphrase is deliberate: it opens only through the trimmed
    // second attempt, so changing must accept what unlocking accepts.
    const ChangedPassphrase changed = Vault::changePassphrase(secret(kPassphrase + "\n"), secret("another good phrase"),
                                                              vault.config, 1767225600999.5);
    // The data key stays the same, so whatever is sealed under it needs no new encryption, and the
    // recovery wrap and verifier carry over untouched.
    EXPECT_EQ(changed.dek, vault.dek);
    EXPECT_EQ(changed.config.iterations, 600000);
    EXPECT_EQ(changed.config.wrapsUpdatedAt, 1767225600999.0);
    EXPECT_EQ(changed.config.recoveryWrap, vault.config.recoveryWrap);
    EXPECT_EQ(changed.config.verifier, vault.config.verifier);

    EXPECT_EQ(Vault::unlockWithPassphrase(secret("another good phrase"), changed.config), vault.dek);
    EXPECT_EQ(cryptoErrorOf([&] { Vault::unlockWithPassphrase(secret(kPassphrase), changed.config); }),
              Kind::decryptFailed);
    EXPECT_EQ(Vault::unlockWithRecoveryCode(secret(kSecretKey), changed.config), vault.dek);
}

TEST(VaultChangePassphrase, ChecksTheNewPassphraseFirstThenTheCurrentOne) {
    const auto vault = makeSmallVault(kPassphrase);
    // A short new passphrase fails before the (wrong) current one is tried.
    EXPECT_EQ(cryptoErrorOf([&] { Vault::changePassphrase(secret("wrong current"), secret("short"), vault.config); }),
              Kind::weakPassphrase);
    // The new passphrase is long enough this time, so the current one is tried and its wrap fails
    // to open.
    EXPECT_EQ(cryptoErrorOf(
                  [&] { Vault::changePassphrase(secret("wrong current"), secret("long enough now"), vault.config); }),
              Kind::decryptFailed);
}

}  // namespace
}  // namespace vevu
