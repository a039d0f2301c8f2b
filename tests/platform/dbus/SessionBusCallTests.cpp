/*
 * Checks method calls between two connections on a private bus: what replies carry, which error
 * each failure comes back as, and how exports start and end. A call leaves caller, reaches the
 * handler that service exported, is noted in calls, and is answered by answer() according to its
 * member name; the reply then arrives in a callback. Both connections share one main executor, so
 * handlers and callbacks run only while the test pumps it. An invocation can also be kept and
 * answered later.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "BusTestSupport.hpp"
#include "platform/dbus/BusError.hpp"
#include "support/ErrorFixtures.hpp"

namespace vevu::dbus {
namespace {

using namespace fixtures::bus;
using fixtures::errorOf;

constexpr const char* kEchoService = "org.example.Echo";
constexpr const char* kPath = "/org/example/Echo";
constexpr const char* kEchoInterface = "org.example.Echo";

// Declares the types that calls and replies are held to: Echo takes and gives (a{sv}s), and
// WrongReply promises a single u. A test also calls "Missing", which has no entry here and so is
// an unknown method.
constexpr const char* kIntrospection = R"(
<node>
  <interface name="org.example.Echo">
    <method name="Echo">
      <arg type="a{sv}" name="hints" direction="in"/>
      <arg type="s" name="text" direction="in"/>
      <arg type="a{sv}" name="hints" direction="out"/>
      <arg type="s" name="text" direction="out"/>
    </method>
    <method name="Refuse"/>
    <method name="Ignore"/>
    <method name="Hold"/>
    <method name="WrongReply">
      <arg type="u" name="id" direction="out"/>
    </method>
  </interface>
</node>)";

// A service on its own connection that answers the interface above, and a
// caller on another.
class SessionBusCalls : public BusTest {
protected:
    void SetUp() override {
        service = connect();
        caller = connect();
        exported = service->exportObject(kPath, kIntrospection, [this](MethodInvocation invocation) {
            // Noted before answering, so the list also holds calls that are refused or left
            // unanswered.
            calls.push_back(invocation.member());
            answer(invocation);
        });
        // Requested after the export, so whoever finds the name also finds the object behind it.
        ASSERT_TRUE(service->requestName(kEchoService));
    }

    void answer(const MethodInvocation& invocation) {
        const std::string& member = invocation.member();
        if (member == "Echo") {
            EXPECT_EQ(invocation.sender(), caller->uniqueName());
            EXPECT_EQ(invocation.path(), kPath);
            invocation.reply(invocation.arguments());
            EXPECT_TRUE(invocation.answered());
        } else if (member == "Refuse") {
            invocation.fail("org.example.Error.Busy", "Try later.");
        } else if (member == "Hold") {
            // The copy keeps the call open after the handler returns; without it the call would
            // fail at once, as it does for "Ignore".
            held.push_back(invocation);
        } else if (member == "WrongReply") {
            // A string does not match the declared u, so reply() throws and the invocation stays
            // unanswered. Catching the error here lets the handler return normally; the caller
            // then gets the failure of a dropped call.
            wrongReply = errorOf<BusError>([&] { invocation.reply({Value::string("not an id")}); });
            EXPECT_FALSE(invocation.answered());
        }
        // "Ignore" drops the invocation unanswered.
    }

    // Calls and pumps until the reply is in.
    MethodReply callAndWait(MethodCall call) {
        std::optional<MethodReply> reply;
        caller->call(call, [&](MethodReply got) { reply = std::move(got); });
        EXPECT_TRUE(pumpUntil([&] { return reply.has_value(); }));
        // After a timeout there is no reply to give, so a failed one takes its place and the test
        // can go on to its own checks.
        return reply.value_or(MethodReply(BusError(BusError::Kind::failed)));
    }

    // Sets no reply signature and a timeout of 5 s; tests that need others change them on the
    // result.
    static MethodCall echoCall(std::string member, std::vector<Value> arguments = {}) {
        return {kEchoService, kPath, kEchoInterface, std::move(member), std::move(arguments), std::nullopt, 5s};
    }

    std::unique_ptr<SessionBus> service;
    std::unique_ptr<SessionBus> caller;
    // Declared after service, so it is destroyed first and the export ends while its connection
    // still exists.
    Registration exported;
    std::vector<std::string> calls;
    std::vector<MethodInvocation> held;
    std::optional<BusError> wrongReply;
};

TEST_F(SessionBusCalls, AReplyCarriesTheValuesTheServiceAnswered) {
    const std::vector<Value> arguments{
        Value::dictionary("s", "v", {{Value::string("urgency"), Value::variant(Value::byte(2))}}),
        Value::string("hello"),
    };
    MethodCall call = echoCall("Echo", arguments);
    // The two expected values are written as one tuple. A reply of other types would come back as
    // badReply.
    call.replySignature = "(a{sv}s)";
    const MethodReply reply = callAndWait(call);
    ASSERT_TRUE(reply.ok()) << reply.error()->what();
    EXPECT_EQ(reply.values(), arguments);
    EXPECT_EQ(calls, std::vector<std::string>{"Echo"});
}

TEST_F(SessionBusCalls, FailuresComeBackTypedWithThePeersErrorName) {
    struct Case {
        const char* what;
        MethodCall call;
        BusError expected;
    };
    MethodCall wrongArguments = echoCall("Echo", {Value::string("only text")});
    // The service answers this one properly with (a{sv}s); only the caller expects (u). The
    // failure therefore arises on the caller's side, and this is the single "Echo" in the list of
    // calls at the end.
    MethodCall unexpectedReply = echoCall("Echo", {Value::dictionary("s", "v", {}), Value::string("x")});
    unexpectedReply.replySignature = "(u)";
    MethodCall heldTooLong = echoCall("Hold");
    // The service holds the invocation and never answers, so this timeout alone ends the call,
    // well within the 5 s that pumpUntil allows.
    heldTooLong.timeout = 200ms;
    MethodCall nobody = echoCall("Echo");
    nobody.destination = "org.example.Nobody";

    const Case cases[] = {
        {"the service refuses", echoCall("Refuse"), BusError(BusError::Kind::remote, "org.example.Error.Busy")},
        {"the handler drops the call", echoCall("Ignore"),
         BusError(BusError::Kind::remote, "org.freedesktop.DBus.Error.Failed")},
        {"arguments of another signature", wrongArguments,
         BusError(BusError::Kind::remote, "org.freedesktop.DBus.Error.InvalidArgs")},
        {"a method the object lacks", echoCall("Missing"),
         BusError(BusError::Kind::remote, "org.freedesktop.DBus.Error.UnknownMethod")},
        {"a reply of another signature", unexpectedReply, BusError(BusError::Kind::badReply)},
        {"no reply in time", heldTooLong, BusError(BusError::Kind::timedOut)},
        {"a name nobody owns", nobody, BusError(BusError::Kind::remote, "org.freedesktop.DBus.Error.ServiceUnknown")},
    };
    for (const Case& c : cases) {
        const MethodReply reply = callAndWait(c.call);
        ASSERT_FALSE(reply.ok()) << c.what;
        EXPECT_EQ(*reply.error(), c.expected) << c.what << ": " << reply.error()->what();
        // Reading the values of a failed reply throws the same error that error() reports, so a
        // caller that forgets ok() does not mistake a failure for an empty reply.
        const auto thrown = errorOf<BusError>([&] { (void)reply.values(); });
        ASSERT_TRUE(thrown);
        EXPECT_EQ(*thrown, c.expected);
    }
    // The wrong arguments never reached the handler.
    EXPECT_EQ(calls, (std::vector<std::string>{"Refuse", "Ignore", "Echo", "Hold"}));
}

TEST_F(SessionBusCalls, AReplyOfAnotherSignatureThanDeclaredIsRefusedAndTheCallFails) {
    const MethodReply reply = callAndWait(echoCall("WrongReply"));
    ASSERT_TRUE(wrongReply);
    EXPECT_EQ(wrongReply->kind(), BusError::Kind::invalidArgument);
    ASSERT_FALSE(reply.ok());
    // The same name as for a dropped call, since the refused reply was never sent.
    EXPECT_EQ(reply.error()->remoteName(), "org.freedesktop.DBus.Error.Failed");
}

TEST_F(SessionBusCalls, AnEndedExportAnswersNoMore) {
    exported.cancel();
    // The next call comes from another connection, and nothing else here orders it after the
    // cancel.
    service->settle();
    const MethodReply reply = callAndWait(echoCall("Refuse"));
    ASSERT_FALSE(reply.ok());
    // The service still owns its name, so the error is about the method and not ServiceUnknown.
    EXPECT_EQ(reply.error()->remoteName(), "org.freedesktop.DBus.Error.UnknownMethod");
    EXPECT_TRUE(calls.empty());
}

TEST_F(SessionBusCalls, ExportsThatCannotBeMadeAreRefused) {
    struct Case {
        const char* what;
        const char* path;
        const char* xml;
        BusError::Kind kind;
    };
    // The first three have bad arguments. In the last the arguments are fine but the path is
    // taken, hence failed and not invalidArgument.
    const Case cases[] = {
        {"not XML", "/org/example/Other", "<node", BusError::Kind::invalidArgument},
        {"no interface", "/org/example/Other", "<node/>", BusError::Kind::invalidArgument},
        {"a bad path", "org/example", kIntrospection, BusError::Kind::invalidArgument},
        {"the path already exports it", kPath, kIntrospection, BusError::Kind::failed},
    };
    for (const Case& c : cases) {
        const auto error =
            errorOf<BusError>([&] { (void)service->exportObject(c.path, c.xml, [](MethodInvocation) {}); });
        ASSERT_TRUE(error) << c.what;
        EXPECT_EQ(error->kind(), c.kind) << c.what;
    }
    // The failed export left the first one in place.
    EXPECT_FALSE(callAndWait(echoCall("Refuse")).ok());
    // "Refuse" answers with an error even when all is well, so the failed reply above proves
    // little; this entry shows that the first handler still ran.
    EXPECT_EQ(calls, std::vector<std::string>{"Refuse"});
}

TEST_F(SessionBusCalls, ACallMadeJustBeforeTheConnectionClosesStillGoesOut) {
    // Closing a session on the way out is such a call: nobody waits for its
    // answer, but it must be sent.
    constexpr int kRounds = 40;
    for (int round = 0; round < kRounds; ++round) {
        auto leaving = connect();
        leaving->call(echoCall("Ignore"), [](const MethodReply&) {});
        // The 20 even rounds flush before closing, and the 20 odd ones leave sending to the
        // destruction of the connection. Both ways must deliver the call.
        if (round % 2 == 0) leaving->flush();
        leaving.reset();
    }
    // Handlers run only while the executor is pumped, so the count starts from zero here and
    // reaches 40 only if no round lost its call.
    ASSERT_TRUE(pumpUntil([&] { return calls.size() == kRounds; })) << calls.size() << " of " << kRounds;
}

TEST_F(SessionBusCalls, AnswersFromAnotherThreadReachTheCaller) {
    std::optional<MethodReply> reply;
    caller->call(echoCall("Hold"), [&](MethodReply got) { reply = std::move(got); });
    ASSERT_TRUE(pumpUntil([&] { return held.size() == 1; }));
    // The thread works on its own copy of the invocation, and join() makes sure that fail() has
    // returned before pumping resumes. The caller's callback still runs on the pumping thread.
    std::thread([invocation = held.front()] { invocation.fail("org.example.Error.Late", "Late."); }).join();
    ASSERT_TRUE(pumpUntil([&] { return reply.has_value(); }));
    EXPECT_EQ(reply->error()->remoteName(), "org.example.Error.Late");
}

}  // namespace
}  // namespace vevu::dbus
