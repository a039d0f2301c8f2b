// Subscriptions are sold on the web app only: its pages, the line the app
// shows about them, and where a link to subscribe may be offered.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/url/Url.hpp"

namespace vevu::Billing {

inline constexpr std::string_view subscribePath = "/subscribe";
inline constexpr std::string_view accountPath = "/settings/account";
inline constexpr std::string_view copy =
    "Vevu does not sell subscriptions in the app. Start or manage a plan on the web. Same account, same vault.";

// web origin + "/subscribe".
[[nodiscard]] url::Url subscribeURL(const url::Url& webOrigin);
// web origin + "/settings/account".
[[nodiscard]] url::Url accountURL(const url::Url& webOrigin);

// Whether a call to action that opens the web subscribe page may be shown
// for a store country: the code ("USA" when absent) trimmed of spaces and
// line ends and upper-cased is "USA" or "US". An empty code does not allow
// it.
[[nodiscard]] bool allowsWebSubscribeCTA(const std::optional<std::string>& countryCode);

// The country of the platform store's storefront. This computer has no
// platform store, so there is none.
[[nodiscard]] std::optional<std::string> storefrontCountry();

}  // namespace vevu::Billing
