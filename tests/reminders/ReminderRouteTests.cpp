/*
 * Checks, case by case, how a reminder's channel and an account combine into a route, that is a
 * channel name with an address, or into no route. Two helpers build accounts that start out
 * reachable, and the cases then take away one condition or another. A single loop runs the table,
 * so a new rule needs only a new row.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "ReminderTestSupport.hpp"
#include "identity/VevuAccount.hpp"
#include "reminders/ReminderRoute.hpp"

namespace vevu {
namespace {

using fixtures::reminders::kPhone;

// An empty string stands for an account without an e-mail address, since the field is filled in
// either way.
VevuAccount account(std::string email = "anna@example.test") {
    VevuAccount a;
    a.id = "acct-1";
    a.email = std::move(email);
    return a;
}

// The defaults meet the conditions for a text message, so a case names only what it changes.
// Passing nullopt leaves a flag unknown, which is a different case from false.
VevuAccount texting(std::optional<std::string> phone = kPhone, std::optional<bool> verified = true,
                    std::optional<bool> optedOut = false) {
    VevuAccount a = account();
    a.phone = std::move(phone);
    a.phoneVerified = verified;
    a.smsOptedOut = optedOut;
    return a;
}

TEST(ReminderRoute, PicksTheChannelsAddressFromTheAccount) {
    using Route = std::optional<ReminderRoute>;
    struct Case {
        const char* name;
        std::optional<std::string> channel;
        std::optional<VevuAccount> account;
        Route expected;
    };
    // Unknown flags lean opposite ways: an absent verification blocks texting as false does, but
    // an absent opt-out permits it. An absent channel falls back to e-mail, while an empty,
    // unknown or differently cased one gives no route. Push uses the account id as its address, so
    // neither a missing e-mail address nor an unverified, opted-out phone matters to it.
    const Case cases[] = {
        {"no account", "email", std::nullopt, std::nullopt},
        {"no account, push", "push", std::nullopt, std::nullopt},
        {"no channel is e-mail", std::nullopt, account(), ReminderRoute{"email", "anna@example.test"}},
        {"no channel, no address", std::nullopt, account(""), std::nullopt},
        {"e-mail", "email", account(), ReminderRoute{"email", "anna@example.test"}},
        {"e-mail without an address", "email", account(""), std::nullopt},
        {"sms to a verified phone", "sms", texting(), ReminderRoute{"sms", kPhone}},
        {"rcs keeps its channel", "rcs", texting(), ReminderRoute{"rcs", kPhone}},
        {"sms, no phone", "sms", texting(std::nullopt), std::nullopt},
        {"sms, empty phone", "sms", texting(""), std::nullopt},
        {"sms, verification absent", "sms", texting(kPhone, std::nullopt), std::nullopt},
        {"sms, not verified", "sms", texting(kPhone, false), std::nullopt},
        {"sms, opted out", "sms", texting(kPhone, true, true), std::nullopt},
        {"rcs, opted out", "rcs", texting(kPhone, true, true), std::nullopt},
        {"sms, opt-out absent", "sms", texting(kPhone, true, std::nullopt), ReminderRoute{"sms", kPhone}},
        {"push goes to the account", "push", account(""), ReminderRoute{"push", "acct-1"}},
        {"push ignores the phone", "push", texting(kPhone, false, true), ReminderRoute{"push", "acct-1"}},
        {"unknown channel", "fax", texting(), std::nullopt},
        {"channels are exact", "SMS", texting(), std::nullopt},
        {"empty channel", "", account(), std::nullopt},
    };
    for (const Case& c : cases) {
        // The row's name goes into the failure message, as the loop would otherwise not tell which
        // case failed.
        EXPECT_EQ(ReminderRoute::pick(c.channel, c.account), c.expected) << c.name;
    }
}

}  // namespace
}  // namespace vevu
