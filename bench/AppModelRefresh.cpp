// The app model's cloud refresh cycle on the local fake service over
// loopback, with the record mix of bench_RecordPull (support/RecordLog.hpp):
// a log of 50,000 records (30,000 notes, 9,980 todos, 3,000 people, 2,000
// tags, 5,000 attachments, 20 brains) and one of 5,000 (a tenth of each
// kind), each after the vault's configuration and followed by the same 100
// notes written later by another device. The model runs over the real local vault store, on the system
// clock; its vault key is not the rows' own, so the catalog reload tries and
// fails every row, as costly as opening it.
//
// Each timed cycle is one cloudRefreshCycle(): the record round through the
// write queue, the shared brains' poll (nothing yet), a mailbox pull of an
// empty mailbox and the nudge queue. Before each cycle the model is set back
// to the state it starts from (outside the timing).
//
// BM_RefreshCycle, per iteration:
//   nothing_ms    a cycle that pulls nothing, into the 50,100-record vault
//                 that is up to date (the second such cycle after the
//                 catch-up, so that it is the steady state; aim: under
//                 50 ms);
//   small_ms      the cycle that pulls the 100 later records into the vault
//                 of 5,000;
//   large_ms      the same into the vault of 50,000;
//   size_ratio    large_ms over small_ms (aim: under 2);
//   *_main_share  the part of each cycle the main thread was busy (its
//                 processor time over the cycle's wall time).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/model/clock/SystemClock.hpp"
#include "Vevu/services/vault/LocalVaultStore.hpp"
#include "identity/VevuAccount.hpp"
#include "model/JSONObjectReader.hpp"
#include "platform/exec/ManualExecutor.hpp"
#include "platform/url/Url.hpp"
#include "storage/MemorySettingsStore.hpp"
#include "support/FakeKeyStore.hpp"
#include "support/FakeNotificationCenter.hpp"
#include "support/FakeServiceFixture.hpp"
#include "support/ModelRuntime.hpp"
#include "support/RecordLog.hpp"
#include "support/SyncAccount.hpp"
#include "support/TempFolder.hpp"
#include "support/TimeFixtures.hpp"
#include "support/Timing.hpp"
#include "support/VaultDocument.hpp"
#include "sync/RecordSyncEngine.hpp"
#include "tests/Vevu/model/SyncedModelFixture.hpp"

namespace {

using namespace vevu;
using bench::Clock;
using bench::secondsSince;
using bench::threadSeconds;

constexpr std::int64_t kLogged = 50'000;
constexpr std::int64_t kSmallLogged = 5'000;
constexpr int kLater = 100;

void require(bool holds, const char* what) {
    if (!holds) throw std::runtime_error(what);
}

std::vector<JSONValue> records(const bench::VaultSize& size, std::int64_t count) {
    std::vector<JSONValue> made = bench::pushedRecords(size);
    require(made.size() == static_cast<std::size_t>(count), "not the records asked for");
    return made;
}

std::vector<JSONValue> laterRecords() {
    const JSONValue vault = bench::makeVault({.notes = kLater, .todos = 0, .people = 0});
    std::vector<JSONValue> made;
    for (const JSONValue& row : *vault.find("notes")->arrayValue()) made.push_back(bench::pushedRecordOf("notes", row));
    return made;
}

// One vault size: an account whose log holds the records alone, pulled once
// with the engine to make the state a model starts from, and an account
// whose log holds them and the later ones, which the model refreshes from.
struct VaultLogs {
    VaultLogs(fixtures::FakeServiceProcess& fake, const std::string& name, std::vector<JSONValue> logged)
        : before(fake, name + "-before@example.test"), after(fake, name + "-after@example.test") {
        // The vault's configuration first, as the device that made it wrote it.
        logged.insert(logged.begin(), JSONValue(JSONObject{{"collection", JSONValue("vault")},
                                                           {"id", JSONValue("vault")},
                                                           {"payload", fixtures::syncedVaultConfig()}}));
        bench::appendToLog(fake, before.accountId, logged);
        bench::appendToLog(fake, after.accountId, logged);
        bench::appendToLog(fake, after.accountId, laterRecords());
        const JSONValue issued =
            fake.control("POST", "/_fake/ingest/" + after.accountId + "/token", JSONValue(JSONObject()));
        ingestToken = JSONObjectReader(issued).required<std::string>("ingestToken");
        auto pulled =
            before.engine.pull(VaultSnapshot::empty(), RecordSyncState::make(std::nullopt, {}, 0, false), 0, false);
        require(pulled.has_value(), "no rebuild");
        start = std::move(*pulled);
    }

