// What the sign-in and phone routes keep: account passwords, the one-time
// tokens of e-mailed sign-in links, the pending phone codes, and the outbox
// of mails and text messages the service would have sent (read through the
// control interface). Secrets stay inside the fake and its control interface.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "FakeStore.hpp"
#include "model/JSONValue.hpp"

namespace vevu::fake {

class FakeSignInStore : public FakeStore {
public:
    static constexpr const char* kName = "signin";
    // Where a sign-in link takes the user: the app's scheme, as its mails do.
    static constexpr std::string_view kLinkPrefix = "vevu://auth/link?token=";

    void setPassword(const std::string& accountId, std::string password);
    [[nodiscard]] bool passwordMatches(std::string_view accountId, std::string_view password) const;

    // A new one-time link token for the account, its mail put in the
    // outbox; gives the link.
    [[nodiscard]] std::string mailLink(const std::string& accountId, const std::string& email);
    // The account of an unused link token, which is then used up.
    [[nodiscard]] std::optional<std::string> consumeLink(std::string_view token);

    // A new six-digit code for the number, texted to it (the outbox).
    void textCode(const std::string& accountId, const std::string& phone);
    // True when the code is the account's pending one, which is then used up.
    [[nodiscard]] bool consumeCode(std::string_view accountId, std::string_view code);
    void dropCode(std::string_view accountId);

    // Everything the account's data would leave behind once it is deleted.
    void forget(std::string_view accountId);

    // {"kind": "mail", "to", "accountId", "link", "token"} or
    // {"kind": "text", "to", "accountId", "code"}, oldest first.
    [[nodiscard]] const std::vector<JSONValue>& outbox() const noexcept { return outbox_; }

    [[nodiscard]] JSONValue save() const override;
    void load(const JSONValue& saved) override;
    void reset() override;

private:
    std::map<std::string, std::string, std::less<>> passwords_;  // account id -> password
    std::map<std::string, std::string, std::less<>> links_;      // token -> account id
    std::map<std::string, std::string, std::less<>> codes_;      // account id -> code
    std::vector<JSONValue> outbox_;
};

}  // namespace vevu::fake

namespace vevu::fake {

class FakeState;
struct FakeAccount;
struct FakeResponse;

// A new session for the account: {"session", "account"}, as every sign-in
// answers.
[[nodiscard]] FakeResponse signedIn(FakeState& state, const FakeAccount& account);
// {"account"}: what a change to the signed-in account answers.
[[nodiscard]] FakeResponse accountAnswer(const FakeAccount& account);

}  // namespace vevu::fake
