/*
 * Checks the small messages that pass between the widget and the app through shared settings:
 * one-time request flags and a stored brain name. A voice request is written as a flag and also
 * announced by a D-Bus signal. The signal only wakes the app; the flag is the request, and reading
 * it takes it. The later tests use two stores on one file and two bus connections, so nothing
 * passes between the sides in memory.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "inlets/widget/ComposerFocusRequest.hpp"
#include "inlets/widget/VoiceVevuRequest.hpp"
#include "inlets/widget/WidgetCaptureTarget.hpp"
#include "platform/dbus/SessionBus.hpp"
#include "platform/exec/ManualExecutor.hpp"
#include "storage/MemorySettingsStore.hpp"
#include "storage/SharedSettingsFile.hpp"
#include "support/PrivateSessionBus.hpp"
#include "support/TempFolder.hpp"

namespace vevu {
namespace {

using namespace std::chrono_literals;

// Gives both requests one shape, so the same tests run on each.
struct Flag {
    const char* name;
    std::string_view key;
    std::function<void(SettingsStore*)> mark;
    std::function<bool(SettingsStore*)> consume;
};

std::vector<Flag> flags() {
    return {
        {"voice", VoiceVevuRequest::defaultsKey, [](SettingsStore* s) { VoiceVevuRequest::mark(s, nullptr); },
         &VoiceVevuRequest::consume},
        {"composer", ComposerFocusRequest::defaultsKey, &ComposerFocusRequest::mark, &ComposerFocusRequest::consume},
    };
}

// Consuming answers whether a request was waiting and clears it in the same call. The key is then
// stored as false rather than removed. Since a flag holds one bool, marks are not counted.
TEST(WidgetRequestFlags, AMarkIsConsumedOnceAndOnlyItsOwnFlag) {
    for (const Flag& flag : flags()) {
        MemorySettingsStore defaults;
        EXPECT_FALSE(flag.consume(&defaults)) << flag.name;
        flag.mark(&defaults);
        EXPECT_EQ(defaults.get<bool>(flag.key), true) << flag.name;
        for (const Flag& other : flags()) {
            if (other.key != flag.key) {
                // Trying the other flag must neither report this request nor use it up; the
                // consume after the loop confirms it is still there.
                EXPECT_FALSE(other.consume(&defaults)) << flag.name;
            }
        }
        EXPECT_TRUE(flag.consume(&defaults)) << flag.name;
        EXPECT_FALSE(flag.consume(&defaults)) << flag.name;
        EXPECT_EQ(defaults.get<bool>(flag.key), false) << flag.name;

        // Two marks before a consume are one request.
        flag.mark(&defaults);
        flag.mark(&defaults);
        EXPECT_TRUE(flag.consume(&defaults)) << flag.name;
        EXPECT_FALSE(flag.consume(&defaults)) << flag.name;
    }
}

TEST(WidgetRequestFlags, WithoutSettingsOrWithAnotherTypeStoredNothingIsTaken) {
    for (const Flag& flag : flags()) {
        // Marking without a store does nothing, so callers need no null check.
        flag.mark(nullptr);
        EXPECT_FALSE(flag.consume(nullptr)) << flag.name;
        MemorySettingsStore defaults;
        // The string "true" is not a stored bool, so it is no request, and consuming leaves it in
        // place instead of overwriting it.
        defaults.set(flag.key, std::string("true"));
        EXPECT_FALSE(flag.consume(&defaults)) << flag.name;
        EXPECT_EQ(defaults.get<std::string>(flag.key), "true") << flag.name;
    }
}

// A blank or absent name removes the key, so a reader sees no name rather than an empty one. A
// missing store, or a value of another type, also reads as no name.
TEST(WidgetCaptureTargets, TheBrainNameIsStoredTrimmedAndABlankOneRemovesIt) {
    MemorySettingsStore defaults;
    WidgetCaptureTarget::save("  Work\n", &defaults);
    EXPECT_EQ(defaults.get<std::string>(WidgetCaptureTarget::defaultsKey), "Work");
    EXPECT_EQ(WidgetCaptureTarget::brainName(&defaults), "Work");

    WidgetCaptureTarget::save(" \t\n", &defaults);
    EXPECT_FALSE(defaults.value(WidgetCaptureTarget::defaultsKey));
    WidgetCaptureTarget::save("Research", &defaults);
    WidgetCaptureTarget::save(std::nullopt, &defaults);
    EXPECT_EQ(WidgetCaptureTarget::brainName(&defaults), std::nullopt);

    WidgetCaptureTarget::save("Work", nullptr);
    EXPECT_EQ(WidgetCaptureTarget::brainName(nullptr), std::nullopt);
    defaults.set(WidgetCaptureTarget::defaultsKey, true);
    EXPECT_EQ(WidgetCaptureTarget::brainName(&defaults), std::nullopt);
}

// The widget host and the app, each with its own connection to a private
// session bus and its own store on one shared settings file.
class VoiceRequestOnTheBus : public ::testing::Test {
protected:
    // Both connections use the same executor, which the tests drive by hand through runUntil while
    // they wait for a signal.
    std::unique_ptr<dbus::SessionBus> connect() {
        return std::make_unique<dbus::SessionBus>(main.port(), daemon.address());
    }

    // Members are built in this order and destroyed in reverse: the folder must exist before the
    // settings paths are formed from it, and the daemon and executor outlive the connections,
    // which are locals of each test.
    fixtures::PrivateSessionBus daemon;
    fixtures::TempFolder folder{"vevu-widget"};
    exec::ManualExecutor main;
    SharedSettingsFile widgetSettings{folder / "Vevu" / "shared-settings.json"};
    // The same path as the widget's store but a separate object, so a request is seen here only if
    // it went through the file.
    SharedSettingsFile appSettings{folder / "Vevu" / "shared-settings.json"};
};

TEST_F(VoiceRequestOnTheBus, TheAppIsWokenAndTakesTheWidgetsRequestOnce) {
    auto widgetBus = connect();
    auto appBus = connect();
    std::vector<bool> taken;
    // Declared after the vector its callback fills, so the registration is destroyed first.
    const dbus::Registration wake =
        VoiceVevuRequest::observe(*appBus, [&] { taken.push_back(VoiceVevuRequest::consume(&appSettings)); });
    // The subscription has to be in place before the signal is sent, because the bus does not keep
    // signals for late subscribers.
    appBus->settle();

    // The callback consumes at once, so the flag must already be in the file when the wake-up is
    // handled; otherwise the first entry would be false.
    VoiceVevuRequest::mark(&widgetSettings, widgetBus.get());
    ASSERT_TRUE(main.runUntil([&] { return taken.size() == 1; }, 5s));
    EXPECT_EQ(taken, std::vector<bool>{true});

    // A second wake-up without a new request takes nothing.
    VoiceVevuRequest::mark(nullptr, widgetBus.get());
    ASSERT_TRUE(main.runUntil([&] { return taken.size() == 2; }, 5s));
    EXPECT_EQ(taken, (std::vector<bool>{true, false}));
}

TEST_F(VoiceRequestOnTheBus, TheSignalIsTheAppsStartVoiceWithNoArguments) {
    auto widgetBus = connect();
    auto listener = connect();
    std::vector<dbus::Signal> received;
    // The first two match fields stay open and only interface and member are fixed; path and
    // sender are checked on the signal that arrives.
    const dbus::Registration any =
        listener->subscribe({std::nullopt, std::nullopt, std::string(VoiceVevuRequest::signalInterface),
                             std::string(VoiceVevuRequest::signalMember)},
                            [&](const dbus::Signal& signal) { received.push_back(signal); });
    listener->settle();

    VoiceVevuRequest::mark(nullptr, widgetBus.get());
    ASSERT_TRUE(main.runUntil([&] { return received.size() == 1; }, 5s));
    EXPECT_EQ(received[0].path, "/app/vevu");
    EXPECT_EQ(received[0].interface + "." + received[0].member, VoiceVevuRequest::signalName);
    EXPECT_TRUE(received[0].arguments.empty());
    // The bus itself fills in the sender, using the connection's unique name, so this shows which
    // connection sent the signal.
    EXPECT_EQ(received[0].sender, widgetBus->uniqueName());
}

TEST_F(VoiceRequestOnTheBus, WithoutABusTheRequestIsStillStored) {
    VoiceVevuRequest::mark(&widgetSettings, nullptr);
    // This also clears the flag, so the last check can succeed only through the second mark.
    EXPECT_TRUE(VoiceVevuRequest::consume(&appSettings));

    auto widgetBus = connect();
    daemon.stop();
    // Waits until the connection knows it is closed, so the next mark is tried on a dead bus and
    // not on one still shutting down.
    ASSERT_TRUE(main.runUntil([&] { return !widgetBus->isConnected(); }, 5s));
    VoiceVevuRequest::mark(&widgetSettings, widgetBus.get());
    EXPECT_TRUE(VoiceVevuRequest::consume(&appSettings));
}

}  // namespace
}  // namespace vevu
