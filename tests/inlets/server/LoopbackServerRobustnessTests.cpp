// A running server against a hostile local client: slow senders, endless
// header blocks, every bad framing, pipelining, random bytes, peers that
// half-close or reset mid-request, and a flood of connections. Throughout,
// a fresh client with a well-formed request gets its exact answer within a
// short bound; afterwards no descriptor is left open.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "LoopbackHarness.hpp"
#include "inlets/LocalHttp.hpp"
#include "support/LoopbackClient.hpp"

namespace vevu {
namespace {

using namespace std::chrono_literals;
using namespace fixtures::loopback;
using fixtures::LoopbackClient;
using fixtures::roundTrip;

constexpr auto kAnswerBound = 2s;

// Sends well-formed requests from fresh clients until stopped, and remembers
// every answer that was not exactly the expected one or came too late.
class Prober {
public:
    explicit Prober(std::uint16_t port)
        : port_(port), thread_([this] {
              while (!stop_) {
                  probeOnce();
                  std::this_thread::sleep_for(20ms);
              }
          }) {}
    ~Prober() { stop(); }

    void stop() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }

    void probeOnce() {
        const std::string expected = errorResponse(404, "not found");
        const auto start = std::chrono::steady_clock::now();
        std::string answer;
        try {
            answer = roundTrip(port_, authorized("GET /probe HTTP/1.1"), kAnswerBound);
        } catch (const std::runtime_error& error) {
            answer = error.what();
        }
        const auto took = std::chrono::steady_clock::now() - start;
        const std::lock_guard guard(lock_);
        ++probes_;
        if (answer != expected || took > kAnswerBound) failures_.push_back(answer);
    }

