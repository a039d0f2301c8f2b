#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "BusTestSupport.hpp"
#include "platform/dbus/DesktopNotifications.hpp"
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

}  // namespace
}  // namespace vevu::dbus
