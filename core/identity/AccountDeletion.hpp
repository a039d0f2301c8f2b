// The texts of deleting the account, and the path of the call that does it.
#pragma once

#include <string>
#include <string_view>

namespace vevu::AccountDeletion {

inline constexpr std::string_view path = "/v1/me/delete";
inline constexpr std::string_view confirmTitle = "Delete this account?";
inline constexpr std::string_view confirmButton = "Delete account";
inline constexpr std::string_view finishedMessage = "Account deleted. Active data is purged after 30 days.";

// What deleting does, naming the privacy mailbox that erases an account
// sooner.
[[nodiscard]] std::string websiteConfirmBody();
// websiteConfirmBody and a line on when a phone forgets its vault.
[[nodiscard]] std::string confirmDetail();

}  // namespace vevu::AccountDeletion
