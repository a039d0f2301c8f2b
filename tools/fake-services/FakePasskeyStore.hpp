// Passkeys of the fake identity service: the challenges it handed out, each
// good for one answer, and the registered credentials. Signatures are not
// checked: an assertion counts when its credential is registered and its
// client data carries a challenge this service issued for a sign-in.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "FakeStore.hpp"
#include "model/JSONValue.hpp"

namespace vevu::fake {

class FakePasskeyStore : public FakeStore {
public:
    static constexpr const char* kName = "passkeys";

    // A fresh challenge for a sign-in (no account) or for a registration by
    // the account.
    [[nodiscard]] std::string issueChallenge(std::optional<std::string> accountId);
    // Uses up the challenge when it was issued for that purpose: a sign-in
    // challenge without an account, or a registration one of this account.
    [[nodiscard]] bool takeChallenge(std::string_view challenge, const std::optional<std::string>& accountId);

    void addCredential(const std::string& credentialId, const std::string& accountId);
    // The account of a registered credential.
    [[nodiscard]] const std::string* accountOf(std::string_view credentialId) const;
    bool removeCredential(std::string_view credentialId);
    void forget(std::string_view accountId);

    [[nodiscard]] const std::map<std::string, std::string, std::less<>>& credentials() const noexcept {
        return credentials_;
    }

    [[nodiscard]] JSONValue save() const override;
    void load(const JSONValue& saved) override;
    void reset() override;

private:
    // challenge -> the registering account, "" for a sign-in
    std::map<std::string, std::string, std::less<>> challenges_;
    std::map<std::string, std::string, std::less<>> credentials_;  // credential id -> account id
};

}  // namespace vevu::fake
