#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "LoopbackHarness.hpp"
#include "inlets/LocalHttp.hpp"
#include "inlets/server/LoopbackConnection.hpp"
#include "platform/net/Endpoint.hpp"
#include "platform/net/NetError.hpp"
#include "platform/net/Socket.hpp"
#include "support/LoopbackClient.hpp"

namespace vevu {
namespace {

using namespace std::chrono_literals;
using namespace fixtures::loopback;
using fixtures::LoopbackClient;
using fixtures::roundTrip;

struct Response {
    std::string head;
    JSONValue body;
};

Response split(const std::string& bytes) {
    const std::size_t end = bytes.find("\r\n\r\n");
    if (end == std::string::npos) return {bytes, JSONValue()};
    return {bytes.substr(0, end + 4), JSONValue::tryParse(bytes.substr(end + 4)).value_or(JSONValue())};
}

// The head of a response whose body is `body` as the server writes it.
std::string headFor(int status, const JSONValue& body) { return split(LocalHttp::response(status, body)).head; }

TEST(LoopbackServer, EveryRouteAnswersOverARealSocket) {
    RunningServer running;
    const std::uint16_t port = running.port();
    struct Case {
        const char* what;
        std::string request;
        std::string response;
    };
    const std::string garbage = "GET\r\n\r\n";
    const Case singleKey[] = {
        {"not a request", garbage, errorResponse(400, "Bad request.")},
        {"transfer-encoding", authorized("POST /capture HTTP/1.1", "", "Transfer-Encoding: chunked\r\n"),
         errorResponse(400, "Bad request.")},
        {"declared body too large", authorized("POST /capture HTTP/1.1", "", "Content-Length: 65537\r\n"),
         errorResponse(413, "Payload too large.")},
        {"no token", "GET /catalog HTTP/1.1\r\n\r\n", errorResponse(401, "unauthorized")},
        {"wrong token on an unknown path", "GET /x HTTP/1.1\r\nAuthorization: Bearer nope\r\n\r\n",
         errorResponse(401, "unauthorized")},
        {"unknown path", authorized("GET /capture HTTP/1.1"), errorResponse(404, "not found")},
        {"unreadable capture", authorized("POST /capture HTTP/1.1", "[1]"),
         errorResponse(400, "Expected { id, text }.")},
        {"capture without an id", authorized("POST /capture HTTP/1.1", "{}"), errorResponse(400, "id is required")},
        {"capture without text", capturePost("c-0", " "), errorResponse(400, "text is required")},
    };
    for (const Case& c : singleKey) EXPECT_EQ(roundTrip(port, c.request), c.response) << c.what;

    const Response catalog = split(roundTrip(port, catalogRequest()));
    EXPECT_EQ(catalog.head, headFor(200, running.model.catalog));
    EXPECT_EQ(catalog.body, running.model.catalog);

    const Response filed = split(roundTrip(port, capturePost("c-1", "buy milk")));
    const JSONValue filedBody = JSONObject{{"id", "c-1"}, {"status", "filed"}, {"noteId", "note-c-1"}};
    EXPECT_EQ(filed.head, headFor(200, filedBody));
    EXPECT_EQ(filed.body, filedBody);

    running.model.unlocked = false;
    EXPECT_EQ(roundTrip(port, catalogRequest()), errorResponse(423, "locked"));
    const Response queued = split(roundTrip(port, capturePost("c-2", "call Ann")));
    const JSONValue queuedBody = JSONObject{{"id", "c-2"}, {"status", "queued"}};
    EXPECT_EQ(queued.head, headFor(202, queuedBody));
    EXPECT_EQ(queued.body, queuedBody);
}

TEST(LoopbackServer, ARequestSentOneBytePerReadIsAnsweredOnItsLastByteOnly) {
    RunningServer running;
    const std::string request = capturePost("slow", "one byte at a time");
    LoopbackClient client = LoopbackClient::connect(running.port());
    for (std::size_t i = 0; i + 1 < request.size(); ++i) {
        ASSERT_TRUE(client.send(request.substr(i, 1)));
        // Each byte lands in a read of its own before the next is sent.
        std::this_thread::sleep_for(1ms);
        if (i % 16 == 0) {
            ASSERT_FALSE(client.readableWithin(5ms)) << "answered after byte " << i;
        }
    }
    ASSERT_FALSE(client.readableWithin(50ms));
    ASSERT_TRUE(client.send(request.substr(request.size() - 1)));
    const auto received = client.readToClose();
    EXPECT_TRUE(received.closed);
    EXPECT_EQ(split(received.bytes).body,
              JSONValue(JSONObject{{"id", "slow"}, {"status", "filed"}, {"noteId", "note-slow"}}));
}

TEST(LoopbackServer, TheEndOfStreamCompletesOrAbandonsARequest) {
    RunningServer running;
    // The whole request, then the end of sending: answered.
    LoopbackClient whole = LoopbackClient::connect(running.port());
    whole.send(authorized("GET /nowhere HTTP/1.1"));
    whole.shutdownWrite();
    EXPECT_EQ(whole.readToClose().bytes, errorResponse(404, "not found"));

    // Part of one, then the end of sending: closed unanswered.
    LoopbackClient partial = LoopbackClient::connect(running.port());
    partial.send("POST /capture HTTP/1.1\r\nContent-Length: 10\r\n\r\nabc");
    partial.shutdownWrite();
    const auto received = partial.readToClose();
    EXPECT_TRUE(received.closed);
    EXPECT_EQ(received.bytes, "");
    EXPECT_EQ(running.model.requests().size(), 1u);
}

TEST(LoopbackServer, OnlyTheFirstOfTwoRequestsIsAnswered) {
    RunningServer running;
    LoopbackClient client = LoopbackClient::connect(running.port());
    client.send(authorized("GET /nowhere HTTP/1.1") + catalogRequest());
    const auto received = client.readToClose();
    EXPECT_TRUE(received.closed);
    EXPECT_EQ(received.bytes, errorResponse(404, "not found"));
    EXPECT_EQ(running.model.requests().size(), 1u);
}

TEST(LoopbackServer, TheBodyLimitIsExactAndALargerBodyIsRefusedBeforeItArrives) {
    RunningServer running;
    // 65536 bytes of body: read whole and routed (the queue then refuses the
    // text as too long).
    const std::string largest = R"({"id":"big","text":")" + std::string(65536 - 22, 'x') + R"("})";
    ASSERT_EQ(largest.size(), 65536u);
    EXPECT_EQ(roundTrip(running.port(), authorized("POST /capture HTTP/1.1", largest)),
              errorResponse(400, "text is too long"));
    ASSERT_EQ(running.model.requests().size(), 1u);
    EXPECT_EQ(running.model.requests()[0].body, largest);

    // One byte more is refused on the header alone.
    LoopbackClient client = LoopbackClient::connect(running.port());
    client.send(authorized("POST /capture HTTP/1.1", "", "Content-Length: 65537\r\n"));
    EXPECT_EQ(client.readToClose().bytes, errorResponse(413, "Payload too large."));

    // A header block that never ends.
    LoopbackClient endless = LoopbackClient::connect(running.port());
    endless.send("GET /catalog HTTP/1.1\r\n" + std::string(16400, 'h'));
    EXPECT_EQ(endless.readToClose().bytes, errorResponse(413, "Payload too large."));
    EXPECT_EQ(running.model.requests().size(), 1u);
}

TEST(LoopbackServer, ServesEveryLoopbackPeer) {
    RunningServer running;
    const std::string expected = errorResponse(404, "not found");
    EXPECT_EQ(roundTrip(running.port(), authorized("GET /x HTTP/1.1")), expected);

    LoopbackClient elsewhere = LoopbackClient::connect(running.port(), "127.0.0.1", "127.0.0.2");
    elsewhere.send(authorized("GET /x HTTP/1.1"));
    EXPECT_EQ(elsewhere.readToClose().bytes, expected);

    if (!running.server().servesIpv6()) GTEST_SKIP() << "no IPv6 loopback on this machine";
    EXPECT_EQ(roundTrip(running.port(), authorized("GET /x HTTP/1.1"), 5s, "::1"), expected);
}

TEST(LoopbackServer, PeerCheckTakesTheLoopbackAddressesOnly) {
    struct Case {
        const char* host;
        bool loopback;
    };
    const Case cases[] = {
        {"127.0.0.1", true},
        {"127.0.0.2", true},
        {"127.255.255.254", true},
        {"::1", true},
        {"::ffff:127.0.0.1", false},
        {"::ffff:7f00:2", false},
        {"128.0.0.1", false},
        {"10.0.0.1", false},
        {"0.0.0.0", false},
        {"::", false},
        {"::2", false},
        {"fe80::1", false},
        {"::127.0.0.1", false},
    };
    for (const Case& c : cases) {
        const std::optional<net::Endpoint> peer = net::Endpoint::parse(c.host, 50000);
        ASSERT_TRUE(peer) << c.host;
        EXPECT_EQ(LoopbackConnection::isLoopbackPeer(peer), c.loopback) << c.host;
    }
    EXPECT_FALSE(LoopbackConnection::isLoopbackPeer(std::nullopt));
}

TEST(LoopbackServer, ARequestNotWholeWithinTheDeadlineIsClosedUnanswered) {
    LoopbackServerOptions options = testOptions();
    options.requestDeadline = 400ms;
    RunningServer running(options);
    LoopbackClient trickle = LoopbackClient::connect(running.port());
    const auto start = std::chrono::steady_clock::now();
    // A byte every 50 ms, so the whole request would take several times the
    // deadline: further bytes never extend it, so the server closes the
    // connection while the request is still on its way.
    const std::string request = capturePost("late", "x");
    std::size_t sent = 0;
    bool closed = false;
    while (sent < request.size() && !closed) {
        closed = !trickle.send(request.substr(sent, 1));
        if (!closed) ++sent;
        closed = closed || trickle.readableWithin(50ms);
    }
    const auto received = trickle.readToClose(3s);
    // Never before the deadline: the clock started before the connection did.
    EXPECT_GE(std::chrono::steady_clock::now() - start, options.requestDeadline);
    EXPECT_LT(sent, request.size()) << "the server waited for the whole request";
    EXPECT_TRUE(received.closed);
    EXPECT_EQ(received.bytes, "");
    EXPECT_TRUE(running.model.requests().empty());
    // The server still answers.
    EXPECT_EQ(roundTrip(running.port(), authorized("GET /x HTTP/1.1")), errorResponse(404, "not found"));
}

// How long a test waits for an answer or a close it expects: ample on a busy
// machine, and no cost when all is well, since a wait ends with the close.
constexpr auto kClosePatience = 10s;

// Fills every place of the server with connections that have sent the first
// byte of a request and no more, oldest first.
std::vector<LoopbackClient> fillWithUnfinishedRequests(std::uint16_t port, std::size_t count) {
    std::vector<LoopbackClient> waiting;
    for (std::size_t i = 0; i < count; ++i) {
        waiting.push_back(LoopbackClient::connect(port));
        waiting.back().send("G");
    }
    return waiting;
}

// The rest of a request whose first byte was sent.
std::string restOfRequest() { return authorized("GET /x HTTP/1.1").substr(1); }

TEST(LoopbackServer, AtTheCapAnAnsweredConnectionGivesWayFirstThenTheOldestUnfinishedOne) {
    // /linger waits for the test to answer it; anything else is answered at
    // once.
    std::mutex lock;
    std::optional<LoopbackReply> lingerReply;
    const std::string answer = errorResponse(404, "not found");
    LoopbackServerOptions options = testOptions();
    options.lingerTime = 60s;  // longer than the test, however busy the machine
    RunningServer running(options, [&](LocalHttpRequest request, LoopbackReply reply) {
        if (request.path != "/linger") {
            reply(answer);
            return;
        }
        const std::lock_guard guard(lock);
        lingerReply = reply;
    });
    const std::uint16_t port = running.port();
    std::vector<LoopbackClient> waiting = fillWithUnfinishedRequests(port, kLoopbackMaxConnections);

    // Full: the oldest connection still short of a request makes room, closed
    // unanswered; the next oldest keeps its place.
    EXPECT_EQ(roundTrip(port, authorized("GET /x HTTP/1.1")), answer);
    const auto oldest = waiting[0].readToClose(kClosePatience);
    EXPECT_TRUE(oldest.closed);
    EXPECT_EQ(oldest.bytes, "");

    // Full again, one place held by an answered peer that sent more after its
    // request and does not close: the server lingers, draining it.
    LoopbackClient lingering = LoopbackClient::connect(port);
    lingering.send(authorized("GET /linger HTTP/1.1"));
    const auto held = [&] {
        const std::lock_guard guard(lock);
        return lingerReply.has_value();
    };
    for (int wait = 0; wait < 1000 && !held(); ++wait) std::this_thread::sleep_for(10ms);
    ASSERT_TRUE(held());
    lingering.send("more");
    {
        const std::lock_guard guard(lock);
        (*lingerReply)(answer);
    }
    const auto lingered = lingering.readToClose(kClosePatience);
    EXPECT_TRUE(lingered.closed);
    EXPECT_EQ(lingered.bytes, answer);

    // It gives way before any unanswered one.
    EXPECT_EQ(roundTrip(port, authorized("GET /x HTTP/1.1")), answer);
    EXPECT_FALSE(waiting[1].readableWithin(100ms));
    waiting[1].send(restOfRequest());
    EXPECT_EQ(waiting[1].readToClose(kClosePatience).bytes, answer);
}

TEST(LoopbackServer, AtTheCapUnfinishedRequestsDisplaceEachOtherOnlyAfterTheHeadStart) {
    LoopbackServerOptions options = testOptions();
    options.readingHeadStart = 2s;
    RunningServer running(options);
    const std::uint16_t port = running.port();
    std::vector<LoopbackClient> waiting = fillWithUnfinishedRequests(port, kLoopbackMaxConnections);

    // Too early: the newcomer, short of its request too, is the one closed.
    LoopbackClient early = LoopbackClient::connect(port);
    early.send("G");
    const auto refused = early.readToClose(kClosePatience);
    EXPECT_TRUE(refused.closed);
    EXPECT_EQ(refused.bytes, "");
    EXPECT_FALSE(waiting[0].readableWithin(0ms));

    // Once the oldest has had its head start, it gives way.
    std::this_thread::sleep_for(options.readingHeadStart);
    LoopbackClient late = LoopbackClient::connect(port);
    late.send("G");
    const auto oldest = waiting[0].readToClose(kClosePatience);
    EXPECT_TRUE(oldest.closed);
    EXPECT_EQ(oldest.bytes, "");
    late.send(restOfRequest());
    EXPECT_EQ(late.readToClose(kClosePatience).bytes, errorResponse(404, "not found"));
}

TEST(LoopbackServer, APeerThatHasGoneMakesRoomBeforeAnyoneGivesWay) {
    RunningServer running;
    const std::uint16_t port = running.port();
    std::vector<LoopbackClient> waiting = fillWithUnfinishedRequests(port, kLoopbackMaxConnections);
    for (int round = 0; round < 8; ++round) {
        // The newest leaves, and a newcomer arrives at once.
        waiting.pop_back();
        EXPECT_EQ(roundTrip(port, authorized("GET /x HTTP/1.1")), errorResponse(404, "not found"));
    }
    EXPECT_FALSE(waiting[0].readableWithin(100ms));
    waiting[0].send(restOfRequest());
    EXPECT_EQ(waiting[0].readToClose(kClosePatience).bytes, errorResponse(404, "not found"));
}

TEST(LoopbackServer, ConnectionsThatSayNothingTakeNoPlace) {
    RunningServer running;
    const std::uint16_t port = running.port();
    std::vector<LoopbackClient> waiting = fillWithUnfinishedRequests(port, kLoopbackMaxConnections - 1);
    std::vector<LoopbackClient> silent;
    for (int i = 0; i < 200; ++i) silent.push_back(LoopbackClient::connect(port));
    EXPECT_EQ(roundTrip(port, authorized("GET /x HTTP/1.1")), errorResponse(404, "not found"));
    // Nobody had to give way.
    EXPECT_FALSE(waiting[0].readableWithin(100ms));
    waiting[0].send(restOfRequest());
    EXPECT_EQ(waiting[0].readToClose(kClosePatience).bytes, errorResponse(404, "not found"));
}

TEST(LoopbackServer, WhileEveryPlaceAwaitsTheModelNewcomersWaitInTheBacklog) {
    std::mutex lock;
    std::vector<LoopbackReply> held;
    RunningServer running(testOptions(), [&](LocalHttpRequest, LoopbackReply reply) {
        const std::lock_guard guard(lock);
        if (held.size() < kLoopbackMaxConnections) {
            held.push_back(reply);
        } else {
            reply(errorResponse(404, "not found"));
        }
    });
    const auto heldCount = [&] {
        const std::lock_guard guard(lock);
        return held.size();
    };
    std::vector<LoopbackClient> withTheModel;
    for (std::size_t i = 0; i < kLoopbackMaxConnections; ++i) {
        withTheModel.push_back(LoopbackClient::connect(running.port()));
        withTheModel.back().send(authorized("GET /catalog HTTP/1.1"));
    }
    for (int wait = 0; wait < 1000 && heldCount() < kLoopbackMaxConnections; ++wait) std::this_thread::sleep_for(10ms);
    ASSERT_EQ(heldCount(), kLoopbackMaxConnections);

    // Neither answered nor closed while no place is free...
    LoopbackClient newcomer = LoopbackClient::connect(running.port());
    newcomer.send(authorized("GET /x HTTP/1.1"));
    EXPECT_FALSE(newcomer.readableWithin(300ms));
    // ...and served once one is.
    const std::string first = errorResponse(423, "locked");
    {
        const std::lock_guard guard(lock);
        held.front()(first);
    }
    EXPECT_EQ(withTheModel.front().readToClose(kClosePatience).bytes, first);
    withTheModel.front().close();
    EXPECT_EQ(newcomer.readToClose(kClosePatience).bytes, errorResponse(404, "not found"));

    const std::lock_guard guard(lock);
    for (const LoopbackReply& reply : held) reply(first);
}

TEST(LoopbackServer, PeersThatResetWhileTheirRequestsAreWithTheModelFreeTheirPlaces) {
    std::mutex lock;
    std::vector<LoopbackReply> held;
    RunningServer running(testOptions(), [&](LocalHttpRequest, LoopbackReply reply) {
        const std::lock_guard guard(lock);
        if (held.size() < kLoopbackMaxConnections) {
            held.push_back(reply);
        } else {
            reply(errorResponse(404, "not found"));
        }
    });
    const auto heldCount = [&] {
        const std::lock_guard guard(lock);
        return held.size();
    };
    {
        std::vector<LoopbackClient> gone;
        for (std::size_t i = 0; i < kLoopbackMaxConnections; ++i) {
            gone.push_back(LoopbackClient::connect(running.port()));
            gone.back().send(authorized("GET /catalog HTTP/1.1"));
        }
        for (int wait = 0; wait < 1000 && heldCount() < kLoopbackMaxConnections; ++wait) {
            std::this_thread::sleep_for(10ms);
        }
        ASSERT_EQ(heldCount(), kLoopbackMaxConnections);
        for (LoopbackClient& client : gone) client.reset();
    }
    // Their answers could reach nobody: the places are free while the model
    // still holds every request.
    EXPECT_EQ(roundTrip(running.port(), authorized("GET /x HTTP/1.1"), kClosePatience),
              errorResponse(404, "not found"));
    const std::lock_guard guard(lock);
    for (const LoopbackReply& reply : held) reply(errorResponse(423, "locked"));
}

TEST(LoopbackServer, AnAnswerLargerThanThePeerTakesAtOnceArrivesWhole) {
    // The first the replier writes whole, more than the peer's socket holds
    // before it reads (128 KB by default); the second is more than the
    // server's socket takes at once, and the I/O thread writes the rest.
    for (const std::size_t size : {std::size_t{256} << 10, std::size_t{8} << 20}) {
        const std::string answer = LocalHttp::response(200, JSONObject{{"blob", std::string(size, 'b')}});
        RunningServer running(testOptions(), [&](LocalHttpRequest, LoopbackReply reply) { reply(answer); });
        LoopbackClient client = LoopbackClient::connect(running.port());
        client.send(catalogRequest());
        // Not read for a while: the answer waits in the sockets, and the
        // server ends the connection meanwhile. A newcomer wakes it, and the
        // turn that takes the next newcomer comes after the one that took the
        // reply.
        std::this_thread::sleep_for(200ms);
        for (int newcomer = 0; newcomer < 2; ++newcomer) {
            EXPECT_EQ(roundTrip(running.port(), "GET\r\n\r\n"), errorResponse(400, "Bad request."));
        }
        const auto received = client.readToClose(10s);
        EXPECT_TRUE(received.closed) << size;
        EXPECT_EQ(received.bytes.size(), answer.size()) << size;
        EXPECT_TRUE(received.bytes == answer) << size;
    }
}

TEST(LoopbackServer, TheReplyMayComeLaterFromAnyThreadAndOnlyOnce) {
    std::mutex lock;
    std::vector<std::thread> repliers;
    RunningServer running(testOptions(), [&](LocalHttpRequest request, LoopbackReply reply) {
        const std::lock_guard guard(lock);
        repliers.emplace_back([reply, path = request.path] {
            std::this_thread::sleep_for(50ms);
            reply(LocalHttp::response(200, JSONObject{{"path", path}}));
            reply(LocalHttp::response(500, JSONObject{{"error", "second"}}));
        });
    });
    EXPECT_EQ(roundTrip(running.port(), authorized("GET /later HTTP/1.1")),
              LocalHttp::response(200, JSONObject{{"path", "/later"}}));
    const std::lock_guard guard(lock);
    for (std::thread& replier : repliers) replier.join();
}

TEST(LoopbackServer, TheDeadlineDoesNotHurryTheModel) {
    LoopbackServerOptions options = testOptions();
    options.requestDeadline = 200ms;
    std::vector<std::thread> repliers;
    std::mutex lock;
    RunningServer running(options, [&](LocalHttpRequest, LoopbackReply reply) {
        const std::lock_guard guard(lock);
        repliers.emplace_back([reply] {
            std::this_thread::sleep_for(500ms);
            reply(errorResponse(423, "locked"));
        });
    });
    EXPECT_EQ(roundTrip(running.port(), catalogRequest(), 5s), errorResponse(423, "locked"));
    const std::lock_guard guard(lock);
    for (std::thread& replier : repliers) replier.join();
}

TEST(LoopbackServer, ARequestNobodyAnswersClosesItsConnection) {
    RunningServer running(testOptions(), [](LocalHttpRequest, LoopbackReply) {});
    LoopbackClient client = LoopbackClient::connect(running.port());
    client.send(authorized("GET /catalog HTTP/1.1"));
    const auto received = client.readToClose(3s);
    EXPECT_TRUE(received.closed);
    EXPECT_EQ(received.bytes, "");
    // Nothing was owed, so nothing is kept for a closing handshake.
    EXPECT_TRUE(received.reset);
}

TEST(LoopbackServer, StartsOnceAndReportsATakenPort) {
    RunningServer running;
    const std::uint16_t port = running.port();
    running.server().start();
    EXPECT_EQ(running.server().port(), port);
    EXPECT_EQ(roundTrip(port, authorized("GET /x HTTP/1.1")), errorResponse(404, "not found"));
    EXPECT_EQ(running.status().reports().size(), 1u);

    ModelThread modelThread;
    StatusLog status;
    LoopbackServerOptions options;
    options.port = port;
    LoopbackServer second(
        modelThread.port(), [](LocalHttpRequest, LoopbackReply) {},
        [&](std::optional<std::string> report) { status.add(std::move(report)); }, options);
    second.start();
    EXPECT_EQ(status.waitFor(1),
              std::optional<std::string>("Localhost listener did not start. Address already in use"));
    EXPECT_FALSE(second.isListening());
    EXPECT_EQ(second.port(), 0);
}

TEST(LoopbackServer, Ipv4AloneServesWhenTheIpv6AddressCannotBeBound) {
    net::Descriptor takenIpv6;
    try {
        takenIpv6 = net::listenOnLoopback(net::AddressFamily::ipv6, 0);
    } catch (const net::NetError& error) {
        GTEST_SKIP() << "no IPv6 loopback: " << error.what();
    }
    LoopbackServerOptions options = testOptions();
    options.port = net::localPort(takenIpv6);
    RunningServer running(options);
    EXPECT_TRUE(running.server().isListening());
    EXPECT_FALSE(running.server().servesIpv6());
    EXPECT_EQ(running.port(), options.port);
    EXPECT_EQ(roundTrip(running.port(), authorized("GET /x HTTP/1.1")), errorResponse(404, "not found"));
}

TEST(LoopbackServer, AcceptingRestsWhileDescriptorsRunOutAndThenResumes) {
    RunningServer running;
    rlimit original{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &original), 0);
    // No descriptor above those open now, and the free ones below taken, but
    // one: the client's socket takes that, and the server has none to accept.
    int highest = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        highest = std::max(highest, std::stoi(entry.path().filename().string()));
    }
    rlimit tight = original;
    tight.rlim_cur = static_cast<rlim_t>(highest) + 1;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &tight), 0);
    std::vector<int> fillers;
    for (int fd = ::dup(0); fd >= 0; fd = ::dup(0)) fillers.push_back(fd);
    ASSERT_FALSE(fillers.empty());
    ::close(fillers.back());
    fillers.pop_back();

    LoopbackClient client = LoopbackClient::connect(running.port());
    client.send(authorized("GET /x HTTP/1.1"));
    EXPECT_FALSE(client.readableWithin(300ms));

    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &original), 0);
    for (const int fd : fillers) ::close(fd);
    EXPECT_EQ(client.readToClose(3s).bytes, errorResponse(404, "not found"));
}

