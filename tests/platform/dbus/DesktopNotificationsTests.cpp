#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "BusTestSupport.hpp"
#include "platform/dbus/DesktopNotifications.hpp"
#include "platform/dbus/MethodInvocation.hpp"
#include "support/FakeNotificationServer.hpp"

namespace vevu::dbus {
namespace {

using namespace fixtures::bus;

TEST(DesktopNotificationMarkup, EscapesExactlyWhatMarkupReads) {
    EXPECT_EQ(escapedBodyMarkup("Tom & Jerry <b>now</b> > 3"), "Tom &amp; Jerry &lt;b&gt;now&lt;/b&gt; &gt; 3");
    EXPECT_EQ(escapedBodyMarkup("&amp; stays text"), "&amp;amp; stays text");
    EXPECT_EQ(escapedBodyMarkup("\"quoted\" 'single' café"), "\"quoted\" 'single' café");
    EXPECT_EQ(escapedBodyMarkup(""), "");
}

class DesktopNotificationsTest : public BusTest {
protected:
    fixtures::FakeNotificationServer server{main.port(), daemon.address()};
    std::unique_ptr<SessionBus> appBus = connect();
    DesktopNotifications notifications{*appBus};

    // Shows one notification with this body and gives the body the server
    // received.
    std::string shownBody(const std::string& body) {
        std::optional<std::optional<std::uint32_t>> answered;
        DesktopNotification notification;
        notification.summary = "Reminder";
        notification.body = body;
        notifications.notify(notification, [&](std::optional<std::uint32_t> id) { answered = id; });
        if (!pumpUntil([&] { return answered.has_value(); })) return {};
        EXPECT_TRUE(answered->has_value());
        return server.shown.empty() ? std::string() : server.shown.back().body;
    }
};

// A body the user wrote must read as written: a server that takes bodies as
// markup would drop "<b>" as a tag, or the whole text as ill-formed.
TEST_F(DesktopNotificationsTest, TheBodyIsEscapedOnlyForAServerThatReadsMarkup) {
    const std::string written = "Ask Ana & Ben about <b>the lease</b>";
    EXPECT_EQ(shownBody(written), "Ask Ana &amp; Ben about &lt;b&gt;the lease&lt;/b&gt;");

    server.capabilities = {"actions", "body"};
    EXPECT_EQ(shownBody(written), written);
}

// What the signals a test received carried, in order.
struct Heard {
    std::vector<std::pair<std::uint32_t, std::string>> actions;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> closes;
};

class DesktopNotificationSignalsTest : public DesktopNotificationsTest {
protected:
    Heard heard;
    Registration actions = notifications.onActionInvoked(
        [this](std::uint32_t id, const std::string& action) { heard.actions.emplace_back(id, action); });
    Registration closes = notifications.onClosed(
        [this](std::uint32_t id, std::uint32_t reason) { heard.closes.emplace_back(id, reason); });

    void SetUp() override { notifications.settle(); }

    static void emit(SessionBus& from, const char* member, std::vector<Value> arguments) {
        (void)from.emitSignal({std::string(fixtures::FakeNotificationServer::path),
                               std::string(DesktopNotifications::interfaceName),
                               member,
                               std::move(arguments),
                               {}});
        from.flush();
    }

    // Sends a well-formed click and close from the server and waits for
    // both: every signal sent before them has been dealt with by then.
    void sendMarkers() {
        server.invokeAction(99, "marker");
        server.close(99, 1);
        pumpUntil([&] { return !heard.actions.empty() && !heard.closes.empty(); });
    }
};

// The server is another program: a signal of another count or type, even
// from the connection that owns the name, is dropped rather than read.
TEST_F(DesktopNotificationSignalsTest, SignalsOfAnotherShapeFromTheServerAreDropped) {
    const std::string longAction(1 << 20, 'x');
    const std::vector<std::pair<const char*, std::vector<Value>>> malformed{
        {"ActionInvoked", {}},
        {"ActionInvoked", {Value::uint32(1)}},
        {"ActionInvoked", {Value::string("default"), Value::uint32(1)}},
        {"ActionInvoked", {Value::int32(1), Value::string("default")}},
        {"ActionInvoked", {Value::uint32(1), Value::objectPath("/default")}},
        {"ActionInvoked", {Value::uint32(1), Value::string("default"), Value::string("more")}},
        {"ActionInvoked", {Value::variant(Value::uint32(1)), Value::variant(Value::string("default"))}},
        {"ActionInvoked", {Value::uint32(1), Value::stringArray({"default", longAction})}},
        {"NotificationClosed", {}},
        {"NotificationClosed", {Value::uint32(1)}},
        {"NotificationClosed", {Value::uint32(1), Value::string("2")}},
        {"NotificationClosed", {Value::uint64(1), Value::uint32(2)}},
        {"NotificationClosed", {Value::uint32(1), Value::uint32(2), Value::uint32(3)}},
    };
    for (const auto& [member, arguments] : malformed) emit(server.bus(), member, arguments);
    sendMarkers();

    EXPECT_EQ(heard.actions, (std::vector<std::pair<std::uint32_t, std::string>>{{99, "marker"}}));
    EXPECT_EQ(heard.closes, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{99, 1}}));
}

// Another program on the bus cannot speak for the server: well-formed
// signals from a connection that does not own the name are not heard.
TEST_F(DesktopNotificationSignalsTest, SignalsFromAConnectionThatDoesNotOwnTheNameAreNotHeard) {
    const std::unique_ptr<SessionBus> intruder = connect();
    emit(*intruder, "ActionInvoked", {Value::uint32(1), Value::string("default")});
    emit(*intruder, "NotificationClosed", {Value::uint32(1), Value::uint32(2)});
    sendMarkers();

    EXPECT_EQ(heard.actions, (std::vector<std::pair<std::uint32_t, std::string>>{{99, "marker"}}));
    EXPECT_EQ(heard.closes, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{99, 1}}));
}

// A server that answers with other types: its capabilities read as none
// and its id as no id, and the notification is still sent.
TEST_F(DesktopNotificationsTest, RepliesOfAnotherTypeReadAsNoCapabilityAndNoId) {
    server.releaseName();
    const std::unique_ptr<SessionBus> odd = connect();
    std::vector<std::string> bodies;
    const Registration exported =
        odd->exportObject(fixtures::FakeNotificationServer::path,
                          fixtures::FakeNotificationServer::introspection("s", "s"), [&](const MethodInvocation& call) {
                              if (call.member() == "Notify") {
                                  bodies.push_back(*call.arguments()[4].as<std::string>());
                                  call.reply({Value::string("7")});
                              } else {
                                  call.reply({Value::string("body-markup")});
                              }
                          });
    ASSERT_TRUE(odd->requestName(DesktopNotifications::serviceName));

    std::optional<std::optional<std::uint32_t>> answered;
    DesktopNotification notification;
    notification.body = "Tom & Jerry";
    notifications.notify(notification, [&](std::optional<std::uint32_t> id) { answered = id; });
    ASSERT_TRUE(pumpUntil([&] { return answered.has_value(); }));
    EXPECT_EQ(*answered, std::nullopt);
    EXPECT_EQ(bodies, std::vector<std::string>{"Tom & Jerry"});
}

}  // namespace
}  // namespace vevu::dbus
