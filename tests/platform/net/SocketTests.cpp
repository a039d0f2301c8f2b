#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/Endpoint.hpp"
#include "platform/net/NetError.hpp"
#include "platform/net/Poller.hpp"
#include "platform/net/Socket.hpp"
#include "platform/net/WakeSignal.hpp"
#include "support/ErrorFixtures.hpp"
#include "support/LoopbackClient.hpp"

namespace vevu::net {
namespace {

using namespace std::chrono_literals;

std::optional<Endpoint> boundAddress(const Descriptor& socket) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getsockname(socket.get(), reinterpret_cast<sockaddr*>(&address), &length) != 0) return std::nullopt;
    if (address.ss_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(&v4.sin_addr);
        return Endpoint::ipv4({bytes[0], bytes[1], bytes[2], bytes[3]}, ntohs(v4.sin_port));
    }
    const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
    std::array<std::uint8_t, 16> bytes{};
    std::memcpy(bytes.data(), &v6.sin6_addr, 16);
    return Endpoint::ipv6(bytes, ntohs(v6.sin6_port));
}

TEST(NetSockets, ListenersBindTheLoopbackAddressOnlyAndRefuseATakenPort) {
    const Descriptor v4 = listenOnLoopback(AddressFamily::ipv4, 0);
    const std::uint16_t port = localPort(v4);
    EXPECT_NE(port, 0);
    EXPECT_EQ(boundAddress(v4), Endpoint::parse("127.0.0.1", port));

    const std::optional<NetError> taken =
        fixtures::errorOf<NetError>([&] { static_cast<void>(listenOnLoopback(AddressFamily::ipv4, port)); });
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->step(), NetStep::bind);
    EXPECT_EQ(taken->code(), EADDRINUSE);
    EXPECT_EQ(taken->description(), "Address already in use");

    try {
        const Descriptor v6 = listenOnLoopback(AddressFamily::ipv6, port);
        EXPECT_EQ(boundAddress(v6), Endpoint::parse("::1", port));
    } catch (const NetError& error) {
        GTEST_SKIP() << "no IPv6 loopback: " << error.what();
    }
}

TEST(NetSockets, AcceptsReadsAndWritesWithoutBlocking) {
    const Descriptor listener = listenOnLoopback(AddressFamily::ipv4, 0);
    EXPECT_EQ(acceptConnection(listener).outcome, AcceptOutcome::none);

    fixtures::LoopbackClient client = fixtures::LoopbackClient::connect(localPort(listener), "127.0.0.1", "127.0.0.3");
    Accepted accepted;
    for (int i = 0; i < 200 && accepted.outcome != AcceptOutcome::accepted; ++i) {
        accepted = acceptConnection(listener);
        if (accepted.outcome == AcceptOutcome::none) std::this_thread::sleep_for(5ms);
    }
    ASSERT_EQ(accepted.outcome, AcceptOutcome::accepted);
    ASSERT_TRUE(accepted.peer);
    EXPECT_EQ(accepted.peer->host(), "127.0.0.3");

    char buffer[16];
    EXPECT_EQ(readSome(accepted.socket, buffer).kind, ReadOutcome::Kind::wouldBlock);
    client.send("hello");
    ReadOutcome read;
    for (int i = 0; i < 200 && read.kind == ReadOutcome::Kind::wouldBlock; ++i) {
        read = readSome(accepted.socket, buffer);
        if (read.kind == ReadOutcome::Kind::wouldBlock) std::this_thread::sleep_for(5ms);
    }
    ASSERT_EQ(read.kind, ReadOutcome::Kind::data);
    EXPECT_EQ(std::string(buffer, read.bytes), "hello");

    const WriteOutcome written = writeSome(accepted.socket, "world");
    EXPECT_EQ(written.kind, WriteOutcome::Kind::written);
    EXPECT_EQ(written.bytes, 5u);
    shutdownWrite(accepted.socket);
    const auto received = client.readToClose(2s);
    EXPECT_EQ(received.bytes, "world");
    EXPECT_TRUE(received.closed);

    client.close();
    for (int i = 0; i < 200 && read.kind != ReadOutcome::Kind::endOfStream; ++i) {
        read = readSome(accepted.socket, buffer);
        if (read.kind == ReadOutcome::Kind::wouldBlock) std::this_thread::sleep_for(5ms);
    }
    EXPECT_EQ(read.kind, ReadOutcome::Kind::endOfStream);
    // Writing to a closed peer fails instead of raising SIGPIPE.
    WriteOutcome late;
    for (int i = 0; i < 10 && late.kind != WriteOutcome::Kind::failed; ++i) late = writeSome(accepted.socket, "x");
    EXPECT_EQ(late.kind, WriteOutcome::Kind::failed);
}

TEST(NetPoller, AWakeSignalIsReportedUntilDrained) {
    Poller poller;
    WakeSignal wake;
    ASSERT_TRUE(poller.add(wake.descriptor(), 42, {.read = true, .write = false}));
    std::vector<PollEvent> events;
    poller.wait(events, 0ms);
    EXPECT_TRUE(events.empty());

    std::thread other([&] { wake.notify(); });
    other.join();
    wake.notify();
    poller.wait(events, 1000ms);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].token, 42u);
    EXPECT_TRUE(events[0].readable);

    wake.drain();
    poller.wait(events, 0ms);
    EXPECT_TRUE(events.empty());
}

TEST(NetEndpoint, ReadsAndWritesNumericAddresses) {
    for (const char* host : {"127.0.0.1", "10.1.2.3", "::1", "::ffff:127.0.0.1", "fe80::1"}) {
        const std::optional<Endpoint> endpoint = Endpoint::parse(host, 80);
        ASSERT_TRUE(endpoint) << host;
        EXPECT_EQ(endpoint->host(), host);
        EXPECT_EQ(endpoint->port, 80);
    }
    EXPECT_EQ(Endpoint::parse("::1")->family, AddressFamily::ipv6);
    EXPECT_EQ(Endpoint::parse("127.0.0.1")->family, AddressFamily::ipv4);
    for (const char* text : {"localhost", "", "127.0.0.256", "1.2.3", "::g"})
        EXPECT_FALSE(Endpoint::parse(text)) << text;
}

}  // namespace
}  // namespace vevu::net
