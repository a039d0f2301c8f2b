// Good clients of the loopback server while hostile local clients churn and
// trickle (tests/support/LoopbackAttackers.hpp), each request on a
// connection of its own. In one run, for each kind of good request and
// number of good clients:
//   bare_*   the same clients against a plain blocking server (one thread:
//            accept, one read, a fixed 100-byte answer, close);
//   calm_*   ours with no attack; calm_vs_bare is its rate over the bare
//            server's (aims: capture 0.7, catalog 0.5, with one client);
//   inline_* ours with no attack and the handler run on the I/O thread
//            itself: the transport without the two thread hops to the
//            model's thread and back that every real request makes;
//   <shape>_* ours under each shape of attack; <shape>_vs_calm is the rate
//            over that of ours with no attack in a round just before the
//            attack and one just after it, so that a change in the load of
//            the machine weighs on both alike (aim at least 0.5),
//            <shape>_p50_ms and
//            <shape>_p99_ms the good requests' median and 99th percentile
//            (aim under 100 ms), <shape>_failed the good requests not
//            answered as normal (how each failed goes to the standard
//            error), <shape>_attack_cps the connections the attackers opened
//            per second, <shape>_overflows the connections the system turned
//            away because the server's backlog was full (every process's,
//            ListenOverflows): a good client's among them waits a second for
//            its next try (200 ms when its request is what was turned away),
//            which shows in its rate and its p99. Before the backlog is full,
//            a good connection already waits in it behind the attackers'.
//            <shape>_others_cpus is how many of the run's CPUs other
//            processes took meanwhile (from the calm round before to the one
//            after), others_cpus the same over bare, calm and inline: a
//            figure taken while they took some is a figure of less CPU.
// Rates count answers as expected per second; latencies are in ms. bare,
// calm and inline take turns in short rounds, so that a change in the load
// of a busy machine weighs on all three alike.
//
// The attackers have one CPU of those the run may use (the last), and our
// server, the bare one and the good clients the others, in every phase and
// every benchmark: under `taskset -c 12,13,14` the attackers run on 14 and
// the rest on 12 and 13 (our_cpus and attacker_cpus tell the split; with
// fewer than two CPUs there is none and both are 0). Each benchmark splits
// the CPUs the run was given and gives the thread them back at its end. On
// every CPU the attackers would take as much of the machine as they leave,
// and the ratios would measure the CPU left over rather than the server. One
// CPU is the budget of the one hostile process each shape stands for, and is
// enough to open 12,000-40,000 connections a second (<shape>_attack_cps).
//
// BM_Capture: POST /capture, queued (202). BM_Catalog: GET /catalog of an
// everyday vault (12 brains, 80 tags, 40 people, 200 events, 3 of them
// today), answered as the app answers between changes of the vault: the
// answer kept (LocalCatalogAnswer), after the look at the clock and the
// calendar every request makes. Making it after a change takes several times
// the whole exchange and is bench_LocalCatalog's to measure.
// model_us is the handler's time per request on the model's thread.
#include <benchmark/benchmark.h>

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "inlets/LocalCaptureQueue.hpp"
#include "inlets/LocalCatalog.hpp"
#include "inlets/LocalCatalogAnswer.hpp"
#include "inlets/LocalExchange.hpp"
#include "inlets/LocalRouter.hpp"
#include "platform/time/Calendar.hpp"
#include "support/CatalogInputs.hpp"
#include "support/LoopbackLoad.hpp"
#include "tests/support/LoopbackAttackers.hpp"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using vevu::bench::EchoServer;
using vevu::bench::Load;
using vevu::bench::ServedModel;

constexpr std::string_view kToken = "bench-token-0123456789abcdefghijklmnopqrstuv";
constexpr auto kPhase = 1500ms;
// bare, calm and inline take turns this many times, this long each.
constexpr int kRounds = 3;
constexpr auto kRound = 500ms;

// How many connections the system has turned away since it started because
// a listener's backlog was full; -1 when it does not tell.
long long listenOverflows() {
    std::ifstream netstat("/proc/net/netstat");
    std::string names;
    std::string values;
    while (std::getline(netstat, names) && std::getline(netstat, values)) {
        if (names.rfind("TcpExt:", 0) != 0) continue;
        std::istringstream nameWords(names);
        std::istringstream valueWords(values);
        std::string name;
        std::string label;
        valueWords >> label;  // "TcpExt:" on both lines
        nameWords >> label;
        long long value = 0;
        while (nameWords >> name && valueWords >> value) {
            if (name == "ListenOverflows") return value;
        }
    }
    return -1;
}

