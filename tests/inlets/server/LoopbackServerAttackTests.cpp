// Good clients beside hostile local ones (support/LoopbackAttackers.hpp).
// Four good clients post captures and read the catalog, each request on a
// fresh connection, while other local clients churn or trickle. The good
// clients must get their normal answers, every capture answered 202 must be
// in the queue, and nothing may be left open afterwards.
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "LoopbackHarness.hpp"
#include "inlets/LocalExchange.hpp"
#include "support/LoopbackAttackers.hpp"
#include "support/LoopbackClient.hpp"

namespace vevu {
namespace {

using namespace std::chrono_literals;
using namespace fixtures::loopback;
using fixtures::LoopbackClient;

constexpr int kGoodClients = 4;
constexpr int kRequestsPerClient = 50;
constexpr auto kAnswerWait = 10s;

// --- Good clients ------------------------------------------------------------

struct GoodRun {
    int requests = 0;
    std::vector<std::string> wrongAnswers;
    std::vector<std::string> queuedIds;  // captures answered 202
};

// One client's request and the answer it must get, byte for byte.
struct Exchange {
    std::string request;
    std::string answer;
    std::optional<std::string> captureId;
};

Exchange goodExchange(int client, int i, const JSONValue& catalog) {
    if (i % 2 == 1) return {catalogRequest(), LocalExchange::catalogResponse(true, catalog).bytes(), std::nullopt};
    const std::string id = "g" + std::to_string(client) + "-" + std::to_string(i);
    return {capturePost(id, "good " + std::to_string(i)),
            LocalExchange::captureResponse({id, LocalCaptureStatus::queued, std::nullopt, std::nullopt}).bytes(), id};
}

std::string answerTo(std::uint16_t port, const std::string& request) {
    try {
        return fixtures::roundTrip(port, request, kAnswerWait);
    } catch (const std::runtime_error& error) {
        return error.what();
    }
}

GoodRun runGoodClients(std::uint16_t port, const JSONValue& catalog) {
    GoodRun run;
    std::mutex lock;
    std::vector<std::thread> clients;
    for (int client = 0; client < kGoodClients; ++client) {
        clients.emplace_back([&, client] {
            for (int i = 0; i < kRequestsPerClient; ++i) {
                const Exchange exchange = goodExchange(client, i, catalog);
                const std::string answer = answerTo(port, exchange.request);
                const std::lock_guard guard(lock);
                ++run.requests;
                if (answer != exchange.answer) {
                    run.wrongAnswers.push_back(answer);
                } else if (exchange.captureId) {
                    run.queuedIds.push_back(*exchange.captureId);
                }
            }
        });
    }
    for (std::thread& client : clients) client.join();
    return run;
}

class LoopbackServerUnderAttack : public testing::TestWithParam<fixtures::AttackShape> {};

TEST_P(LoopbackServerUnderAttack, GoodClientsKeepTheirAnswersAndNothingIsLeftOpen) {
    const std::size_t descriptorsBefore = fixtures::openDescriptorCount();
    {
        RunningServer running;
        running.model.filesAtOnce = false;
        fixtures::Attack attack(running.port(), GetParam().attackers);
        const GoodRun good = runGoodClients(running.port(), running.model.catalog);
        const int attackConnections = attack.stop();

        EXPECT_GT(attackConnections, 100) << "the attack hardly ran";
        ASSERT_EQ(good.requests, kGoodClients * kRequestsPerClient);
        // At least 99% answered as they would be with nobody else around.
        EXPECT_LE(good.wrongAnswers.size() * 100, static_cast<std::size_t>(good.requests))
            << good.wrongAnswers.size() << " wrong answers; the first: \"" << good.wrongAnswers.front() << '"';
        std::set<std::string> queued;
        for (const LocalCapture& capture : running.model.queue()) queued.insert(capture.id);
        for (const std::string& id : good.queuedIds) EXPECT_TRUE(queued.contains(id)) << id;
    }
    EXPECT_EQ(fixtures::openDescriptorCount(), descriptorsBefore);
}

INSTANTIATE_TEST_SUITE_P(Shapes, LoopbackServerUnderAttack, testing::ValuesIn(fixtures::attackShapes()),
                         [](const testing::TestParamInfo<fixtures::AttackShape>& shape) {
                             return std::string(shape.param.name);
                         });

TEST(LoopbackServerUnderAttack, ASlowGoodClientIsAnsweredBesideFastOnes) {
    RunningServer running;
    running.model.filesAtOnce = false;
    const std::string expected = LocalExchange::catalogResponse(true, running.model.catalog).bytes();
    std::string slowAnswer;
    std::chrono::steady_clock::duration slowTook{};
    std::thread slow([&] {
        // A whole request over more than 3 s, one byte every 100 ms, within
        // the default deadline.
        const std::string request =
            "GET /catalog HTTP/1.1\r\nAuthorization: Bearer " + std::string(kToken) + "\r\n\r\n";
        const auto start = std::chrono::steady_clock::now();
        LoopbackClient client = LoopbackClient::connect(running.port());
        // Paced from the start, so that late wakes on a busy machine do not
        // add up and push the request past the deadline.
        auto nextByte = start;
        for (const char byte : request) {
            std::this_thread::sleep_until(nextByte);
            if (!client.send(std::string(1, byte))) break;
            nextByte += 100ms;
        }
        slowAnswer = client.readToClose(kAnswerWait).bytes;
        slowTook = std::chrono::steady_clock::now() - start;
    });
    const GoodRun fast = runGoodClients(running.port(), running.model.catalog);
    slow.join();
    EXPECT_EQ(fast.wrongAnswers, std::vector<std::string>{});
    EXPECT_GT(slowTook, 3s);
    EXPECT_EQ(slowAnswer, expected);
}

}  // namespace
}  // namespace vevu
