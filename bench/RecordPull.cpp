// The record pull through the identity client against the local fake
// service, which the benchmark starts itself.
//
// The log holds the rows of a generated vault (support/VaultDocument.hpp) as
// another device pushed them: 30,000 notes, 9,980 todos, 2,000 tags, 5,000
// attachments without their contents, 3,000 people without their files'
// bytes and 20 brains, 50,000 records, then 100 more notes written later. The
// fake serves them 100 to a page.
//
// BM_RebuildPull: a fresh vault rebuilt from the first 50,000 records. The
// in-run baseline fetches the same pages with HttpTransport alone (one GET
// after another, the cursor picked out of each body). The two passes take
// turns at going first.
// BM_IncrementalPull: the rebuilt vault brought up to date with the 100
// later records, against fetching that page alone. Ours is the pull on the
// vault and state handed over, as the app runs it; copying_pull_us and
// copying_ratio are the pull that leaves the caller's values and starts
// from a copy of them, and vault_copy_us the time one copy of the vault and
// state takes.
//
// Counters per iteration: ours_us and bare_us, ratio (ours over bare; aim at
// most 3 for the rebuild), ours_peak_MiB (how far resident memory rose while
// the pull ran, its result held at the end), pulled_MiB (the page bodies'
// bytes) and memory_ratio (peak over pulled; aim at most 3).
//
// BM_IncrementalPullByVaultSize: the same 100 later records pulled into a
// vault of 5,000 records (the same mix, a tenth of each kind) and into the
// one of 50,000, both handed over, taking turns at going first. An
// incremental pull should cost what it pulls: small_us and large_us are the
// two pulls, size_ratio large over small (near 1 when no step of the pull
// walks the whole vault). nothing_us: a pull into the 50,000-record vault
// once up to date, which brings no records (aim: within 5 ms), handed over
// as the app hands it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/JSONWriter.hpp"
#include "support/PeakMemory.hpp"
#include "support/RecordLog.hpp"
#include "support/SyncAccount.hpp"
#include "support/Timing.hpp"
#include "support/VaultDocument.hpp"
#include "sync/RecordSyncEngine.hpp"
#include "tests/support/FakeServiceFixture.hpp"

