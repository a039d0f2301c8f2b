// Captures that local tools post to the loopback interface bound to the app
// model while the vault is locked: each is answered 202 only once the
// listener's queue that holds it is in listener.json on disk. Beside it, in
// the same run, the same requests against a model whose queue lives in
// memory only, so the ratio shows what durability costs.
//
// Per configuration (1 or 8 clients, each sending its captures one after the
// other on connections of their own): captures answered per second, and the
// processor time of the model's thread (the one that runs the main
// executor: the model, the queue's decisions) per capture.
//
// Aims: at least 2,000 durable captures a second with 8 clients (several
// captures share one atomic write; none is answered before its write is
// durable), and under 2 ms of the model thread's time per capture. A bare
// atomic write of the final file, timed in the same run, is the disk's
// floor: each client waits for its own capture's write before it sends the
// next, so 8 clients can share at most 8 captures per write.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/model/clock/SystemClock.hpp"
#include "Vevu/services/listener/ListenerStore.hpp"
#include "Vevu/services/listener/LocalToolsListener.hpp"
#include "Vevu/services/vault/LocalVaultStore.hpp"
#include "inlets/ListenerState.hpp"
#include "inlets/LocalCaptureQueue.hpp"
#include "model/JSONValue.hpp"
#include "model/JSONWriter.hpp"
#include "platform/exec/ManualExecutor.hpp"
#include "platform/files/AtomicFile.hpp"
#include "storage/MemorySettingsStore.hpp"
#include "support/FakeKeyStore.hpp"
#include "support/FakeNotificationCenter.hpp"
#include "support/LoopbackClient.hpp"
#include "support/TempFolder.hpp"
#include "support/TimeFixtures.hpp"
#include "support/Timing.hpp"

namespace vevu {
namespace {

using bench::Clock;

constexpr int kCapturesPerRound = 800;

// The listener's queue without a file: the same folding as the store, every
// change "written" at once.
class MemoryListenerQueue final : public ListenerQueue {
public:
    void reload() override {}
    [[nodiscard]] std::vector<LocalCapture> captures() const override { return queue_; }
    [[nodiscard]] const std::string& token() const override { return token_; }
    void save(std::vector<LocalCapture> queue) override { queue_ = ListenerState::merge(queue, queue_); }
    void remove(std::string_view id) override { queue_ = LocalCaptureQueue::removing(id, queue_); }
    void whenWritten(std::function<void()> done) override { done(); }

private:
    std::string token_ = ListenerStore::newToken();
    std::vector<LocalCapture> queue_;
};

// A locked model with its loopback interface on a free port; the thread
// that makes it plays the main thread.
class ListeningModel {
public:
    explicit ListeningModel(bool durable) {
        auto store = std::make_unique<LocalVaultStore>(scratch_.path() / "Vault");
        std::unique_ptr<ListenerQueue> queue;
        if (durable) {
            queue = std::make_unique<ListenerStore>(scratch_.path() / "listener.json");
        } else {
            queue = std::make_unique<MemoryListenerQueue>();
        }
        token_ = queue->token();
        model_ = std::make_unique<AppModel>(AppServices{
            runtime_, settings_, makeIdentityClient(IdentityEndpoints::local(), transport_),
            std::make_unique<fixtures::FakeKeyStore>(), std::move(store), scheduler_, reminders_, std::move(queue)});
        LoopbackServerOptions options;
        options.port = 0;
        listener_ = std::make_unique<LocalToolsListener>(*model_, runtime_, options);
        listener_->start();
        if (!listener_->isListening()) throw std::runtime_error("the listener did not start");
    }
    ~ListeningModel() {
        listener_.reset();
        model_.reset();
    }

    struct Round {
        double seconds = 0;             // from the first request to the last answer
        double modelThreadSeconds = 0;  // processor time of the model's thread meanwhile
        int answered = 0;
    };

    // Every client posts its share of the captures, one after the other;
    // the calling thread runs the model meanwhile.
    Round post(int clients, int captures, const std::string& prefix) {
        std::atomic<int> answered{0};
        std::atomic<int> running{clients};
        std::vector<std::thread> threads;
        const int each = captures / clients;
        const std::uint16_t port = listener_->port();
        const double cpuStart = bench::threadSeconds();
        const auto start = Clock::now();
        for (int c = 0; c < clients; ++c) {
            threads.emplace_back([&, c] {
                for (int i = 0; i < each; ++i) {
                    const std::string id = prefix + "-" + std::to_string(c) + "-" + std::to_string(i);
                    if (exchange(port, id) == 202) ++answered;
                }
                if (--running == 0) wake_([] {});
            });
        }
        const bool done = main_.runUntil([&] { return running.load() == 0; }, std::chrono::seconds(300));
        Round round;
        round.seconds = bench::secondsSince(start);
        round.modelThreadSeconds = bench::threadSeconds() - cpuStart;
        for (std::thread& thread : threads) thread.join();
        if (!done) throw std::runtime_error("the clients did not end in time");
        round.answered = answered.load();
        return round;
    }

