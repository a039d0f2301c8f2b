/*
 * Turns a new token into a web credential, stores it off the main thread, and reduces every
 * outcome to either nothing or one fixed failure text.
 */
#include "Vevu/screens/settings/PasswordsSave.hpp"

#include <utility>

#include "Vevu/model/runtime/OffMain.hpp"
#include "Vevu/services/secrets/SecretBackend.hpp"
#include "identity/ServiceHosts.hpp"

namespace vevu {

std::string passwordsAccount(const MCPNewToken& token) {
    return "Hosted MCP: " + (token.label.empty() ? std::string("Token") : token.label);
}

std::string passwordsServer(const url::Url& webOrigin) {
    if (!webOrigin.host().empty()) return webOrigin.host();
    return std::string(hosts::publicWebHost);
}

async::Task<std::optional<std::string>> saveToPasswords(MCPNewToken token, url::Url webOrigin, StoreCredential store) {
    // Braced initializers run left to right, so the account name is read from the token before its
    // secret is moved out.
    secrets::WebCredential credential{passwordsServer(webOrigin), passwordsAccount(token), "https",
                                      crypto::SecretString(std::move(token.secret))};
    auto save = [credential = std::move(credential), store = std::move(store)] {
        // A throwing store is turned into a status, so it ends in the same failure text as a
        // refused save.
        try {
            return store(credential);
        } catch (...) {
            return secrets::status::notAvailable;
        }
    };
    const int status = co_await async::offMain(save);
    if (status == secrets::status::found) co_return std::nullopt;
    co_return std::string(passwordsFailureText);
}

}  // namespace vevu