    bench::SyncAccount before;
    bench::SyncAccount after;
    std::string ingestToken;
    RecordSyncResult start;
};

// A model over the real local vault store, signed in to an account of the
// fake with its ingest token, on the system clock; the test's main thread
// pumps it.
class RefreshingModel {
public:
    RefreshingModel(const fixtures::FakeServiceProcess& fake, const VaultLogs& logs) {
        IdentityEndpoints endpoints = IdentityEndpoints::local();
        endpoints.origin = *url::Url::parse(fake.origin());
        endpoints.ingestOrigin = endpoints.origin;
        auto identity = makeIdentityClient(endpoints, std::make_shared<http::HttpTransport>());
        identity->setExchangeLimits({.timeoutSeconds = 60, .maxAnswerBytes = bench::SyncAccount::maxAnswerBytes});
        model_ = std::make_unique<AppModel>(
            AppServices{rt_.runtime, rt_.settings, std::move(identity), std::make_unique<fixtures::FakeKeyStore>(),
                        std::make_unique<LocalVaultStore>(scratch_.path()), rt_.scheduler, rt_.reminders});
        model_->identity->setSessionToken(crypto::SecretString(logs.after.session));
        VevuAccount account;
        account.id = logs.after.accountId;
        account.email = "refresh@example.test";
        account.ingestToken = logs.ingestToken;
        model_->account.set(account);
        model_->signedIn.set(true);
        model_->dek.set(crypto::SymmetricKey::random());
    }

    // Back to the vault and sync state the engine pulled.
    void setBack(const RecordSyncResult& start) {
        model_->remoteSnapshot.set(start.snapshot);
        model_->recordSync.set(start.state);
    }

    // A round outside the timing, saying why it failed.
    void checkRound() {
        const async::TaskHandle<RecordSyncOutcome> handle = async::spawn(rt_.runtime, model_->syncRecords(false));
        require(rt_.main.runUntil([&] { return handle.done(); }, std::chrono::seconds(600)), "the round did not end");
        const RecordSyncOutcome outcome = handle.get();
        if (outcome.kind != RecordSyncOutcome::Kind::failed) return;
        try {
            std::rethrow_exception(outcome.error);
        } catch (const std::exception& error) {
            throw std::runtime_error(std::string("the round failed: ") + error.what());
        }
    }

    struct Timed {
        double wall = 0;
        double main = 0;
    };
    // One refresh cycle with a mailbox pull due, timed.
    Timed cycle() {
        model_->lastMailboxPull.set(std::nullopt);
        model_->lastNudgeRetry.set(std::nullopt);
        const auto startWall = Clock::now();
        const double startMain = threadSeconds();
        const async::TaskHandle<> handle = async::spawn(rt_.runtime, model_->cloudRefreshCycle());
        require(rt_.main.runUntil([&] { return handle.done(); }, std::chrono::seconds(600)), "the cycle did not end");
        const Timed timed{secondsSince(startWall), threadSeconds() - startMain};
        require(model_->syncFailures.get() == 0, "the cycle's round failed");
        return timed;
    }

    [[nodiscard]] const AppModel& model() const { return *model_; }

private:
    fixtures::TempFolder scratch_{"vevu-bench-refresh"};
    bench::ModelRuntime rt_;
    std::unique_ptr<AppModel> model_;
};

struct Setting {
    Setting() {
        fake.control("POST", "/_fake/capture", JSONValue(JSONObject{{"enabled", false}}));
        large = std::make_unique<VaultLogs>(fake, "large",
                                            records({.notes = 30'000, .todos = 9'980, .people = 3'000}, kLogged));
        small = std::make_unique<VaultLogs>(
            fake, "small",
            records({.notes = 3'000, .todos = 998, .people = 300, .tags = 200, .attachments = 500, .brains = 2},
                    kSmallLogged));
    }
    fixtures::FakeServiceProcess fake;
    std::unique_ptr<VaultLogs> large;
    std::unique_ptr<VaultLogs> small;
};

void BM_RefreshCycle(benchmark::State& state) {
    Setting s;
    RefreshingModel small(s.fake, *s.small);
    RefreshingModel large(s.fake, *s.large);
    large.setBack(s.large->start);
    large.checkRound();
    RefreshingModel::Timed smallSum, largeSum, nothingSum;
    auto add = [](RefreshingModel::Timed& sum, RefreshingModel::Timed one) {
        sum.wall += one.wall;
        sum.main += one.main;
    };
    const auto runSmall = [&] {
        small.setBack(s.small->start);
        add(smallSum, small.cycle());
        require(small.model().remoteSnapshot->revision == kSmallLogged + 1 + kLater, "the small vault is behind");
    };
    const auto runLarge = [&] {
        large.setBack(s.large->start);
        add(largeSum, large.cycle());
        require(large.model().remoteSnapshot->revision == kLogged + 1 + kLater, "the large vault is behind");
        (void)large.cycle();  // the first after the catch-up, untimed
        add(nothingSum, large.cycle());
    };
    bench::takeTurns(state, runSmall, runLarge);
    const double runs = static_cast<double>(state.iterations());
    const auto report = [&](const std::string& name, const RefreshingModel::Timed& sum) {
        state.counters[name + "_ms"] = sum.wall / runs * 1e3;
        state.counters[name + "_main_share"] = sum.wall > 0 ? sum.main / sum.wall : 0;
    };
    report("nothing", nothingSum);
    report("small", smallSum);
    report("large", largeSum);
    state.counters["size_ratio"] = smallSum.wall > 0 ? largeSum.wall / smallSum.wall : 0;
}

}  // namespace

BENCHMARK(BM_RefreshCycle)->Unit(benchmark::kMillisecond)->Iterations(4)->UseRealTime();
