// The product's public pages on its web app, and its support mailbox.
#pragma once

#include <string>
#include <string_view>

#include "identity/ServiceHosts.hpp"
#include "platform/url/Url.hpp"

namespace vevu::PublicLinks {

// web origin + "/site/privacy".
[[nodiscard]] url::Url privacyURL(const url::Url& webOrigin);
// web origin + "/site/terms".
[[nodiscard]] url::Url termsURL(const url::Url& webOrigin);

inline constexpr std::string_view supportEmail = hosts::supportEmail;
// "mailto:" and the support address.
[[nodiscard]] std::string supportURL();

// How reminders work on a phone, naming the web app's host where the default
// time is set.
[[nodiscard]] std::string localReminderCopy(const url::Url& webOrigin);

}  // namespace vevu::PublicLinks
