/*
 * Turns the recovery secret into the text a user keeps and the envelope a vault keeps. The secret
 * may arrive raw or in display form, since parsing reduces both to the same symbols. Building the
 * document does not check the length, while wrapping and unwrapping share one check, so a partial
 * secret is neither sealed nor handed back.
 */
#include "crypto/RecoveryKit.hpp"

#include "crypto/RecoverySecret.hpp"
#include "platform/time/DateFormat.hpp"

namespace vevu::Vault {

namespace {

bool hasEmail(const std::optional<std::string>& email) { return email && !email->empty(); }

std::string entryTitle(std::string_view title, const std::optional<std::string>& email) {
    std::string text(title);
    if (hasEmail(email)) text.append(" (").append(*email).append(")");
    return text;
}

// Counts symbols after parsing, so the 33-character display form yields 26. More than 26 symbols
// fail just as fewer do.
SecretString parsedSecret(std::string_view secretKey) {
    SecretString secret = parseSecretKey(secretKey);
    if (secret.size() != secretKeyLength) throw VevuCryptoError(VevuCryptoError::Kind::incompleteRecoveryCode);
    return secret;
}

}  // namespace

SecretString recoveryKitDocument(std::string_view secretKey, const std::optional<std::string>& email, double dateMs,
                                 const time::Calendar& calendar) {
    SecretString document("Vevu Recovery Kit\n");
    if (hasEmail(email)) document.append("Account: ").append(*email).append("\n");
    document.append("Made ").append(time::longDate(dateMs, calendar)).append("\n");
    document.append("\nRecovery code:\n");
    // The temporary display text lives until the end of this statement, so its view stays valid
    // while it is appended.
    document.append(formatSecretKey(secretKey).view()).append("\n");
    document.append(
        "\nKeep this offline. Vevu cannot recreate it.\n"
        "Anyone with this code can open your vault.\n"
        "If you forget your vault passphrase, this code is the only way back in.\n"
        "If you make a new kit later, destroy this one. It will not open the vault anymore.");
    return document;
}

SecretString recoveryKitDocument(std::string_view secretKey, const std::optional<std::string>& email, double dateMs) {
    return recoveryKitDocument(secretKey, email, dateMs, time::Calendar::current());
}

std::string passphraseEntry(const std::optional<std::string>& email) {
    return entryTitle("Vevu vault passphrase", email);
}

std::string recoveryKitEntry(const std::optional<std::string>& email) { return entryTitle("Vevu recovery kit", email); }

CipherEnvelope wrapRecoveryKit(std::string_view secretKey, const SymmetricKey& dek) {
    const SecretString secret = parsedSecret(secretKey);
    return encrypt(secret.view(), dek);
}

// The length is checked again after decryption, because an envelope that opens does not prove that
// it holds a full secret.
SecretString unwrapRecoveryKit(const CipherEnvelope& wrapped, const SymmetricKey& dek) {
    const SecretString opened = decryptSecretString(wrapped, dek);
    return parsedSecret(opened.view());
}

}  // namespace vevu::Vault