namespace {

using vevu::JSONObject;
using vevu::JSONValue;
using vevu::RecordSyncResult;
using vevu::RecordSyncState;
using vevu::VaultSnapshot;
using vevu::bench::Clock;
using vevu::bench::PeakMemory;
using vevu::bench::secondsSince;
using vevu::bench::setRatioCounters;

constexpr std::int64_t kLogged = 50'000;
constexpr std::int64_t kSmallLogged = 5'000;
constexpr int kLater = 100;

void require(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(what);
}

std::vector<JSONValue> recordsOf(const vevu::bench::VaultSize& size, std::int64_t count) {
    std::vector<JSONValue> records = vevu::bench::pushedRecords(size);
    require(records.size() == static_cast<std::size_t>(count), "not the records asked for");
    return records;
}

std::vector<JSONValue> loggedRecords() {
    return recordsOf({.notes = 30'000, .todos = 9'980, .people = 3'000}, kLogged);
}

// A tenth of each kind of the 50,000.
std::vector<JSONValue> smallLoggedRecords() {
    return recordsOf({.notes = 3'000, .todos = 998, .people = 300, .tags = 200, .attachments = 500, .brains = 2},
                     kSmallLogged);
}

std::vector<JSONValue> laterRecords() {
    const JSONValue vault = vevu::bench::makeVault({.notes = kLater, .todos = 0, .people = 0});
    std::vector<JSONValue> records;
    for (const JSONValue& row : *vault.find("notes")->arrayValue()) {
        records.push_back(vevu::bench::pushedRecordOf("notes", row));
    }
    return records;
}

using Logs = std::vector<std::vector<JSONValue>>;

// One signed-in account of the fake whose log holds the given records.
struct Account : vevu::bench::SyncAccount {
    Account(vevu::fixtures::FakeServiceProcess& fake, const std::string& email, const Logs& logs)
        : SyncAccount(fake, email) {
        for (const auto& records : logs) vevu::bench::appendToLog(fake, accountId, records);
    }

    // The pages after `after`, fetched bare; the bytes of their bodies.
    [[nodiscard]] std::size_t fetchBare(std::int64_t after) const {
        std::size_t bytes = 0;
        vevu::bench::fetchPagesBare(*this, after, [&](const std::string& body) { bytes += body.size(); });
        return bytes;
    }
};

// One fake service for the whole run: an account whose log holds the 50,000
// records, and one whose log holds them and the 100 later ones; the same two
// for the 5,000 records, made on first use.
struct Setting {
    Setting() {
        fake.control("POST", "/_fake/capture", JSONValue(JSONObject{{"enabled", false}}));
        const std::vector<JSONValue> logged = loggedRecords();
        rebuilding = std::make_unique<Account>(fake, "rebuild@example.test", Logs{logged});
        catchingUp = std::make_unique<Account>(fake, "later@example.test", Logs{logged, laterRecords()});
    }

    void addSmallVault() {
        if (smallRebuilding) return;
        const std::vector<JSONValue> logged = smallLoggedRecords();
        smallRebuilding = std::make_unique<Account>(fake, "rebuild-small@example.test", Logs{logged});
        smallCatchingUp = std::make_unique<Account>(fake, "later-small@example.test", Logs{logged, laterRecords()});
    }

    vevu::fixtures::FakeServiceProcess fake;
    std::unique_ptr<Account> rebuilding;
    std::unique_ptr<Account> catchingUp;
    std::unique_ptr<Account> smallRebuilding;
    std::unique_ptr<Account> smallCatchingUp;
};

Setting& setting() {
    static Setting shared;
    return shared;
}

// A local vault that has never pulled, at the 50,000th record: the state
// that makes the pull a rebuild.
RecordSyncResult rebuild(const Account& account) {
    const VaultSnapshot fresh = VaultSnapshot::empty();
    auto result = account.engine.pull(fresh, RecordSyncState::make(std::nullopt, {}, 0, false), 0, false);
    require(result.has_value(), "no rebuild");
    return std::move(*result);
}

RecordSyncResult rebuild(const Setting& s) { return rebuild(*s.rebuilding); }

struct Passes {
    double ours = 0, bare = 0, peak = 0;
    std::size_t pulledBytes = 0;
};

void report(benchmark::State& state, const Passes& passes) {
    setRatioCounters(state, passes.ours, passes.bare);
    const double pulledMiB = static_cast<double>(passes.pulledBytes) / (1024.0 * 1024.0);
    state.counters["ours_peak_MiB"] = passes.peak;
    state.counters["pulled_MiB"] = pulledMiB;
    state.counters["memory_ratio"] = pulledMiB > 0 ? passes.peak / pulledMiB : 0;
}

void BM_RebuildPull(benchmark::State& state) {
    Setting& s = setting();
    Passes passes;
    const auto runBare = [&] {
        const auto start = Clock::now();
        passes.pulledBytes = s.rebuilding->fetchBare(0);
        passes.bare += secondsSince(start);
    };
    const auto runOurs = [&] {
        const PeakMemory memory;
        const auto start = Clock::now();
        const RecordSyncResult result = rebuild(s);
        passes.ours += secondsSince(start);
        passes.peak = std::max(passes.peak, memory.riseMiB());
        require(result.snapshot.notes.size() == 30'000 && result.snapshot.revision == kLogged, "notes missing");
    };
    vevu::bench::takeTurns(state, runBare, runOurs);
    report(state, passes);
}
BENCHMARK(BM_RebuildPull)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_IncrementalPull(benchmark::State& state) {
    Setting& s = setting();
    const RecordSyncResult rebuilt = rebuild(s);
    Passes passes;
    const auto runBare = [&] {
        const auto start = Clock::now();
        passes.pulledBytes = s.catchingUp->fetchBare(kLogged);
        passes.bare += secondsSince(start);
    };
    double copying = 0;
    double copyingPull = 0;
    const auto runOurs = [&] {
        // The app hands its vault and state over; the copies stand for them.
        auto start = Clock::now();
        VaultSnapshot vault = rebuilt.snapshot;
        RecordSyncState synced = rebuilt.state;
        copying += secondsSince(start);
        {
            const PeakMemory memory;
            start = Clock::now();
            const auto result = s.catchingUp->engine.pull(std::move(vault), std::move(synced), 0, false);
            passes.ours += secondsSince(start);
            passes.peak = std::max(passes.peak, memory.riseMiB());
            require(result && result->snapshot.revision == kLogged + kLater, "not up to date");
        }
        // The pull that leaves the caller's values and copies them.
        start = Clock::now();
        const auto result = s.catchingUp->engine.pull(rebuilt.snapshot, rebuilt.state, 0, false);
        copyingPull += secondsSince(start);
        require(result && result->snapshot.revision == kLogged + kLater, "not up to date");
    };
    vevu::bench::takeTurns(state, runBare, runOurs);
    report(state, passes);
    const double runs = static_cast<double>(state.iterations());
    state.counters["vault_copy_us"] = copying / runs * 1e6;
    state.counters["copying_pull_us"] = copyingPull / runs * 1e6;
    state.counters["copying_ratio"] = passes.bare > 0 ? copyingPull / passes.bare : 0;
}
BENCHMARK(BM_IncrementalPull)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

// The later records pulled into a copy of `rebuilt` handed over; the seconds
// the pull took.
double incrementalPull(const Account& account, const RecordSyncResult& rebuilt, std::int64_t logged,
                       std::optional<RecordSyncResult>* pulled = nullptr) {
    VaultSnapshot vault = rebuilt.snapshot;
    RecordSyncState synced = rebuilt.state;
    const auto start = Clock::now();
    auto result = account.engine.pull(std::move(vault), std::move(synced), 0, false);
    const double seconds = secondsSince(start);
    require(result && result->snapshot.revision == logged + kLater, "not up to date");
    if (pulled != nullptr) *pulled = std::move(result);
    return seconds;
}

// A pull into a vault that is up to date, handed over; the seconds it took.
double pullBringingNothing(const Account& account, RecordSyncResult upToDate) {
    const std::int64_t revision = upToDate.snapshot.revision;
    const auto start = Clock::now();
    const auto result = account.engine.pull(std::move(upToDate.snapshot), std::move(upToDate.state), 0, false);
    const double seconds = secondsSince(start);
    require(result && result->snapshot.revision == revision, "not up to date");
    return seconds;
}

void BM_IncrementalPullByVaultSize(benchmark::State& state) {
    Setting& s = setting();
    s.addSmallVault();
    const RecordSyncResult small = rebuild(*s.smallRebuilding);
    const RecordSyncResult large = rebuild(s);
    double smallSeconds = 0;
    double largeSeconds = 0;
    double nothingSeconds = 0;
    vevu::bench::takeTurns(
        state, [&] { smallSeconds += incrementalPull(*s.smallCatchingUp, small, kSmallLogged); },
        [&] {
            std::optional<RecordSyncResult> upToDate;
            largeSeconds += incrementalPull(*s.catchingUp, large, kLogged, &upToDate);
            nothingSeconds += pullBringingNothing(*s.catchingUp, std::move(*upToDate));
        });
    const double runs = static_cast<double>(state.iterations());
    state.counters["small_us"] = smallSeconds / runs * 1e6;
    state.counters["large_us"] = largeSeconds / runs * 1e6;
    state.counters["size_ratio"] = smallSeconds > 0 ? largeSeconds / smallSeconds : 0;
    state.counters["nothing_us"] = nothingSeconds / runs * 1e6;
}
BENCHMARK(BM_IncrementalPullByVaultSize)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
