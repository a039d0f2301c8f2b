/*
 * Checks how a session bus connection starts and how it ends. The first tests steer the connecting
 * through the session address or an explicit one; the later ones stop the daemon or destroy the
 * calling connection, then pump the main executor to see what still reaches a callback.
 */
#include <gtest/gtest.h>

#include <optional>

#include "BusTestSupport.hpp"
#include "platform/dbus/BusError.hpp"
#include "support/ErrorFixtures.hpp"
#include "support/LogCapture.hpp"

namespace vevu::dbus {
namespace {

using namespace fixtures::bus;
using fixtures::errorOf;
using fixtures::SessionBusAddress;

constexpr const char* kNowhere = "unix:path=/nonexistent/vevu-test/bus";

class SessionBusConnection : public BusTest {};

TEST_F(SessionBusConnection, TheSessionBusIsFoundThroughTheSessionAddress) {
    const SessionBusAddress scoped(daemon.address());
    // No address is passed here, so the scoped session address must already be in place for the
    // test daemon to be found.
    auto bus = SessionBus::connectIfAvailable(main.port());
    ASSERT_NE(bus, nullptr);
    EXPECT_TRUE(bus->isConnected());
    EXPECT_TRUE(bus->uniqueName().starts_with(":"));

    // The bus gives each connection its own unique name, so two different names show that these
    // are two connections and not one shared.
    const SessionBus direct(main.port());
    EXPECT_NE(direct.uniqueName(), bus->uniqueName());
}

TEST_F(SessionBusConnection, WithoutABusThereIsATypedFailureOrNoConnection) {
    const auto error = errorOf<BusError>([&] { SessionBus bus(main.port(), kNowhere); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), BusError::Kind::unavailable);

    const SessionBusAddress scoped(kNowhere);
    const fixtures::LogCapture log;
    EXPECT_EQ(SessionBus::connectIfAvailable(main.port()), nullptr);
    EXPECT_EQ(errorOf<BusError>([&] { SessionBus bus(main.port()); })->kind(), BusError::Kind::unavailable);
    // The word is part of kNowhere, so a log line that quoted the address would be caught.
    EXPECT_FALSE(log.contains("nonexistent"));
}

TEST_F(SessionBusConnection, WhenTheBusGoesAwayNothingIsSentAndCallsFail) {
    auto bus = connect();
    daemon.stop();
    // Stopping the daemon and noticing the loss are separate events; the checks below hold only
    // after the second.
    ASSERT_TRUE(main.runUntil([&] { return !bus->isConnected(); }, 5s));

    EXPECT_FALSE(bus->emitSignal(signal("org.example.Things", "Changed")));
    std::optional<MethodReply> reply;
    bus->call({"org.example.Nobody", "/", "org.example.Nobody", "Ping", {}, std::nullopt, 5s},
              [&](MethodReply got) { reply = std::move(got); });
    // A call reports the lost connection through its reply handler, whereas requestName below
    // throws.
    ASSERT_TRUE(pumpUntil([&] { return reply.has_value(); }));
    ASSERT_FALSE(reply->ok());
    EXPECT_EQ(reply->error()->kind(), BusError::Kind::disconnected);
    EXPECT_EQ(errorOf<BusError>([&] { (void)bus->requestName("org.example.Late"); })->kind(),
              BusError::Kind::disconnected);
}

TEST_F(SessionBusConnection, ACallStillInFlightWhenTheConnectionGoesNeverAnswers) {
    auto service = connect();
    auto caller = connect();
    std::vector<MethodInvocation> held;
    const Registration exported = service->exportObject(
        "/org/example/Slow", R"(<node><interface name="org.example.Slow"><method name="Wait"/></interface></node>)",
        [&](MethodInvocation invocation) { held.push_back(invocation); });
    bool answered = false;
    caller->call({service->uniqueName(), "/org/example/Slow", "org.example.Slow", "Wait", {}, "()", 5s},
                 [&](MethodReply) { answered = true; });
    // Holding the invocation leaves the call unanswered, and seeing it here proves the call had
    // reached the service before the caller goes.
    ASSERT_TRUE(pumpUntil([&] { return held.size() == 1; }));
    caller.reset();
    held.clear();
    main.runFor(50ms);
    EXPECT_FALSE(answered);
}

}  // namespace
}  // namespace vevu::dbus
