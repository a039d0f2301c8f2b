// Where the hosted services live, and the product's mail addresses: the one
// place that names them. Each origin must be an absolute https URL without a
// path (request and page paths are resolved against it or appended to it);
// originFromSetting checks that where the origins are first used.
#pragma once

#include <optional>
#include <string_view>

#include "platform/url/Url.hpp"

namespace vevu::hosts {

// The identity service: sign-in, the account, the vault's records and blobs.
inline constexpr std::string_view identityOrigin = "https://id.vevu.app";
// The product's web app: the pages the app opens in the browser.
inline constexpr std::string_view webOrigin = "https://vevu.app";
// The ingest service: the mailbox of captures sent by mail or text message.
inline constexpr std::string_view ingestOrigin = "https://ingest.vevu.app";
// The support site: help pages the app links to (the countries that text
// capture serves, ...).
inline constexpr std::string_view supportOrigin = "https://support.vevu.app";
// The product's support mailbox.
inline constexpr std::string_view supportEmail = "support@vevu.app";
// Where the user asks for an account to be erased sooner.
inline constexpr std::string_view privacyEmail = "privacy@vevu.app";
// The host name the app names when the identity service cannot be reached.
inline constexpr std::string_view publicWebHost = "vevu.app";
// The product's web domain: the relying party of its passkeys when the
// service names none, here and on the sign-in screen.
inline constexpr std::string_view relyingPartyDomain = publicWebHost;

// The URL when the text is an absolute https URL with a host and nothing
// after it: no user, no path (not even "/"), no query, no fragment.
[[nodiscard]] std::optional<url::Url> httpsOrigin(std::string_view text);

// httpsOrigin of a built-in setting; a setting that is not one is a broken
// build, and throws std::logic_error naming which.
[[nodiscard]] url::Url originFromSetting(std::string_view setting);

}  // namespace vevu::hosts
