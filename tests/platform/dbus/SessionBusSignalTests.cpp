/*
 * Sends signals between separate connections on one bus and checks which handlers see them, by
 * member, path, sender and lifetime of the registration, then checks refused names and name
 * ownership. The delivery tests subscribe, settle the receiver, emit from another connection and
 * pump until something arrives. To show that a signal did not arrive, many of them send a marker
 * after it on the same connection: the bus keeps the order of one sender's messages, so the
 * marker's arrival ends the wait without a guess at a delay.
 */
#include <gtest/gtest.h>

#include "BusTestSupport.hpp"
#include "platform/dbus/BusError.hpp"
#include "support/ErrorFixtures.hpp"

namespace vevu::dbus {
namespace {

using namespace fixtures::bus;
using fixtures::errorOf;

constexpr const char* kThingsInterface = "org.example.Things";
constexpr const char* kThingService = "org.example.ThingService";

class SessionBusSignals : public BusTest {};

TEST_F(SessionBusSignals, ASignalReachesASubscriberOnAnotherConnectionWithEveryArgument) {
    auto sender = connect();
    auto receiver = connect();
    Received received;
    const Registration subscription = receiver->subscribe(matching(kThingsInterface, "Changed"), received.handler());
    // The subscription and the signal travel over different connections, which have no order
    // between them. Without settling first, the signal could pass the bus before the subscription
    // is in place.
    receiver->settle();

    // The numbers sit at the edges of their types where that matters, such as -32768 for int16 and
    // 4294967295 for uint32. The empty a{sv} array has no element to tell its type from, so the
    // signature has to carry it. A variant within a variant and a structure within a structure
    // must keep their nesting.
    const std::vector<Value> arguments{
        Value::boolean(true),
        Value::byte(255),
        Value::int16(-32768),
        Value::uint16(65535),
        Value::int32(-7),
        Value::uint32(4294967295u),
        Value::int64(INT64_MIN),
        Value::uint64(UINT64_MAX),
        Value::float64(-0.25),
        Value::string("Grüße \xF0\x9F\x8E\x99"),
        Value::objectPath("/app/vevu"),
        Value::stringArray({"default", "Open", ""}),
        Value::array("a{sv}", {}),
        Value::dictionary("s", "v",
                          {{Value::string("urgency"), Value::variant(Value::byte(1))},
                           {Value::string("nested"), Value::variant(Value::variant(Value::int32(3)))}}),
        Value::structure({Value::uint32(9), Value::structure({Value::string("in"), Value::boolean(false)})}),
    };
    ASSERT_TRUE(sender->emitSignal(signal(kThingsInterface, "Changed", arguments)));

    ASSERT_TRUE(pumpUntil([&] { return !received.signals.empty(); }));
    const Signal& got = received.signals.front();
    // The lists are compared whole, so a lost, added or reordered argument fails as well as a
    // changed one.
    EXPECT_EQ(got.arguments, arguments);
    EXPECT_EQ(got.path, "/org/example/Thing");
    EXPECT_EQ(got.interface, kThingsInterface);
    EXPECT_EQ(got.member, "Changed");
    // The bus itself fills in the sender of a message, which is why the unique name is expected
    // here.
    EXPECT_EQ(got.sender, sender->uniqueName());
}

TEST_F(SessionBusSignals, OnlyTheMemberAndPathSubscribedToArrive) {
    auto sender = connect();
    auto receiver = connect();
    Received changed;
    Received onOtherPath;
    Received last;
    const Registration a = receiver->subscribe(matching(kThingsInterface, "Changed"), changed.handler());
    // The first field, the sender, is left open and only the path differs: the signals of this
    // test come from /org/example/Thing, so this handler must stay silent.
    const Registration b =
        receiver->subscribe({std::nullopt, "/org/example/Other", kThingsInterface, "Changed"}, onOtherPath.handler());
    const Registration c = receiver->subscribe(matching(kThingsInterface, "Last"), last.handler());
    receiver->settle();

    // Nobody subscribed to this member; had it been let through to the first handler, the count of
    // one below would fail.
    ASSERT_TRUE(sender->emitSignal(signal(kThingsInterface, "Removed")));
    ASSERT_TRUE(sender->emitSignal(signal(kThingsInterface, "Changed", {Value::int32(1)})));
    ASSERT_TRUE(sender->emitSignal(signal(kThingsInterface, "Last")));

    // Last was emitted after the other two on the same connection, so once it is in, the others
    // have been delivered or filtered out.
    ASSERT_TRUE(pumpUntil([&] { return !last.signals.empty(); }));
    ASSERT_EQ(changed.signals.size(), 1u);
    EXPECT_EQ(changed.signals[0].arguments, std::vector<Value>{Value::int32(1)});
    EXPECT_TRUE(onOtherPath.signals.empty());
}

TEST_F(SessionBusSignals, AWellKnownSenderIsCheckedAgainstItsCurrentOwner) {
    auto service = connect();
    auto impostor = connect();
    auto receiver = connect();
    ASSERT_TRUE(service->requestName(kThingService));

    Received fromService;
    Received markers;
    // The filter holds a well-known name, while an arriving signal carries the sender's unique
    // name. Matching the two takes knowledge of who owns the name at that time.
    const Registration checked =
        receiver->subscribe(matching(kThingsInterface, "ActionInvoked", kThingService), fromService.handler());
    const Registration marker = receiver->subscribe(matching(kThingsInterface, "Marker"), markers.handler());
    receiver->settle();

    // The impostor broadcasts, then sends straight to the receiver, as if it
    // were the service; each time a marker follows on the same connection,
    // so that once the marker is in, the spoof would have been too.
    ASSERT_TRUE(impostor->emitSignal(signal(kThingsInterface, "ActionInvoked", {Value::string("forged")})));
    // A message addressed to one connection is delivered whatever that connection subscribed to,
    // so the bus does not filter this one and the receiver's own check has to stop it.
    ASSERT_TRUE(impostor->emitSignal(signal(kThingsInterface, "ActionInvoked", {Value::string("forged direct")}),
                                     receiver->uniqueName()));
    ASSERT_TRUE(impostor->emitSignal(signal(kThingsInterface, "Marker"), receiver->uniqueName()));
    // The marker subscription names no sender, so it accepts the impostor's marker while the
    // checked one must not accept its signals.
    ASSERT_TRUE(pumpUntil([&] { return markers.signals.size() == 1; }));
    EXPECT_TRUE(fromService.signals.empty());

    ASSERT_TRUE(service->emitSignal(signal(kThingsInterface, "ActionInvoked", {Value::string("real")})));
    ASSERT_TRUE(pumpUntil([&] { return fromService.signals.size() == 1; }));
    EXPECT_EQ(fromService.signals[0].arguments, std::vector<Value>{Value::string("real")});

    // Once the service gives its name up, what it says no longer speaks for
    // the name.
    service->releaseName(kThingService);
    // The same connection with the same unique name speaks here; only the ownership of the name
    // has changed.
    ASSERT_TRUE(service->emitSignal(signal(kThingsInterface, "ActionInvoked", {Value::string("after release")})));
    ASSERT_TRUE(service->emitSignal(signal(kThingsInterface, "Marker")));
    ASSERT_TRUE(pumpUntil([&] { return markers.signals.size() == 2; }));
    // The count stays at the one real signal, with the second marker showing that the later one
    // had its chance to arrive.
    EXPECT_EQ(fromService.signals.size(), 1u);
}

TEST_F(SessionBusSignals, AUniqueSenderNameAdmitsThatConnectionAlone) {
    auto chosen = connect();
    auto other = connect();
    auto receiver = connect();
    Received fromChosen;
    Received markers;
    const Registration checked =
        receiver->subscribe(matching(kThingsInterface, "Changed", chosen->uniqueName()), fromChosen.handler());
    const Registration marker = receiver->subscribe(matching(kThingsInterface, "Marker"), markers.handler());
    receiver->settle();

    // Addressed to the receiver directly, so that the bus passes it on and the receiver has to
    // compare the sender.
    ASSERT_TRUE(other->emitSignal(signal(kThingsInterface, "Changed"), receiver->uniqueName()));
    ASSERT_TRUE(other->emitSignal(signal(kThingsInterface, "Marker"), receiver->uniqueName()));
    ASSERT_TRUE(chosen->emitSignal(signal(kThingsInterface, "Changed")));
    // The marker and the wanted signal come from different connections and may arrive in either
    // order, so the wait covers both.
    ASSERT_TRUE(pumpUntil([&] { return markers.signals.size() == 1 && fromChosen.signals.size() == 1; }));
    EXPECT_EQ(fromChosen.signals[0].sender, chosen->uniqueName());
}

TEST_F(SessionBusSignals, NothingArrivesAfterTheRegistrationEnds) {
    auto sender = connect();
    auto receiver = connect();
    Received ended;
    Received markers;
    Registration subscription = receiver->subscribe(matching(kThingsInterface, "Changed"), ended.handler());
    const Registration marker = receiver->subscribe(matching(kThingsInterface, "Marker"), markers.handler());
    receiver->settle();

    // A signal already on its way when the registration ends is not handed
    // over either.
    ASSERT_TRUE(sender->emitSignal(signal(kThingsInterface, "Changed")));
    ASSERT_TRUE(sender->emitSignal(signal(kThingsInterface, "Marker")));
    // Both signals must be queued but not yet handled when cancel runs; pumping here instead would
    // deliver the first and test nothing.
    ASSERT_TRUE(waitForQueued(2));
    subscription.cancel();
    EXPECT_FALSE(subscription.active());
    ASSERT_TRUE(pumpUntil([&] { return markers.signals.size() == 1; }));

    // The second round covers a signal sent only after the registration ended, again with a marker
    // behind it.
    ASSERT_TRUE(sender->emitSignal(signal(kThingsInterface, "Changed")));
    ASSERT_TRUE(sender->emitSignal(signal(kThingsInterface, "Marker")));
    ASSERT_TRUE(pumpUntil([&] { return markers.signals.size() == 2; }));
    EXPECT_TRUE(ended.signals.empty());
}

TEST_F(SessionBusSignals, ADestroyedConnectionRunsNoHandlerItHadHandedOn) {
    auto sender = connect();
    auto receiver = connect();
    Received received;
    const Registration subscription = receiver->subscribe(matching(kThingsInterface, "Changed"), received.handler());
    receiver->settle();

    ASSERT_TRUE(sender->emitSignal(signal(kThingsInterface, "Changed")));
    ASSERT_TRUE(waitForQueued(1));
    // The delivery is already queued on the main executor, which outlives the connection. Running
    // the queue afterwards must not reach the handler, even though the registration object is
    // still in scope.
    receiver.reset();
    main.runPending();
    EXPECT_TRUE(received.signals.empty());
}

TEST_F(SessionBusSignals, NamesAndPathsTheBusCannotCarryAreRefusedBeforeSending) {
    auto bus = connect();
    // Each entry breaks one rule and keeps the rest valid, so a refusal can be put down to that
    // one value. The last entry asks for a name with a leading colon, a form that only the bus
    // hands out as a unique name.
    const std::function<void()> refused[] = {
        [&] {
            bus->emitSignal({"not/a/path", kThingsInterface, "Changed", {}, {}});
        },
        [&] {
            bus->emitSignal({"/ok", "nodots", "Changed", {}, {}});
        },
        [&] {
            bus->emitSignal({"/ok", kThingsInterface, "Has.Dot", {}, {}});
        },
        [&] {
            // The explicit length of 4 keeps the zero byte and the letter after it; built from the
            // literal alone, the string would end at "Nu" and be a valid member name.
            bus->emitSignal({"/ok", kThingsInterface, std::string("Nu\0l", 4), {}, {}});
        },
        [&] { bus->emitSignal(signal(kThingsInterface, "Changed"), "not a name"); },
        [&] { (void)bus->subscribe(matching("", "Changed"), [](const Signal&) {}); },
        [&] { (void)bus->subscribe(matching(kThingsInterface, "Changed", "bad..sender"), [](const Signal&) {}); },
        [&] { (void)bus->requestName(":1.5"); },
    };
    for (const auto& call : refused) {
        const auto error = errorOf<BusError>(call);
        // A call that throws no BusError leaves nothing to inspect, so the test stops here before
        // it reads the kind.
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind(), BusError::Kind::invalidArgument);
    }
}

TEST_F(SessionBusSignals, ANameIsOwnedByOneConnectionAtATime) {
    auto first = connect();
    auto second = connect();
    EXPECT_TRUE(first->requestName(kThingService));
    // Asking again for a name the connection already owns succeeds; only another connection is
    // turned down, with false and not with an exception.
    EXPECT_TRUE(first->requestName(kThingService));
    EXPECT_FALSE(second->requestName(kThingService));
    first->releaseName(kThingService);
    EXPECT_TRUE(second->requestName(kThingService));
}

}  // namespace
}  // namespace vevu::dbus
