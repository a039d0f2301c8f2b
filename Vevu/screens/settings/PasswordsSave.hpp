// A new hosted-MCP token saved to the user's Passwords: the desktop's
// password manager, through the Secret Service. The item is a web
// credential for the web app's host, under the account "Hosted MCP: " and
// the token's label ("Token" for none), holding the token's secret.
//
//     const std::optional<std::string> failure = co_await saveToPasswords(token, endpoints.webOrigin);
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "Vevu/model/runtime/Task.hpp"
#include "Vevu/services/secrets/WebCredentials.hpp"
#include "mcp/MCPRecords.hpp"
#include "platform/url/Url.hpp"

namespace vevu {

inline constexpr std::string_view passwordsFailureText = "Could not save to Passwords. Copy the token instead.";

// The account the token is saved under.
[[nodiscard]] std::string passwordsAccount(const MCPNewToken& token);
// The host the credential is for: the web origin's host, or the product's
// public host when the origin names none.
[[nodiscard]] std::string passwordsServer(const url::Url& webOrigin);

// Stores a credential and answers with a status of services/secrets.
using StoreCredential = std::function<int(const secrets::WebCredential&)>;

// Saves the token on the runtime's pool (the keyring may wait for the user
// to unlock it) and resumes on the main thread: none once stored, else
// passwordsFailureText, whatever the reason; the reason is neither shown
// nor logged.
[[nodiscard]] async::Task<std::optional<std::string>> saveToPasswords(
    MCPNewToken token, url::Url webOrigin, StoreCredential store = secrets::saveWebCredential);

}  // namespace vevu
