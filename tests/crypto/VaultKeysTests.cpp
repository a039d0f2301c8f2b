/*
 * Pins how a secret becomes a wrapping key and how that key protects the data key. PBKDF2 turns a
 * passphrase or recovery key and a base64 salt into 32 bytes, and wrapDek seals the data key under
 * them. Known answers hold the derivation steady, because any change to it would leave existing
 * wraps unopenable. Bad salts, counts and plaintexts then show which error each cause gives.
 */
#include <gtest/gtest.h>

#include <string>

#include "VaultTestSupport.hpp"
#include "crypto/VaultKeys.hpp"
#include "platform/crypto/CryptoError.hpp"

namespace vevu {
namespace {

using Kind = VevuCryptoError::Kind;
using fixtures::vault::cryptoErrorOf;
using fixtures::vault::fromHex;
using fixtures::vault::keyOf;

// Copies the bytes into the type that fromHex results are compared in.
crypto::Bytes plain(const crypto::SecureBytes& bytes) { return crypto::Bytes(bytes.begin(), bytes.end()); }

// The salt argument is base64: "c2FsdA==" decodes to the four bytes of "salt". Hashing the encoded
// text instead would miss the published answer.
TEST(VaultKeys, DerivesStandardPbkdf2HmacSha256) {
    // RFC 7914 / widely published vector: "password", "salt", 4096 rounds.
    EXPECT_EQ(plain(Vault::derivePbkdfKey("password", "c2FsdA==", 4096)),
              fromHex("c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a"));
    // The recovery key: the raw symbols over the decoded salt bytes, 10000 rounds.
    const auto recovery = Vault::deriveRecoveryKek("7K3MQ9TX2HVRB5N8ZWC4PLDG6F", "AAECAwQFBgcICQoLDA0ODw==");
    // deriveRecoveryKek takes no count from the caller, so this answer also guards its fixed one.
    EXPECT_EQ(plain(Vault::dataRepresentation(recovery)),
              fromHex("af543831051dc5a077bc3d93ce99073fcc8ebdf2bfc490ff00d4726068e8f8da"));
}

TEST(VaultKeys, SecretIsUsedExactlyAsGiven) {
    const char* salt = "AAECAwQFBgcICQoLDA0ODw==";
    const auto plainKey = Vault::derivePbkdfKey("passphrase", salt, 10);
    // Nothing is trimmed, case-folded or normalized at this level. Forgiving stray spaces is left
    // to unlockWithTypedPassphrase.
    EXPECT_NE(Vault::derivePbkdfKey("passphrase ", salt, 10), plainKey);
    EXPECT_NE(Vault::derivePbkdfKey("Passphrase", salt, 10), plainKey);
    // "é" composed and decomposed are different bytes, so different keys.
    EXPECT_NE(Vault::derivePbkdfKey("caf\xC3\xA9", salt, 10), Vault::derivePbkdfKey("cafe\xCC\x81", salt, 10));
    EXPECT_EQ(Vault::derivePassphraseKek("passphrase", salt, 10), SymmetricKey(plainKey));
}

TEST(VaultKeys, SaltThatIsNotBase64IsRefusedBeforeDeriving) {
    // Missing padding, an inner space and symbols outside the alphabet. The kind is the one
    // b64ToBytes gives, although no envelope is involved.
    for (const char* salt : {"AAECAwQFBgcICQoLDA0ODw", "AAEC AwQFBgcICQoLDA0ODw==", "%%%%"}) {
        EXPECT_EQ(cryptoErrorOf([&] { Vault::derivePbkdfKey("pw", salt, 1); }), Kind::invalidEnvelope) << salt;
    }
}

TEST(VaultKeys, IterationCountOutsideTheAlgorithmIsAProgrammingError) {
    // A bad count passed directly surfaces as CryptoError. The unlock calls report a bad count in
    // a configuration as invalidEnvelope instead.
    EXPECT_THROW(Vault::derivePbkdfKey("pw", "c2FsdA==", 0), crypto::CryptoError);
    EXPECT_THROW(Vault::derivePbkdfKey("pw", "c2FsdA==", -5), crypto::CryptoError);
}

TEST(VaultKeys, WrapsTheKeyAsItsBase64Text) {
    const auto dek = Vault::generateDek();
    const auto kek = keyOf(0x42);
    const CipherEnvelope wrapped = Vault::wrapDek(dek, kek);
    // The sealed plaintext is the 44-character base64 text, not the raw bytes.
    const std::string text = Vault::decryptString(wrapped, kek);
    // 32 bytes need eleven base64 groups of four characters, hence 44.
    EXPECT_EQ(text.size(), 44u);
    EXPECT_EQ(text, Vault::bytesToB64(Vault::dataRepresentation(dek)));
    EXPECT_EQ(Vault::unwrapDek(wrapped, kek), dek);
    EXPECT_EQ(cryptoErrorOf([&] { Vault::unwrapDek(wrapped, keyOf(0x43)); }), Kind::decryptFailed);
}

TEST(VaultKeys, UnwrapRefusesPlaintextThatIsNotAKey) {
    const auto kek = keyOf(5);
    struct Case {
        const char* name;
        CipherEnvelope wrapped;
        Kind expected;
    };
    // All rows but the last are sealed under the right kek, so they open and the refusal concerns
    // their plaintext. Bad base64 gives invalidEnvelope; text that is not UTF-8 or decodes to the
    // wrong length gives decryptFailed, just as a wrong kek does.
    const Case cases[] = {
        {"not UTF-8", Vault::encrypt(crypto::Bytes{0xC3, 0x28}, kek), Kind::decryptFailed},
        {"not base64", Vault::encrypt(std::string_view("this is no key"), kek), Kind::invalidEnvelope},
        // Base64 of 16 and 33 bytes: decodes, but is no 256-bit key.
        {"16 bytes", Vault::encrypt(std::string_view(Vault::bytesToB64(crypto::Bytes(16, 1))), kek),
         Kind::decryptFailed},
        {"33 bytes", Vault::encrypt(std::string_view(Vault::bytesToB64(crypto::Bytes(33, 1))), kek),
         Kind::decryptFailed},
        {"empty", Vault::encrypt(std::string_view(""), kek), Kind::decryptFailed},
        {"invalid envelope", CipherEnvelope{2, "AAAAAAAAAAAAAAAA", "AAAA"}, Kind::invalidEnvelope},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cryptoErrorOf([&] { Vault::unwrapDek(c.wrapped, kek); }), c.expected) << c.name;
    }
}

TEST(VaultKeys, GeneratedDataKeysAreFresh) { EXPECT_NE(Vault::generateDek(), Vault::generateDek()); }

}  // namespace
}  // namespace vevu