// CPU time in seconds: of anyone on some CPUs, and of this process anywhere.
// Over a stretch, the first less the second is what other processes took of
// those CPUs, when this process runs on them alone.
struct CpuTimes {
    double onCpus = 0;
    double ours = 0;

    static CpuTimes now(const cpu_set_t& cpus) {
        const double tick = 1.0 / static_cast<double>(::sysconf(_SC_CLK_TCK));
        CpuTimes times;
        std::ifstream stat("/proc/stat");
        std::string line;
        while (std::getline(stat, line)) {
            int cpu = -1;
            // The first line, "cpu ", sums every CPU and reads as no number.
            if (std::sscanf(line.c_str(), "cpu%d ", &cpu) != 1 || cpu < 0 || cpu >= CPU_SETSIZE ||
                !CPU_ISSET(static_cast<std::size_t>(cpu), &cpus)) {
                continue;
            }
            std::istringstream words(line.substr(line.find(' ')));
            long long user = 0, nice = 0, system = 0, idle = 0, iowait = 0, irq = 0, softirq = 0;
            words >> user >> nice >> system >> idle >> iowait >> irq >> softirq;
            times.onCpus += static_cast<double>(user + nice + system + irq + softirq) * tick;
        }
        rusage usage{};
        if (::getrusage(RUSAGE_SELF, &usage) == 0) times.ours = seconds(usage.ru_utime) + seconds(usage.ru_stime);
        return times;
    }

    // How many CPUs' worth others took from `before` to now, over `wall`
    // seconds.
    [[nodiscard]] double othersSince(const CpuTimes& before, double wall) const {
        if (wall <= 0) return 0;
        return std::max(0.0, (onCpus - before.onCpus) - (ours - before.ours)) / wall;
    }

private:
    static double seconds(const timeval& time) {
        return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
    }
};

// The CPUs of the run, split between the attackers (the last) and the rest,
// for as long as it lives. It gives the calling thread back the CPUs it had:
// the benchmarks run one after another on the same thread, and each must
// split the CPUs of the run, not those the one before it left the thread.
class CpuSplit {
public:
    CpuSplit() {
        CPU_ZERO(&before_);
        if (::sched_getaffinity(0, sizeof before_, &before_) != 0) return;
        restore_ = true;
        if (CPU_COUNT(&before_) < 2) return;
        std::size_t last = 0;
        for (std::size_t cpu = 0; cpu < static_cast<std::size_t>(CPU_SETSIZE); ++cpu) {
            if (CPU_ISSET(cpu, &before_)) last = cpu;
        }
        ours_ = before_;
        CPU_CLR(last, &ours_);
        CPU_ZERO(&theirs_);
        CPU_SET(last, &theirs_);
        split_ = true;
    }
    ~CpuSplit() {
        if (restore_) ::sched_setaffinity(0, sizeof before_, &before_);
    }
    CpuSplit(const CpuSplit&) = delete;
    CpuSplit& operator=(const CpuSplit&) = delete;

    // The calling thread, and every thread it starts later, keep off the
    // attackers' CPU.
    void keepOurs() const {
        if (split_) ::sched_setaffinity(0, sizeof ours_, &ours_);
    }

    // Starts an attack whose threads run on the attackers' CPU alone: they
    // take the affinity of the thread that starts them.
    void startAttack(std::optional<vevu::fixtures::Attack>& attack, std::uint16_t port,
                     const std::vector<vevu::fixtures::Attacker>& attackers) const {
        if (split_) ::sched_setaffinity(0, sizeof theirs_, &theirs_);
        attack.emplace(port, attackers);
        keepOurs();
    }

    // The CPUs the run was given.
    [[nodiscard]] const cpu_set_t& all() const { return before_; }
    // How the run's CPUs were split: 0 when they were not (fewer than two).
    [[nodiscard]] int ourCpus() const { return split_ ? CPU_COUNT(&ours_) : 0; }
    [[nodiscard]] int theirCpus() const { return split_ ? CPU_COUNT(&theirs_) : 0; }

private:
    bool restore_ = false;
    bool split_ = false;
    cpu_set_t before_{};
    cpu_set_t ours_{};
    cpu_set_t theirs_{};
};

