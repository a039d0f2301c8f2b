// Accounts and their bearer sessions: the part of the state every area
// stands on. Routes find the caller's account with requireAccount.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "FakeMessages.hpp"
#include "FakeStore.hpp"
#include "model/JSONValue.hpp"

namespace vevu::fake {

class FakeState;

struct FakeAccount {
    std::string id;
    std::string email;
    // Every other member of the account as the service answers it ("handle",
    // "timeZone", "ingestToken", ...), in the order set.
    JSONObject fields;

    // {"id", "email", ...fields}
    [[nodiscard]] JSONValue toJSON() const;
    static FakeAccount fromJSON(const JSONValue& json);
};

class FakeAccountStore : public FakeStore {
public:
    static constexpr const char* kName = "accounts";

    // A new account with a fresh id ("acct-<uuid>"). An id or e-mail in
    // `fields` is ignored.
    FakeAccount& create(std::string email, const JSONObject& fields);
    [[nodiscard]] FakeAccount* find(std::string_view accountId);
    [[nodiscard]] FakeAccount* findByEmail(std::string_view email);

    // Deletes the account and ends every session of it; false when there
    // was no such account.
    bool remove(std::string_view accountId);

    // A new session token for the account (which must exist).
    [[nodiscard]] std::string openSession(const std::string& accountId);
    // Ends the session; true when it was open.
    bool endSession(std::string_view token);
    // The account of an open session; nullptr when the token is unknown.
    [[nodiscard]] FakeAccount* accountForSession(std::string_view token);

    [[nodiscard]] JSONValue save() const override;
    void load(const JSONValue& saved) override;
    void reset() override;

private:
    std::map<std::string, FakeAccount, std::less<>> accounts_;
    std::map<std::string, std::string, std::less<>> sessions_;  // token -> account id
};

// The account of the request's bearer session; answers 401 (throws
// FakeAnswer) when the request has none or it is not open.
FakeAccount& requireAccount(const FakeRequest& request, FakeState& state);

}  // namespace vevu::fake
