/*
 * Maps each secret kind to its fixed symbol, colour, title and legend text through four
 * independent switches. The functions keep no state, so notes and legend rows that ask for the
 * same kind get the same answers.
 */
#include "forms/SecretKind.hpp"

namespace vevu {

QString symbol(SecretKind kind) {
    switch (kind) {
        case SecretKind::account: return QStringLiteral("person.badge.key");
        case SecretKind::vault: return QStringLiteral("key.fill");
        case SecretKind::recovery: return QStringLiteral("lifepreserver");
    }
    // Reached only by a value outside the enumerators. With no default label, a compiler can warn
    // when a new kind lacks a case.
    return {};
}

ColorRole color(SecretKind kind) {
    switch (kind) {
        case SecretKind::account: return ColorRole::indigo;
        case SecretKind::vault: return ColorRole::forest;
        case SecretKind::recovery: return ColorRole::amber;
    }
    return ColorRole::secondary;
}

QString legendTitle(SecretKind kind) {
    switch (kind) {
        case SecretKind::account: return QStringLiteral("Account");
        case SecretKind::vault: return QStringLiteral("Vault passphrase");
        case SecretKind::recovery: return QStringLiteral("Recovery kit");
    }
    return {};
}

QString legendText(SecretKind kind) {
    switch (kind) {
        case SecretKind::account: return QStringLiteral("Passkey or email link. Signs you in.");
        case SecretKind::vault: return QStringLiteral("Unlocks your thoughts on every device.");
        case SecretKind::recovery: return QStringLiteral("The backup if you forget the passphrase.");
    }
    return {};
}

}  // namespace vevu
