/*
 * Keeps the accounts of the fake services and the sessions opened for them, in two maps: accounts
 * by id, and session tokens that point to an account id. A request is resolved by going from its
 * bearer token to the id and from there to the account. Both maps can be saved as one JSON value
 * and loaded again.
 */
#include "FakeAccountStore.hpp"

#include <stdexcept>

#include "FakeState.hpp"
#include "model/JSONObjectBuilder.hpp"
#include "model/JSONObjectReader.hpp"

namespace vevu::fake {

JSONValue FakeAccount::toJSON() const {
    JSONObject out = JSONObjectBuilder().add("id", id).add("email", email).takeObject();
    // Set after id and email, so the extra fields must not contain those two keys; create and
    // fromJSON both keep them out.
    for (const auto& [key, value] : fields) out.set(key, value);
    return JSONValue(std::move(out));
}

FakeAccount FakeAccount::fromJSON(const JSONValue& json) {
    const JSONObjectReader in(json);
    // Whatever is neither id nor email lands in the extra fields, so a saved account comes back
    // with all of them.
    return {in.required<std::string>("id"), in.required<std::string>("email"), in.unknownKeys({"id", "email"})};
}

FakeAccount& FakeAccountStore::create(std::string email, const JSONObject& fields) {
    FakeAccount account{FakeState::newId("acct"), std::move(email), {}};
    for (const auto& [key, value] : fields) {
        // An id or email among the fields would otherwise overwrite the real one in toJSON.
        if (key != "id" && key != "email") account.fields.set(key, value);
    }
    // Copied first, so the key does not depend on an account that is being moved from.
    const std::string id = account.id;
    return accounts_.emplace(id, std::move(account)).first->second;
}

FakeAccount* FakeAccountStore::find(std::string_view accountId) {
    const auto found = accounts_.find(accountId);
    return found == accounts_.end() ? nullptr : &found->second;
}

FakeAccount* FakeAccountStore::findByEmail(std::string_view email) {
    // A plain search with an exact comparison, so letter case counts.
    for (auto& [id, account] : accounts_) {
        if (account.email == email) return &account;
    }
    return nullptr;
}

bool FakeAccountStore::remove(std::string_view accountId) {
    const auto found = accounts_.find(accountId);
    if (found == accounts_.end()) return false;
    // Sessions go before the account, so no token is left pointing to it. The order also matters
    // when the caller passes a view of the account's own id, which dies with the erase below.
    std::erase_if(sessions_, [accountId](const auto& session) { return session.second == accountId; });
    accounts_.erase(found);
    return true;
}

std::string FakeAccountStore::openSession(const std::string& accountId) {
    // A session may only be opened for an account that exists.
    if (!find(accountId)) throw std::logic_error("session for an unknown account");
    std::string token = FakeState::newToken();
    sessions_.emplace(token, accountId);
    return token;
}

bool FakeAccountStore::endSession(std::string_view token) {
    const auto found = sessions_.find(token);
    if (found == sessions_.end()) return false;
    sessions_.erase(found);
    return true;
}

FakeAccount* FakeAccountStore::accountForSession(std::string_view token) {
    const auto found = sessions_.find(token);
    // Gives null for an unknown token and also for a token whose account is not there, which can
    // happen after a load, as that does not compare the two lists.
    return found == sessions_.end() ? nullptr : find(found->second);
}

JSONValue FakeAccountStore::save() const {
    JSONArray accounts;
    for (const auto& [id, account] : accounts_) accounts.push_back(account.toJSON());
    JSONObject sessions;
    for (const auto& [token, accountId] : sessions_) sessions.append(token, accountId);
    return JSONObjectBuilder()
        .add("accounts", JSONValue(std::move(accounts)))
        .add("sessions", JSONValue(std::move(sessions)))
        .build();
}

void FakeAccountStore::load(const JSONValue& saved) {
    const JSONObjectReader in(saved);
    // A load replaces what was there. Without this, emplace would keep an old entry wherever a key
    // is already taken.
    reset();
    for (FakeAccount& account : in.required<std::vector<FakeAccount>>("accounts")) {
        const std::string id = account.id;
        accounts_.emplace(id, std::move(account));
    }
    for (auto& [token, accountId] : in.required<std::map<std::string, std::string>>("sessions")) {
        sessions_.emplace(token, accountId);
    }
}

void FakeAccountStore::reset() {
    accounts_.clear();
    sessions_.clear();
}

FakeAccount& requireAccount(const FakeRequest& request, FakeState& state) {
    const auto token = request.bearerToken();
    FakeAccount* account =
        token ? state.store<FakeAccountStore>(FakeAccountStore::kName).accountForSession(*token) : nullptr;
    // No token, an unknown token and a token without an account all get the same answer. It is
    // thrown, so callers can use the returned reference without a check.
    if (!account) throw FakeAnswer{FakeResponse::unauthorized()};
    return *account;
}

}  // namespace vevu::fake
