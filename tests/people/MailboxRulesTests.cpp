/*
 * Pins how a person's raw addresses reduce to a list that can be compared, and which addresses
 * count as automated senders.
 */
#include <gtest/gtest.h>

#include <string>

#include "PeopleTestSupport.hpp"
#include "people/MailboxRules.hpp"

namespace vevu {
namespace {

using fixtures::people::personNamed;

TEST(MailboxRules, EmailValuesAreNormalisedUniqueAndHoldAnAt) {
    const VaultPerson person =
        personNamed("person-1", "Ann", {"ann@x.io", "ANN@X.IO", "\u201Cann@x.io\u201D", "not an address", "b@y.io"});
    EXPECT_EQ(PeopleRules::emailValues(person), (std::vector<std::string>{"ann@x.io", "b@y.io"}));
}

TEST(MailboxRules, AutomatedMailboxes) {
    struct Case {
        std::string address;
        bool automated;
    };
    const Case cases[] = {
        {"No-Reply@shop.com", true},    {"do_not.reply@bank.com", true},
        {"mailer-daemon@mx.net", true}, {"auto-reply@x.io", true},
        {"automatic.reply@x.io", true}, {"team-noreply-eu@x.io", true},  // contained
        {"Bounces@list.org", true},     {"bounced@list.org", true},
        {"bounces+42@list.org", false},                     // neither equal nor containing a listed word
        {"mailerdaemons@x.io", false},  {"noreply", true},  // no "@": the whole text is the local part
        {"@noreply.com", false},        {"", false},
        {"\"NoReply@x.io\"", true},     {"ann@x.io", false},
    };
    // Only the part before the "@" is judged: "@noreply.com" has an empty one, so the listed word
    // in its domain does not count.
    for (const Case& c : cases) EXPECT_EQ(PeopleRules::isAutomatedMailbox(c.address), c.automated) << c.address;
}

}  // namespace
}  // namespace vevu
