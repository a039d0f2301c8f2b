// The sign-in area: password, e-mailed link. Bodies and answers:
//
//   POST /v1/login       {"email", "password", "userAgent"} -> {"session", "account"};
//                        401 when the address or password does not match
//   POST /v1/auth/email  {"email", "intent", "userAgent"} -> {"ok": true}: a
//                        sign-in link in the app's scheme goes to the outbox
//                        and to standard output (to paste into the app); an
//                        unknown address gets a new account. With the flag
//                        "signin.issueAtOnce" true the answer is a session
//                        and the account instead.
//   POST /v1/auth/link   {"token", "userAgent"} -> {"session", "account"}; a
//                        token works once, an unknown one answers 401
//
// Control: PUT /_fake/accounts/{id}/password {"password"} sets the password
// login takes; GET /_fake/outbox gives {"messages": [...]}, the mails and
// texts sent (FakeSignInStore.hpp).
#include <cstdio>

#include "FakeAccountStore.hpp"
#include "FakeAreas.hpp"
#include "FakeRequestBodies.hpp"
#include "FakeService.hpp"
#include "FakeSignInStore.hpp"
#include "model/JSONObjectBuilder.hpp"

namespace vevu::fake {

namespace {

FakeResponse login(FakeRequest& request, FakeState& state, FakeSignInStore& signIn) {
    const JSONObject body = request.jsonObjectBody();
    const auto email = member<std::string>(body, "email");
    const auto password = member<std::string>(body, "password");
    (void)member<std::string>(body, "userAgent");
    const FakeAccount* account = state.store<FakeAccountStore>(FakeAccountStore::kName).findByEmail(email);
    if (!account || !signIn.passwordMatches(account->id, password)) {
        return FakeResponse::error(401, "That e-mail and password do not match.");
    }
    return signedIn(state, *account);
}

FakeResponse requestMail(FakeRequest& request, FakeState& state, FakeSignInStore& signIn) {
    const JSONObject body = request.jsonObjectBody();
    const auto email = member<std::string>(body, "email");
    (void)member<std::string>(body, "intent");
    (void)member<std::string>(body, "userAgent");
    if (email.empty()) return FakeResponse::error(400, "Enter your e-mail address.");

    auto& accounts = state.store<FakeAccountStore>(FakeAccountStore::kName);
    FakeAccount* account = accounts.findByEmail(email);
    if (!account) {
        account = &accounts.create(email, {});
        state.markChanged(FakeAccountStore::kName);
    }
    if (state.flagIsTrue("signin.issueAtOnce")) return signedIn(state, *account);

    const std::string link = signIn.mailLink(account->id, email);
    state.markChanged(FakeSignInStore::kName);
    // A development service has no mail: the link is printed to paste.
    std::printf("sign-in link for %s: %s\n", email.c_str(), link.c_str());
    std::fflush(stdout);
    return FakeResponse::json(JSONObjectBuilder(1).add("ok", true).build());
}

FakeResponse consumeLink(FakeRequest& request, FakeState& state, FakeSignInStore& signIn) {
    const JSONObject body = request.jsonObjectBody();
    const auto token = member<std::string>(body, "token");
    (void)member<std::string>(body, "userAgent");
    const auto accountId = signIn.consumeLink(token);
    if (!accountId) return FakeResponse::error(401, "That sign-in link has expired.");
    state.markChanged(FakeSignInStore::kName);
    const FakeAccount* account = state.store<FakeAccountStore>(FakeAccountStore::kName).find(*accountId);
    if (!account) return FakeResponse::error(401, "That sign-in link has expired.");
    return signedIn(state, *account);
}

}  // namespace

FakeResponse signedIn(FakeState& state, const FakeAccount& account) {
    const std::string session = state.store<FakeAccountStore>(FakeAccountStore::kName).openSession(account.id);
    state.markChanged(FakeAccountStore::kName);
    return FakeResponse::json(JSONObjectBuilder(2).add("session", session).add("account", account.toJSON()).build());
}

FakeResponse accountAnswer(const FakeAccount& account) {
    return FakeResponse::json(JSONObjectBuilder(1).add("account", account.toJSON()).build());
}

void registerSignInRoutes(FakeService& service) {
    auto& signIn = service.state.addStore<FakeSignInStore>(FakeSignInStore::kName);
    service.routes.add("POST", "/v1/login", withStore(signIn, &login));
    service.routes.add("POST", "/v1/auth/email", withStore(signIn, &requestMail));
    service.routes.add("POST", "/v1/auth/link", withStore(signIn, &consumeLink));

    service.control.add("PUT", "/_fake/accounts/{id}/password", [&signIn](FakeRequest& request, FakeState& state) {
        const std::string accountId = request.parameter("id");
        if (!state.store<FakeAccountStore>(FakeAccountStore::kName).find(accountId)) {
            return FakeResponse::error(404, "No such account.");
        }
        signIn.setPassword(accountId, member<std::string>(request.jsonObjectBody(), "password"));
        state.markChanged(FakeSignInStore::kName);
        return FakeResponse::json(JSONObjectBuilder(1).add("ok", true).build());
    });
    service.control.add("GET", "/_fake/outbox", [&signIn](FakeRequest&, FakeState&) {
        return FakeResponse::json(JSONObjectBuilder(1).add("messages", signIn.outbox()).build());
    });
}

}  // namespace vevu::fake
