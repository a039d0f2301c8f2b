// A launch and an unlock as the app runs them: the everyday vault of
// support/SealedVault.hpp saved through the app's local vault store, a new
// model per pass launched against the fake identity service over loopback
// (its first pull answers that nothing changed) and unlocked with the
// passphrase.
//
// BM_LaunchAndUnlock, per pass:
//  - launch_ms: bootstrap() up to "bootstrapped" (the record load, the
//    session's account, the first pull);
//  - derivation_ms: from the start of the key derivation on its worker to
//    the key reaching the model;
//  - unlocked_start_ms: from the key reaching the model to the end of the
//    unlock ("unlocked done");
//  - catalog_ms: the baseline, one catalog load of the same model from an
//    empty catalog, timed alone right after;
//  - plan_ms: the main thread's turns that load leaves behind (the reminder
//    scheduler's run over the new plan), which an unlock pays too;
//  - start_ratio: unlocked start over catalog load (aim: <= 1.2), and
//    start_ratio_with_plan over both;
//  - total_ms: the launch and the whole unlock call together (aim: < 2000
//    on a quiet machine).
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/model/clock/SystemClock.hpp"
#include "Vevu/services/vault/LocalVaultStore.hpp"
#include "identity/VevuAccount.hpp"
#include "model/JSONValue.hpp"
#include "platform/exec/ManualExecutor.hpp"
#include "platform/url/Url.hpp"
#include "storage/MemorySettingsStore.hpp"
#include "support/FakeKeyStore.hpp"
#include "support/FakeNotificationCenter.hpp"
#include "support/FakeServiceFixture.hpp"
#include "support/SealedVault.hpp"
#include "support/TempFolder.hpp"
#include "support/TimeFixtures.hpp"
#include "support/Timing.hpp"

namespace {

using namespace vevu;
using bench::Clock;
using bench::secondsSince;

// The fake service with an account whose record log holds the vault's
// configuration at revision 1, and the account's vault saved on disk at
// that revision: the launch's pull finds nothing new.
class SavedAccount {
public:
    SavedAccount() {
        session_ = fake_.createAccount("unlock@example.test");
        const JSONValue vaultRecord(JSONObject{{"collection", JSONValue("vault")},
                                               {"id", JSONValue("vault")},
                                               {"payload", bench::sealedVault().keys.config.toJSON()}});
        (void)fake_.control("POST", "/_fake/records/" + session_.accountId,
                            JSONValue(JSONObject{{"records", JSONValue(JSONArray{vaultRecord})}}));
        (void)fake_.control("POST", "/_fake/capture", JSONValue(JSONObject{{"enabled", false}}));

        LocalVaultRecord record;
        record.account = VevuAccount::fromJSON(session_.account);
        record.snapshot = *bench::sealedVault().snapshot;
        record.snapshot->revision = 1;
        record.recoveryAcknowledged = true;
        RecordSyncState sync;
        sync.rebased = true;
        record.recordSync = sync;
        LocalVaultStore store(folder_.path());
        store.saveLater(std::move(record));
        store.flush();
    }

    [[nodiscard]] const std::filesystem::path& folder() const { return folder_.path(); }
    [[nodiscard]] const fixtures::FakeAccountSession& session() const { return session_; }
    [[nodiscard]] IdentityEndpoints endpoints() const {
        IdentityEndpoints endpoints = IdentityEndpoints::local();
        endpoints.origin = *url::Url::parse(fake_.origin());
        return endpoints;
    }

private:
    fixtures::FakeServiceProcess fake_;
    fixtures::TempFolder folder_{"vevu-bench-unlock"};
    fixtures::FakeAccountSession session_;
};

// A model as the app builds it at launch, over the saved vault, with the
// session in its key store.
class LaunchedModel {
public:
    explicit LaunchedModel(const SavedAccount& saved) {
        auto keys = std::make_unique<fixtures::FakeKeyStore>();
        keys->hold(KeyStore::sessionAccount, saved.session().session);
        model_ = std::make_unique<AppModel>(AppServices{
            runtime_, settings_, makeIdentityClient(saved.endpoints(), std::make_shared<http::HttpTransport>()),
            std::move(keys), std::make_unique<LocalVaultStore>(saved.folder()), scheduler_, reminders_});
    }