    int probes() {
        const std::lock_guard guard(lock_);
        return probes_;
    }
    std::vector<std::string> failures() {
        const std::lock_guard guard(lock_);
        return failures_;
    }

private:
    std::uint16_t port_;
    std::mutex lock_;
    int probes_ = 0;
    std::vector<std::string> failures_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// Each hostile client runs on its own thread until the deadline.
using Attack = std::function<void(std::uint16_t port, std::chrono::steady_clock::time_point until)>;

void slowSender(std::uint16_t port, std::chrono::steady_clock::time_point until) {
    LoopbackClient client = LoopbackClient::connect(port);
    const std::string header = "GET /catalog HTTP/1.1\r\nX-Slow: ";
    for (std::size_t i = 0; std::chrono::steady_clock::now() < until; ++i) {
        if (!client.send(header.substr(i % header.size(), 1))) break;
        std::this_thread::sleep_for(100ms);
    }
}

void endlessHeader(std::uint16_t port, std::chrono::steady_clock::time_point until) {
    while (std::chrono::steady_clock::now() < until) {
        LoopbackClient client = LoopbackClient::connect(port);
        client.send("GET /catalog HTTP/1.1\r\n");
        const std::string line = "X-More: " + std::string(100, 'm') + "\r\n";
        while (client.send(line) && !client.readableWithin(0ms)) {}
        const auto received = client.readToClose(kAnswerBound);
        EXPECT_EQ(received.bytes, errorResponse(413, "Payload too large."));
    }
}

void badFraming(std::uint16_t port, std::chrono::steady_clock::time_point until) {
    struct Case {
        std::string request;
        std::string answer;
    };
    const std::string bad = errorResponse(400, "Bad request.");
    const std::string head = "POST /capture HTTP/1.1\r\nAuthorization: Bearer " + std::string(kToken) + "\r\n";
    const Case cases[] = {
        {head + "Content-Length: -1\r\n\r\n", bad},
        {head + "Content-Length: +-5\r\n\r\nhello", bad},
        {head + "Content-Length: --5\r\n\r\nhello", bad},
        {head + "Content-Length: 18446744073709551616\r\n\r\n", bad},
        {head + "Content-Length: 9223372036854775808\r\n\r\n", bad},
        {head + "Content-Length: 0x10\r\n\r\n", bad},
        {head + "Content-Length: 5 5\r\n\r\nhello", bad},
        {head + "Content-Length: five\r\n\r\nhello", bad},
        {head + "Content-Length:\r\n\r\n", bad},
        {head + "Transfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n", bad},
        {head + "transfer-encoding: identity\r\nContent-Length: 2\r\n\r\n{}", bad},
        {head + "Content-Length: 99999\r\n\r\n", errorResponse(413, "Payload too large.")},
        // Two lengths: the last one frames the body.
        {head + "Content-Length: 99999\r\nContent-Length: 2\r\n\r\n{}", errorResponse(400, "id is required")},
        // Pipelined requests and junk after one: only the first is answered.
        {authorized("GET /x HTTP/1.1") + authorized("GET /catalog HTTP/1.1"), errorResponse(404, "not found")},
        {authorized("GET /x HTTP/1.1") + std::string(70000, '\x7f'), errorResponse(404, "not found")},
    };
    while (std::chrono::steady_clock::now() < until) {
        for (const Case& c : cases) EXPECT_EQ(roundTrip(port, c.request, kAnswerBound), c.answer) << c.request;
    }
}

void randomBytes(std::uint16_t port, std::chrono::steady_clock::time_point until) {
    std::mt19937_64 random(std::hash<std::thread::id>()(std::this_thread::get_id()));
    const std::string bad = errorResponse(400, "Bad request.");
    const std::string large = errorResponse(413, "Payload too large.");
    while (std::chrono::steady_clock::now() < until) {
        std::string bytes(random() % 20000, '\0');
        for (char& byte : bytes) byte = static_cast<char>(random() % 256);
        if (random() % 2) bytes.insert(random() % (bytes.size() + 1), "\r\n\r\n");
        LoopbackClient client = LoopbackClient::connect(port);
        client.send(bytes);
        client.shutdownWrite();
        const auto received = client.readToClose(kAnswerBound);
        EXPECT_TRUE(received.closed);
        EXPECT_TRUE(received.bytes.empty() || received.bytes == bad || received.bytes == large) << received.bytes;
    }
}

void quitsMidRequest(std::uint16_t port, std::chrono::steady_clock::time_point until) {
    const std::string request = capturePost("never", "half of it");
    for (int round = 0; std::chrono::steady_clock::now() < until; ++round) {
        LoopbackClient client = LoopbackClient::connect(port);
        client.send(request.substr(0, request.size() / 2));
        if (round % 2 == 0) {
            client.shutdownWrite();
            const auto received = client.readToClose(kAnswerBound);
            EXPECT_TRUE(received.closed);
            EXPECT_EQ(received.bytes, "");
        } else {
            client.reset();
        }
    }
}

TEST(LoopbackServerRobustness, KeepsAnsweringAHostileLocalClientAndLeavesNoDescriptorOpen) {
    const std::size_t descriptorsBefore = fixtures::openDescriptorCount();
    {
        RunningServer running;
        const std::uint16_t port = running.port();
        Prober prober(port);

        // Together well under the connection cap, so that the prober always
        // finds a free slot.
        const std::vector<std::pair<Attack, int>> attacks = {
            {slowSender, 20}, {endlessHeader, 4}, {badFraming, 3}, {randomBytes, 4}, {quitsMidRequest, 3},
        };
        const auto until = std::chrono::steady_clock::now() + 3s;
        std::vector<std::thread> attackers;
        for (const auto& [attack, count] : attacks) {
            for (int i = 0; i < count; ++i) attackers.emplace_back(attack, port, until);
        }
        for (std::thread& attacker : attackers) attacker.join();
        prober.stop();
        EXPECT_GT(prober.probes(), 20);
        EXPECT_EQ(prober.failures(), std::vector<std::string>{});

        // A flood of connections far beyond the cap, opened at once and left
        // idle, some then reset: the server keeps its cap and answers again
        // once they are gone.
        {
            std::vector<LoopbackClient> flood;
            for (int i = 0; i < 3000; ++i) flood.push_back(LoopbackClient::connect(port));
            for (std::size_t i = 0; i < flood.size(); i += 2) flood[i].reset();
        }
        // The flood's idle connections end as their peers close them; until
        // the server has seen that, a new client may still meet the cap.
        std::string answer;
        const auto recovered = std::chrono::steady_clock::now() + kAnswerBound;
        while (answer.empty() && std::chrono::steady_clock::now() < recovered) {
            answer = roundTrip(port, authorized("GET /probe HTTP/1.1"), kAnswerBound);
        }
        EXPECT_EQ(answer, errorResponse(404, "not found"));
        Prober after(port);
        std::this_thread::sleep_for(300ms);
        after.stop();
        EXPECT_GT(after.probes(), 0);
        EXPECT_EQ(after.failures(), std::vector<std::string>{});
    }
    EXPECT_EQ(fixtures::openDescriptorCount(), descriptorsBefore);
}

}  // namespace
}  // namespace vevu
