/*
 * Puts a layer that absorbs failures over the backend's read, write and erase: load, save and
 * remove each call one primitive, log a KeyStoreError and return normally. The other operations go
 * through these three, so they inherit that. Exceptions of other types still reach the caller.
 */
#include "Vevu/model/ports/KeyStore.hpp"

#include <array>
#include <string>

#include "model/JSONErrors.hpp"
#include "model/JSONValue.hpp"
#include "platform/log/Log.hpp"

namespace vevu {
namespace {

constexpr log::Logger kLog("keychain");

std::string_view describe(KeyStoreError::Kind kind) {
    switch (kind) {
        case KeyStoreError::Kind::unavailable: return "unavailable";
        case KeyStoreError::Kind::unwrapFailed: return "unwrap failed";
        case KeyStoreError::Kind::cancelled: return "cancelled";
    }
    return "unavailable";
}

// "<what> <account>: <failure>": the account names are fixed texts.
std::string failureLine(std::string_view what, std::string_view account, const KeyStoreError& error) {
    std::string line(what);
    line.append(" ").append(account).append(": ").append(describe(error.kind()));
    return line;
}

}  // namespace

KeyStoreError::KeyStoreError(Kind kind) : std::runtime_error(std::string(describe(kind))), kind_(kind) {}

bool KeyStoreError::isUserCancel(const std::exception_ptr& error) noexcept {
    // Rethrowing a null exception_ptr is undefined, so null is answered first.
    if (!error) return false;
    try {
        std::rethrow_exception(error);
    } catch (const KeyStoreError& failure) {
        return failure.kind() == Kind::cancelled;
    } catch (...) {
        // Catches whatever else was rethrown; an exception leaving this noexcept function would
        // end the program.
        return false;
    }
}

DeviceSecurityState KeyStore::securityState() {
    const auto stored = load(securityAccount);
    if (!stored) return {};
    // Text that is not JSON gives the default here; JSON of the wrong shape gets it through the
    // catch below.
    const auto json = JSONValue::tryParse(stored->view());
    if (!json) return {};
    try {
        return DeviceSecurityState::fromJSON(*json);
    } catch (const JSONDecodeError&) {
        // From another build, or damaged: start from the default.
        return {};
    }
}

// Reads the whole item; false can also mean that the store failed, so it does not prove the key is
// gone.
bool KeyStore::hasWrappedKey() { return load(dekAccount).has_value(); }

std::optional<crypto::SecretString> KeyStore::load(std::string_view account) {
    try {
        return read(account);
    } catch (const KeyStoreError& error) {
        kLog.info(failureLine("load", account, error));
        return std::nullopt;
    }
}

void KeyStore::save(std::string_view account, const crypto::SecretString& data) {
    try {
        write(account, data);
    } catch (const KeyStoreError& error) {
        kLog.error(failureLine("save", account, error));
    }
}

void KeyStore::saveSession(const crypto::SecretString& token) { save(sessionAccount, token); }

void KeyStore::remove(std::string_view account) {
    try {
        erase(account);
    } catch (const KeyStoreError& error) {
        kLog.info(failureLine("remove", account, error));
    }
}

void KeyStore::deleteAll() {
    // Each remove absorbs its own KeyStoreError, so a failure on "wrapped-dek" still lets
    // "wrap-kek" and the rest be tried.
    for (const std::string_view account : std::array{dekAccount, kekAccount, sessionAccount, securityAccount}) {
        remove(account);
    }
}

}  // namespace vevu