std::string authorized(const std::string& line, const std::string& body = "") {
    std::string bytes = line + "\r\nHost: 127.0.0.1:47221\r\nUser-Agent: bench\r\nAuthorization: Bearer " +
                        std::string(kToken) + "\r\n";
    if (!body.empty()) {
        bytes += "Content-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) + "\r\n";
    }
    return bytes + "\r\n" + body;
}

// The bare server's answer: a whole response of exactly 100 bytes.
std::string bareAnswer() {
    const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: ";
    std::string body = R"({"ok":true})";
    const std::size_t fixed = head.size() + 2 + 4;  // the length's two digits, then the blank line
    body.append(100 - fixed - body.size(), ' ');
    return head + std::to_string(body.size()) + "\r\n\r\n" + body;
}

std::optional<vevu::JSONValue> everydayCatalog() {
    const vevu::bench::CatalogInputs in = vevu::bench::CatalogVault().make(12, 80, 40, 200, 3);
    const auto catalog = vevu::LocalCatalog::make(in.brains, in.tags, in.people, std::nullopt, in.events,
                                                  in.deletedEventIds, in.dataKey, in.now, in.calendar);
    return vevu::JSONValue::from(catalog);
}

// The model: captures wait in the queue (kept short, as filing or handing on
// keeps it); the catalog's answer is kept, as the vault does not change.
class Model {
public:
    vevu::LoopbackServer::RequestHandler handler() {
        return [this](vevu::LocalHttpRequest request, vevu::LoopbackReply reply) {
            const auto start = Clock::now();
            reply(answer(request));
            seconds_ += std::chrono::duration<double>(Clock::now() - start).count();
            ++requests_;
        };
    }
    [[nodiscard]] double perRequestUs() const {
        return requests_ > 0 ? seconds_ / static_cast<double>(requests_) * 1e6 : 0;
    }

private:
    std::string answer(const vevu::LocalHttpRequest& request) {
        const vevu::LocalRoute route = vevu::LocalRouter::route(request, kToken);
        if (const auto fixed = vevu::LocalExchange::routeResponse(route)) return fixed->bytes();
        if (route.kind == vevu::LocalRoute::Kind::catalog) {
            const double now =
                std::chrono::duration<double, std::milli>(std::chrono::system_clock::now().time_since_epoch()).count();
            return catalogAnswer_.answer(now, vevu::time::Calendar::current(), [this] {
                return vevu::LocalExchange::catalogResponse(true, catalog_).bytes();
            });
        }
        if (queue_.size() > 64) queue_.clear();
        auto decision = vevu::LocalCaptureQueue::receive(route.id, route.text, false, queue_, 1.75e12, std::nullopt);
        queue_ = std::move(decision.queue);
        return vevu::LocalExchange::captureResponse(decision.receipt).bytes();
    }

    std::optional<vevu::JSONValue> catalog_ = everydayCatalog();
    vevu::LocalCatalogAnswer catalogAnswer_;
    std::vector<vevu::LocalCapture> queue_;
    double seconds_ = 0;
    std::size_t requests_ = 0;
};

struct GoodRequest {
    std::string (*bytes)(int thread, int i);
    std::string expected;  // how a normal answer starts
};

std::string capture(int thread, int i) {
    return authorized("POST /capture HTTP/1.1", R"({"id":"c-)" + std::to_string(thread) + "-" + std::to_string(i) +
                                                    R"(","text":"call the dentist tomorrow at 3pm #health @Anna"})");
}

std::string catalog(int, int) { return authorized("GET /catalog HTTP/1.1"); }

void report(benchmark::State& state, const std::string& name, Load& load) {
    state.counters[name + "_rps"] = load.rate();
    state.counters[name + "_p50_ms"] = load.percentile(0.5) / 1000;
    state.counters[name + "_p99_ms"] = load.percentile(0.99) / 1000;
    // How the failed requests failed, for the record: counters hold numbers
    // only.
    for (const auto& [kind, count] : load.failureKinds) {
        std::cerr << name << ", " << state.range(0) << " clients: " << count << " failed: " << kind << "\n";
    }
}

