// Reading the members of a request body, for the routes of every area: a
// member that is missing or of the wrong type answers 400 at once (throws
// FakeAnswer), so a client that sends a wrong body sees it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "FakeMessages.hpp"
#include "model/JSONObjectReader.hpp"

namespace vevu::fake {

struct FakeAccount;

// Gives this answer at once.
[[noreturn]] inline void answer(FakeResponse response) { throw FakeAnswer{std::move(response)}; }

// A member that must be there, of type T.
template <class T>
T member(const JSONObject& body, std::string_view key) {
    try {
        return JSONObjectReader(body).required<T>(key);
    } catch (const JSONDecodeError&) {
        answer(FakeResponse::error(400, "\"" + std::string(key) + "\" is missing or of the wrong type."));
    }
}

// A member that may be missing or null, of type T when present.
template <class T>
std::optional<T> optionalMember(const JSONObject& body, std::string_view key) {
    try {
        return JSONObjectReader(body).optional<T>(key);
    } catch (const JSONDecodeError&) {
        answer(FakeResponse::error(400, "\"" + std::string(key) + "\" is of the wrong type."));
    }
}

// A vault write names the account whose vault it is for ("vaultAccountId");
// a write for another account's vault is refused (409
// "vault_owner_mismatch"). A write that names none is taken.
void requireVaultOwner(const JSONObject& body, const FakeAccount& account);

}  // namespace vevu::fake
