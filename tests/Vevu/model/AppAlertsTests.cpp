// The website's pages and the missing-note alert on the web origin of the
// services chosen at launch, the development one included, and the
// alerts' texts and buttons in their order.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "identity/IdentityEndpoints.hpp"
#include "support/AppModelFixture.hpp"

namespace vevu {
namespace app_alerts_tests {

TEST(AppAlerts, WebsitePagesOpenOnTheChosenWebOrigin) {
    struct Case {
        const char* name;
        IdentityEndpoints endpoints;
        std::string path;
    };
    // The path with a trailing slash is there to show that the slash survives being joined to the
    // origin.
    const std::vector<Case> cases = {
        {"development", IdentityEndpoints::local(), "awaits"},
        {"development, a folder", IdentityEndpoints::local(), "settings/"},
        {"hosted", IdentityEndpoints::production(), "awaits"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // New parts for each case, so the recorded calls start empty and can be compared as a
        // complete list.
        fixtures::AppModelParts parts;
        const std::unique_ptr<AppModel> model = parts.makeModel(c.endpoints);

        model->openWebsite(c.path);

        EXPECT_EQ(parts.shell.calls,
                  std::vector<std::string>{"open " + c.endpoints.webOrigin.appendingPathComponent(c.path).text()});
    }
    fixtures::AppModelParts parts;
    const std::unique_ptr<AppModel> model = parts.makeModel();
    model->openWebsite("awaits");
    // The table builds its expectation with the same joining function as the address type offers;
    // this literal pins the result independently, for the model's default endpoints.
    EXPECT_EQ(parts.shell.calls, std::vector<std::string>{"open http://127.0.0.1:43127/awaits"});
}

TEST(AppAlerts, TheMissingNoteAlertWaitsForItsAnswerAndOnlyTheFirstButtonOpensThePage) {
    fixtures::AppModelParts parts;
    const std::unique_ptr<AppModel> model = parts.makeModel();

    // Spawned instead of run to completion, because the task cannot finish until the alert is
    // answered, and the test has to look at it while it is open.
    const auto shown = async::spawn(parts.rt.runtime, model->showMissingNoteAlert("note 1"));
    parts.rt.drain();
    ASSERT_FALSE(shown.done()) << "open until answered";
    ASSERT_EQ(parts.shell.alerts.size(), 1U);
    EXPECT_EQ(parts.shell.alerts[0].buttons, (std::vector<std::string>{"Open on the web", "OK"}));
    // Answers by button index: 0 is "Open on the web", the choice that opens the page.
    parts.shell.answer(0);
    ASSERT_TRUE(parts.rt.runUntilDone(shown));

    // The answer is queued beforehand, since this alert is run to its end in one go and nobody
    // could answer it meanwhile.
    parts.shell.scriptedAnswers.push_back(0);
    parts.rt.run(model->showSignInLinkAlert("That sign-in link is invalid or expired."));

    // The complete list shows the order: the app comes to the front before each alert. The space
    // in "note 1" becomes %20 in the address, and the second alert's button 0 adds no "open" call.
    EXPECT_EQ(parts.shell.calls, (std::vector<std::string>{"front", "alert This thought isn't on this device",
                                                           "open http://127.0.0.1:43127/notes/note%201?web=1", "front",
                                                           "alert Couldn't use that sign-in link"}));
    EXPECT_EQ(parts.shell.alerts[1],
              (ShellAlert{"Couldn't use that sign-in link", "That sign-in link is invalid or expired.", {"OK"}}));
}

}  // namespace app_alerts_tests
}  // namespace vevu
