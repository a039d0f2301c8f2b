// The updater over a scripted update framework: a controller only in a
// build with both settings as non-empty texts, made once; the menu item
// enabled only while the framework can check; the app brought forward
// before a check; an update about to be installed makes the next quit a
// real one. This build carries no settings: its item stays disabled.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Vevu/model/ports/Updater.hpp"
#include "Vevu/model/update/AppUpdater.hpp"
#include "Vevu/model/update/QuitPolicy.hpp"
#include "model/JSONValue.hpp"

namespace vevu {
namespace app_updater_tests {

// The framework: each controller it makes writes into the one log.
class ScriptedFramework final : public Updater {
public:
    // Shared by the framework, its controllers and a test's own hook, so it shows the order of
    // calls between them.
    std::vector<std::string> log;
    bool canCheck = true;
    // Does not own the delegate; it points to whatever the last `startController` was given, and
    // is null until then.
    UpdaterDelegate* delegate = nullptr;

    std::unique_ptr<UpdaterController> startController(UpdaterDelegate& given) override {
        log.emplace_back("start");
        delegate = &given;
        return std::make_unique<Controller>(*this);
    }

private:
    class Controller final : public UpdaterController {
    public:
        explicit Controller(ScriptedFramework& framework) : framework_(framework) {}
        void checkForUpdates() override { framework_.log.emplace_back("check"); }
        [[nodiscard]] bool canCheckForUpdates() const override { return framework_.canCheck; }

    private:
        // A controller refers back to its framework, so the framework has to live longer. The
        // tests declare it before their updater for that reason.
        ScriptedFramework& framework_;
    };
};

// Takes JSON values rather than texts, so a case can put a number or a list where a text belongs.
JSONObject settings(JSONValue feed, JSONValue key) {
    return JSONObject{{std::string(AppUpdater::feedAddressKey), std::move(feed)},
                      {std::string(AppUpdater::publicKeyKey), std::move(key)}};
}

// Each row is checked three ways: the static test of the settings, the number of controllers made,
// and the state of the menu item. All three have to agree.
TEST(AppUpdater, OnlyTwoNonEmptyTextsConfigureTheBuild) {
    const JSONValue feed("https://updates.example/feed.xml");
    const JSONValue key("pZ1kc2lnbmluZ2tleQ==");
    struct Case {
        const char* name;
        AppUpdater::BuildInfo info;
        bool configured;
    };
    const std::vector<Case> cases = {
        {"both", settings(feed, key), true},
        {"an empty key", settings(feed, JSONValue("")), false},
        {"an empty feed", settings(JSONValue(""), key), false},
        {"a key that is a number", settings(feed, JSONValue(7)), false},
        {"a feed that is a list", settings(JSONValue(JSONArray{feed}), key), false},
        {"a key missing", JSONObject{{std::string(AppUpdater::feedAddressKey), feed}}, false},
        {"no settings at all", std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AppUpdater::isConfigured(c.info), c.configured);

        ScriptedFramework framework;
        AppUpdater updater(c.info);
        UpdateMenuTarget target(updater);
        updater.start(framework);
        // The second start must find the first controller and make no other, so the log holds
        // "start" once at most.
        updater.start(framework);
        EXPECT_EQ(framework.log, c.configured ? std::vector<std::string>{"start"} : std::vector<std::string>{})
            << "one controller at most";
        EXPECT_EQ(target.validateMenuItem(), c.configured);
    }
}

TEST(AppUpdater, ThisBuildHasNoUpdaterAndItsMenuItemStaysDisabled) {
    EXPECT_FALSE(AppUpdater::shared().isConfigured());
    ScriptedFramework framework;
    // Starting without settings is allowed and does nothing: the framework is never asked and
    // there is no controller.
    AppUpdater::shared().start(framework);
    EXPECT_TRUE(framework.log.empty());
    EXPECT_EQ(AppUpdater::shared().controller(), nullptr);
    EXPECT_FALSE(UpdateMenuTarget::shared().validateMenuItem());
    // Compares addresses: two calls have to return the same object, not two equal ones.
    EXPECT_EQ(&UpdateMenuTarget::shared(), &UpdateMenuTarget::shared());
}

TEST(AppUpdater, TheMenuItemFollowsTheFrameworkAndBringsTheAppForwardBeforeTheCheck) {
    ScriptedFramework framework;
    AppUpdater updater(settings(JSONValue("https://updates.example/feed.xml"), JSONValue("key")));
    UpdateMenuTarget target(updater);
    // Stands in for bringing the app forward and writes into the framework's log, which places it
    // before or after the check.
    target.activateApp = [&framework] { framework.log.emplace_back("front"); };

    // Nothing has been started yet. The app still comes forward, but with no controller no "check"
    // follows.
    target.check();
    EXPECT_EQ(framework.log, std::vector<std::string>{"front"}) << "no controller: nothing to ask";

    updater.start(framework);
    // The updater passes itself as the delegate, so the framework's questions and news go straight
    // to it.
    EXPECT_EQ(framework.delegate, &updater);
    EXPECT_TRUE(framework.delegate->prefersGentleReminders());
    // Changed after the start, so the menu item has to ask the controller each time and not
    // remember an earlier answer.
    framework.canCheck = false;
    EXPECT_FALSE(target.validateMenuItem());
    framework.canCheck = true;
    EXPECT_TRUE(target.validateMenuItem());

    target.check();
    EXPECT_EQ(framework.log, (std::vector<std::string>{"front", "start", "front", "check"}));
}

TEST(AppUpdater, AnUpdateAboutToBeInstalledMakesTheNextQuitComplete) {
    // The policy is reached through static calls and is not tied to this updater, so the test sets
    // a known value first and puts false back at the end, or later tests would inherit its result.
    QuitPolicy::setQuitsCompletely(false);
    ScriptedFramework framework;
    AppUpdater updater(settings(JSONValue("https://updates.example/feed.xml"), JSONValue("key")));
    updater.start(framework);

    // Played by the test in place of the framework; this call alone must switch the policy, as
    // nothing is installed here.
    framework.delegate->willInstallUpdate();

    EXPECT_TRUE(QuitPolicy::quitsCompletely());
    QuitPolicy::setQuitsCompletely(false);
}

}  // namespace app_updater_tests
}  // namespace vevu