    // The time of one bare atomic write (temporary file, flush, rename,
    // folder flush) of the listener's file as it is now: the disk's floor.
    double bareWriteSeconds(int writes) const {
        const std::filesystem::path file = scratch_.path() / "listener.json";
        const std::string bytes = files::readFile(file);
        const std::filesystem::path copy = scratch_.path() / "bare" / "listener.json";
        const auto start = Clock::now();
        for (int i = 0; i < writes; ++i) files::writeAtomically(copy, bytes);
        return bench::secondsSince(start) / writes;
    }

    // The time to encode the listener's state as it is now, which every
    // write of the store pays before the disk.
    double encodeSeconds(int encodings) const {
        const ListenerState state =
            ListenerState::fromJSON(JSONValue::parse(files::readFile(scratch_.path() / "listener.json")));
        const auto start = Clock::now();
        for (int i = 0; i < encodings; ++i) benchmark::DoNotOptimize(toJSONText(state.toJSON()));
        return bench::secondsSince(start) / encodings;
    }

private:
    int exchange(std::uint16_t port, const std::string& id) const {
        const std::string body = toJSONText(JSONValue(
            JSONObject{{"id", JSONValue(id)}, {"text", JSONValue("call Ada about the quarterly report #work")}}));
        const std::string request =
            "POST /capture HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " + token_ +
            "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
        fixtures::LoopbackClient client = fixtures::LoopbackClient::connect(port);
        client.send(request);
        const std::string answer = client.readToClose(std::chrono::seconds(30)).bytes;
        return answer.size() >= 12 ? std::stoi(answer.substr(9, 3)) : 0;
    }

    fixtures::TempFolder scratch_{"vevu-bench-listener"};
    exec::ManualExecutor main_;
    exec::MainExecutor wake_ = main_.port();
    SystemClock clock_;
    MemorySettingsStore settings_;
    fixtures::FakeNotificationCenter notifications_{main_.port()};
    LocalReminderScheduler scheduler_{notifications_, settings_, main_.port(), [] { return 0.0; },
                                      [] { return fixtures::newYork(); }};
    LocalReminderCenter reminders_{notifications_, settings_, scheduler_, main_.port()};
    std::shared_ptr<const http::HttpTransport> transport_ = std::make_shared<http::HttpTransport>();
    async::Runtime runtime_{main_.port(), clock_};
    std::string token_;
    std::unique_ptr<AppModel> model_;
    std::unique_ptr<LocalToolsListener> listener_;
};

// One pass: the durable model and the in-memory one, each posting the same
// number of captures from the same number of clients.
void BM_LockedCaptures(benchmark::State& state) {
    const int clients = static_cast<int>(state.range(0));
    double durableSeconds = 0, memorySeconds = 0, durableCpu = 0, memoryCpu = 0;
    int durableAnswered = 0, memoryAnswered = 0;
    double bareWrite = 0, encode = 0;
    int pass = 0;
    for (auto _ : state) {
        ++pass;
        ListeningModel durable(true);
        ListeningModel memory(false);
        const auto d = durable.post(clients, kCapturesPerRound, "d" + std::to_string(pass));
        const auto m = memory.post(clients, kCapturesPerRound, "m" + std::to_string(pass));
        durableSeconds += d.seconds;
        memorySeconds += m.seconds;
        durableCpu += d.modelThreadSeconds;
        memoryCpu += m.modelThreadSeconds;
        durableAnswered += d.answered;
        memoryAnswered += m.answered;
        bareWrite += durable.bareWriteSeconds(50);
        encode += durable.encodeSeconds(50);
    }
    if (durableAnswered == 0 || memoryAnswered == 0) {
        state.SkipWithError("no capture was answered 202");
        return;
    }
    const double durableRate = durableAnswered / durableSeconds;
    const double memoryRate = memoryAnswered / memorySeconds;
    state.counters["durable_per_s"] = durableRate;
    state.counters["memory_per_s"] = memoryRate;
    state.counters["durable/memory"] = durableRate / memoryRate;
    state.counters["durable_model_ms"] = durableCpu / durableAnswered * 1e3;
    state.counters["memory_model_ms"] = memoryCpu / memoryAnswered * 1e3;
    state.counters["durable_wall_ms"] = durableSeconds / durableAnswered * 1e3 * clients;
    // How many captures each write of the disk's time carried.
    state.counters["bare_write_ms"] = bareWrite / pass * 1e3;
    state.counters["captures_per_write"] = durableRate * (bareWrite / pass);
    state.counters["encode_ms"] = encode / pass * 1e3;
}
BENCHMARK(BM_LockedCaptures)->Arg(1)->Arg(8)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vevu