    AppModel* operator->() const { return model_.get(); }

    // Runs the main thread's turns that are ready (the reminder plan a
    // catalog load hands to the scheduler, say).
    void settle() {
        while (main_.runPending() != 0) {}
    }

    template <class T>
    T run(async::Task<T> task) {
        const async::TaskHandle<T> handle = async::spawn(runtime_, std::move(task));
        if (!main_.runUntil([&] { return handle.done(); }, std::chrono::seconds(600))) {
            throw std::runtime_error("the task did not end in time");
        }
        return handle.get();
    }

private:
    exec::ManualExecutor main_;
    SystemClock clock_;
    MemorySettingsStore settings_;
    fixtures::FakeNotificationCenter notifications_{main_.port()};
    LocalReminderScheduler scheduler_{notifications_, settings_, main_.port(), [] { return 1.8e12; },
                                      [] { return fixtures::newYork(); }};
    LocalReminderCenter reminders_{notifications_, settings_, scheduler_, main_.port()};
    async::Runtime runtime_{main_.port(), clock_, 3};
    std::unique_ptr<AppModel> model_;
};

void require(bool holds, const char* what) {
    if (!holds) throw std::runtime_error(what);
}

// One launch that is not timed: the attachment files are written out of
// the saved rows and the person-blob attempt is recorded, as on any earlier
// launch of the app.
void launchOnce(const SavedAccount& saved) {
    LaunchedModel model(saved);
    model.run(model->bootstrap());
    model->local->flush();
}

void BM_LaunchAndUnlock(benchmark::State& state) {
    const SavedAccount saved;
    launchOnce(saved);
    double launch = 0, unlock = 0, derivation = 0, unlockedStart = 0, catalog = 0, plan = 0;
    for (auto _ : state) {
        LaunchedModel model(saved);
        auto start = Clock::now();
        model.run(model->bootstrap());
        launch += secondsSince(start);
        require(model->bootstrapped.get() && model->signedIn.get(), "the launch did not sign in");
        require(model->remoteSnapshot->revision == 1 && model->remoteSnapshot->notes.size() == 50000,
                "the launch's pull changed the vault");

        std::atomic<Clock::rep> derivationStart{0};
        model->beforeKeyDerivation = [&derivationStart] { derivationStart = Clock::now().time_since_epoch().count(); };
        Clock::time_point keyArrived{};
        const auto token = model->dek.observe([&keyArrived](const auto& key) {
            if (key && keyArrived == Clock::time_point{}) keyArrived = Clock::now();
        });
        start = Clock::now();
        model.run(model->unlockWithPassphrase(bench::passphrase.clone()));
        const auto unlocked = Clock::now();
        unlock += std::chrono::duration<double>(unlocked - start).count();
        model->dek.unobserve(token);
        require(model->dek->has_value() && model->notes->size() > 40000, "the unlock did not open the vault");
        derivation +=
            std::chrono::duration<double>(keyArrived - Clock::time_point(Clock::duration(derivationStart.load())))
                .count();
        unlockedStart += std::chrono::duration<double>(unlocked - keyArrived).count();

        const auto key = model->dek.get();
        model->lockVault();
        model.settle();
        model->dek.set(key);
        start = Clock::now();
        model->loadCatalog();
        catalog += secondsSince(start);
        start = Clock::now();
        model.settle();
        plan += secondsSince(start);
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["launch_ms"] = launch / runs * 1e3;
    state.counters["derivation_ms"] = derivation / runs * 1e3;
    state.counters["unlocked_start_ms"] = unlockedStart / runs * 1e3;
    state.counters["catalog_ms"] = catalog / runs * 1e3;
    state.counters["plan_ms"] = plan / runs * 1e3;
    state.counters["start_ratio"] = catalog > 0 ? unlockedStart / catalog : 0;
    state.counters["start_ratio_with_plan"] = catalog + plan > 0 ? unlockedStart / (catalog + plan) : 0;
    state.counters["total_ms"] = (launch + unlock) / runs * 1e3;
}

}  // namespace

BENCHMARK(BM_LaunchAndUnlock)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