TEST(LoopbackServer, StoppingClosesEveryConnectionAndDescriptor) {
    const std::size_t before = fixtures::openDescriptorCount();
    const std::string answer = errorResponse(404, "not found");
    // Replies the model keeps, by path: the test answers them, or never.
    std::mutex lock;
    std::map<std::string, LoopbackReply> kept;
    const auto keeps = [&](const std::string& path) {
        const std::lock_guard guard(lock);
        return kept.contains(path);
    };
    std::vector<LoopbackClient> clients;
    {
        LoopbackServerOptions options = testOptions();
        options.lingerTime = 60s;  // the lingering peer is still there when the server stops
        RunningServer running(options, [&](LocalHttpRequest request, LoopbackReply reply) {
            const std::lock_guard guard(lock);
            kept.emplace(request.path, reply);
        });
        const std::uint16_t port = running.port();
        // One request waits with the model, one is not whole yet, and one
        // peer that sent more than its request has its answer and lingers.
        for (int i = 0; i < 3; ++i) clients.push_back(LoopbackClient::connect(port));
        clients[0].send(authorized("GET /waits HTTP/1.1"));
        clients[1].send("GET /cat");
        clients[2].send(authorized("GET /lingers HTTP/1.1"));
        for (int wait = 0; wait < 1000 && !(keeps("/waits") && keeps("/lingers")); ++wait) {
            std::this_thread::sleep_for(10ms);
        }
        ASSERT_TRUE(keeps("/waits") && keeps("/lingers"));
        // Sent while the request is with the model, so it is still unread
        // when the answer has gone out: the server lingers, draining it.
        clients[2].send("more");
        {
            const std::lock_guard guard(lock);
            kept.at("/lingers")(answer);
        }
        // The I/O thread takes that reply in the turn that takes a newcomer
        // coming after it (this one it answers itself), and ends that turn
        // before it stops.
        EXPECT_EQ(roundTrip(port, "GET\r\n\r\n"), errorResponse(400, "Bad request."));
    }
    const std::string answers[] = {"", "", answer};
    for (std::size_t i = 0; i < clients.size(); ++i) {
        const auto received = clients[i].readToClose(2s);
        EXPECT_TRUE(received.closed);
        EXPECT_EQ(received.bytes, answers[i]);
    }
    // The lingering connection is closed, not just ended for sending: more
    // bytes are refused.
    bool refused = false;
    for (int attempt = 0; attempt < 100 && !refused; ++attempt) {
        refused = !clients[2].send("after");
        if (!refused) std::this_thread::sleep_for(10ms);
    }
    EXPECT_TRUE(refused);
    clients.clear();
    {
        const std::lock_guard guard(lock);
        kept.clear();
    }
    EXPECT_EQ(fixtures::openDescriptorCount(), before);
}

}  // namespace
}  // namespace vevu
