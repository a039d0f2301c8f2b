/*
 * Checks the fixed facts the app shows or opens around an account: web page addresses, the support
 * mailbox, reminder and deletion texts, the subscribe rule by country, and the table of web
 * settings pages. Page addresses are built from an origin passed in, so the same code serves the
 * public site and a local server. Much of the wording is compared in full, so a change to the copy
 * has to be made here too.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "identity/AccountDeletion.hpp"
#include "identity/Billing.hpp"
#include "identity/IdentityEndpoints.hpp"
#include "identity/PublicLinks.hpp"
#include "identity/ServiceHosts.hpp"
#include "identity/WebSettings.hpp"
#include "platform/url/LinkComponents.hpp"

namespace vevu {
namespace {

// The text must be a valid address, because the parse result is used without a check.
url::Url origin(const char* text) { return *url::Url::parse(text); }

TEST(WebPages, ArePathsAppendedToTheGivenOrigin) {
    for (const char* base : {"https://vevu.app", "http://127.0.0.1:43127", "https://vevu.app/"}) {
        const url::Url web = origin(base);
        const std::string root = std::string(base).back() == '/' ? std::string(base) : std::string(base) + "/";
        EXPECT_EQ(PublicLinks::privacyURL(web).text(), root + "site/privacy") << base;
        EXPECT_EQ(PublicLinks::termsURL(web).text(), root + "site/terms") << base;
        EXPECT_EQ(Billing::subscribeURL(web).text(), root + "subscribe") << base;
        EXPECT_EQ(Billing::accountURL(web).text(), root + "settings/account") << base;
        EXPECT_EQ(WebSettings(WebSettings::brains).url(web).text(), root + "settings/brains") << base;
        EXPECT_EQ(WebSettings(WebSettings::templates).url(web).text(), root + "todos/templates") << base;
    }
    // The endpoints' own page addresses are these.
    const IdentityEndpoints& local = IdentityEndpoints::local();
    // Both ways to reach a page have to agree, whether the caller holds the endpoints or just an
    // origin.
    EXPECT_EQ(local.subscribeURL(), Billing::subscribeURL(local.webOrigin));
    EXPECT_EQ(local.accountSettingsURL(), Billing::accountURL(local.webOrigin));
    EXPECT_EQ(Billing::subscribePath, "/subscribe");
    EXPECT_EQ(Billing::accountPath, "/settings/account");
}

TEST(WebPages, TheSupportMailboxIsAMailtoAddress) {
    const std::string mailto = PublicLinks::supportURL();
    EXPECT_EQ(mailto, "mailto:" + std::string(PublicLinks::supportEmail));
    // Taking the link apart again shows that the mailbox is the path of the address, with nothing
    // added to it.
    const auto parts = url::linkComponents(mailto);
    ASSERT_TRUE(parts);
    EXPECT_EQ(parts->scheme, "mailto");
    EXPECT_EQ(parts->path, PublicLinks::supportEmail);
}

TEST(WebPages, TheReminderCopyNamesTheWebAppsHost) {
    EXPECT_EQ(PublicLinks::localReminderCopy(origin("https://vevu.app")),
              "There is no extra reminder switch. The time is in the sentence: “remind me to call Marla in 10 "
              "minutes” or “tomorrow at 9am”. That creates a suggested todo and a notification on this phone. The "
              "banner also appears while Vevu is open. A date without a time uses 8:00 AM unless you change that "
              "default on vevu.app. Text and email reminders are chosen there. This phone does not send those.");
    // Only the host is named, without its port. The full stop and space in the search text prove
    // it, since ":43127" would stand between them.
    EXPECT_NE(PublicLinks::localReminderCopy(origin("http://127.0.0.1:43127")).find(" default on 127.0.0.1. "),
              std::string::npos);
}

TEST(Billing, OffersTheWebSubscribeLinkInTheUnitedStatesOnly) {
    struct Case {
        std::optional<std::string> code;
        bool allowed;
    };
    // The code is trimmed at both ends and compared without regard to case, as two or three
    // letters: "\nUs\t" passes, while "U SA" fails for its inner space. An unknown country allows
    // the link, but an empty code is a known value that does not match, so it refuses.
    const Case cases[] = {
        {std::nullopt, true}, {" usa ", true}, {"us", true}, {"USA", true},   {"\nUs\t", true},
        {"GBR", false},       {"CAN", false},  {"", false},  {"U SA", false}, {"USAA", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Billing::allowsWebSubscribeCTA(c.code), c.allowed) << c.code.value_or("(none)");
    }
    // No country is known here, which by the first case above means that the link is offered.
    EXPECT_EQ(Billing::storefrontCountry(), std::nullopt);
}

TEST(WebSettings, ListsItsPagesInOrderWithTheirFacts) {
    struct Page {
        const char* raw;
        const char* path;
        const char* title;
        const char* image;
    };
    // The order matters, as each row is compared with the page at the same index.
    const std::vector<Page> expected = {
        {"brains", "/settings/brains", "Brains & tags", "square.stack"},
        {"templates", "/todos/templates", "Todo templates", "checklist"},
        {"calendars", "/settings/calendars", "Calendars & mail", "calendar"},
        {"integrations", "/settings/integrations", "Todoist and Pocket", "arrow.triangle.2.circlepath"},
        {"mcp", "/settings/mcp", "Hosted MCP", "point.3.connected.trianglepath.dotted"},
    };
    // Stops the test on a different count, since the loop below indexes both lists by the expected
    // size.
    ASSERT_EQ(WebSettings::allCases().size(), expected.size());
    // Exercises the hash and equality of the pages: were two of them equal, the set would end up
    // smaller than the table.
    std::unordered_set<WebSettings> distinct;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const WebSettings page = WebSettings::allCases()[i];
        EXPECT_EQ(page.rawValue(), expected[i].raw);
        EXPECT_EQ(page.id(), expected[i].raw);
        EXPECT_EQ(page.path(), expected[i].path);
        EXPECT_EQ(page.title(), expected[i].title);
        EXPECT_EQ(page.systemImage(), expected[i].image);
        EXPECT_EQ(WebSettings::fromRawValue(expected[i].raw), page);
        distinct.insert(page);
    }
    EXPECT_EQ(distinct.size(), expected.size());
    // The listed pages are a shorter selection in an order of their own, not the whole set.
    EXPECT_EQ(WebSettings::listed()[0], WebSettings::calendars);
    EXPECT_EQ(WebSettings::listed()[1], WebSettings::integrations);
    EXPECT_EQ(WebSettings::listed().size(), 2U);
    // The lookup takes the exact raw value alone. Other capitals, a shortened name, an empty text
    // or a page's path give no page.
    for (const char* text : {"Brains", "BRAINS", "brain", "", "todos/templates", "/settings/mcp"}) {
        EXPECT_EQ(WebSettings::fromRawValue(text), std::nullopt) << text;
    }
}

TEST(WebSettings, ReleaseNotesLiveOnTheSupportSite) {
    const url::Url& notes = WebSettings::releaseNotesURL();
    // The slash inside the tag is written as %2F, so the query value reads "iOS/iPadOS" once
    // decoded.
    EXPECT_EQ(notes.text(), std::string(hosts::supportOrigin) + "/release-notes?tags=iOS%2FiPadOS");
    EXPECT_EQ(notes.scheme(), "https");
    // Every call returns the same object, not a fresh copy.
    EXPECT_EQ(&notes, &WebSettings::releaseNotesURL());
}

TEST(AccountDeletion, NamesThePrivacyMailboxInItsTexts) {
    // The mailbox is joined in from the shared host constants, so a new address changes both
    // texts. The detail text is this body plus one sentence about the phone.
    const std::string body = AccountDeletion::websiteConfirmBody();
    EXPECT_EQ(body,
              "Vevu marks it deleted now, stops renewal charges, and purges it from active systems after 30 "
              "days. Email " +
                  std::string(hosts::privacyEmail) + " to erase it sooner. There is no restore during those 30 days.");
    EXPECT_EQ(AccountDeletion::confirmDetail(),
              body + " This phone forgets the vault only after Vevu accepts the deletion.");
    EXPECT_EQ(AccountDeletion::path, "/v1/me/delete");
    EXPECT_EQ(AccountDeletion::confirmTitle, "Delete this account?");
    EXPECT_EQ(AccountDeletion::confirmButton, "Delete account");
    EXPECT_EQ(AccountDeletion::finishedMessage, "Account deleted. Active data is purged after 30 days.");
}

}  // namespace
}  // namespace vevu