Load inlineModel(Model& model, int clients, vevu::bench::LoadBudget phase, const GoodRequest& good) {
    vevu::LoopbackServerOptions options;
    options.port = 0;
    vevu::LoopbackServer server([](vevu::exec::Task task) { task(); }, model.handler(), nullptr, options);
    server.start();
    return vevu::bench::drive(server.port(), clients, phase, good.bytes, good.expected);
}

void underAttack(benchmark::State& state, const GoodRequest& good) {
    const int clients = static_cast<int>(state.range(0));
    const vevu::bench::LoadBudget phase{.duration = kPhase};
    const vevu::bench::LoadBudget round{.duration = kRound};
    const CpuSplit cpus;
    cpus.keepOurs();
    Model model;
    ServedModel served(model.handler());
    EchoServer bare(bareAnswer());
    for (auto _ : state) {
        Load baseline;
        Load calm;
        Load direct;
        const CpuTimes roundsStart = CpuTimes::now(cpus.all());
        const auto roundsStarted = Clock::now();
        for (int turn = 0; turn < kRounds; ++turn) {
            baseline.add(vevu::bench::drive(bare.port(), clients, round, good.bytes, "HTTP/1.1 200 OK\r\n"));
            calm.add(vevu::bench::drive(served.port(), clients, round, good.bytes, good.expected));
            direct.add(inlineModel(model, clients, round, good));
        }
        report(state, "bare", baseline);
        report(state, "calm", calm);
        state.counters["calm_vs_bare"] = baseline.rate() > 0 ? calm.rate() / baseline.rate() : 0;
        state.counters["calm_failed"] = calm.failures;
        state.counters["others_cpus"] =
            CpuTimes::now(cpus.all())
                .othersSince(roundsStart, std::chrono::duration<double>(Clock::now() - roundsStarted).count());
        report(state, "inline", direct);
        state.counters["inline_vs_bare"] = baseline.rate() > 0 ? direct.rate() / baseline.rate() : 0;
        for (const vevu::fixtures::AttackShape& shape : vevu::fixtures::attackShapes()) {
            const CpuTimes shapeStart = CpuTimes::now(cpus.all());
            const auto shapeStarted = Clock::now();
            Load nearby = vevu::bench::drive(served.port(), clients, round, good.bytes, good.expected);
            std::optional<vevu::fixtures::Attack> attack;
            const long long overflowsBefore = listenOverflows();
            cpus.startAttack(attack, served.port(), shape.attackers);
            const auto start = Clock::now();
            Load attacked = vevu::bench::drive(served.port(), clients, phase, good.bytes, good.expected);
            const int connections = attack->stop();
            const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
            const long long overflowsAfter = listenOverflows();
            nearby.add(vevu::bench::drive(served.port(), clients, round, good.bytes, good.expected));
            const std::string name = shape.name;
            report(state, name, attacked);
            state.counters[name + "_vs_calm"] = nearby.rate() > 0 ? attacked.rate() / nearby.rate() : 0;
            state.counters[name + "_others_cpus"] =
                CpuTimes::now(cpus.all())
                    .othersSince(shapeStart, std::chrono::duration<double>(Clock::now() - shapeStarted).count());
            state.counters[name + "_failed"] = attacked.failures;
            state.counters[name + "_attack_cps"] = connections / seconds;
            if (overflowsBefore >= 0 && overflowsAfter >= 0) {
                state.counters[name + "_overflows"] = static_cast<double>(overflowsAfter - overflowsBefore);
            }
        }
    }
    state.counters["model_us"] = model.perRequestUs();
    state.counters["our_cpus"] = cpus.ourCpus();
    state.counters["attacker_cpus"] = cpus.theirCpus();
}

void BM_Capture(benchmark::State& state) { underAttack(state, {capture, "HTTP/1.1 202 Accepted\r\n"}); }

void BM_Catalog(benchmark::State& state) { underAttack(state, {catalog, "HTTP/1.1 200 OK\r\n"}); }

}  // namespace

BENCHMARK(BM_Capture)->ArgName("clients")->Arg(1)->Arg(4)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Catalog)->ArgName("clients")->Arg(1)->Arg(4)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
