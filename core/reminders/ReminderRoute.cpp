#include "reminders/ReminderRoute.hpp"

#include <string_view>

namespace vevu {

namespace {

constexpr std::string_view kEmail = "email";

// A phone that texts may go to: present, not empty, verified (absent counts
// as not), and not opted out.
bool canText(const VevuAccount& account) {
    return account.phone && !account.phone->empty() && account.phoneVerified.value_or(false) &&
           !account.smsOptedOut.value_or(false);
}

}  // namespace

std::optional<ReminderRoute> ReminderRoute::pick(const std::optional<std::string>& channel,
                                                 const std::optional<VevuAccount>& account) {
    if (!account) return std::nullopt;
    const std::string_view asked = channel ? std::string_view(*channel) : kEmail;
    if (asked == "sms" || asked == "rcs") {
        if (!canText(*account)) return std::nullopt;
        return ReminderRoute{std::string(asked), *account->phone};
    }
    if (asked == "push") return ReminderRoute{std::string(asked), account->id};
    if (asked == kEmail && !account->email.empty()) return ReminderRoute{std::string(kEmail), account->email};
    return std::nullopt;
}

}  // namespace vevu
