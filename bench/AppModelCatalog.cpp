// Unlocking an everyday vault as the app does, step by step, each beside a
// baseline timed in the same run: the vault of support/VaultDocument.hpp
// (50,000 notes, 20,000 todos, 2,000 tags, 5,000 attachment rows) with 2,000
// people, every sealed value sealed for real with the vault's data key, and
// saved through the app's local vault store.
//
// Counters:
//  - BM_RecordLoad: ours_us is the local vault store's load of the record
//    from its folder; bare_us decoding the same snapshot from one JSON text;
//    ratio ours over bare (aim: <= 1.3).
//  - BM_PassphraseDerivation: ours_us is unlocking with the typed passphrase
//    at the vault's iteration count; bare_us the bare PBKDF2 of the same
//    passphrase and salt.
//  - BM_LoadCatalog: sequential_us is the model's catalog load with the main
//    thread alone, parallel_us with three pool threads joining it (4
//    threads), bare_us opening the same rows in a plain loop with the same
//    openers and assigning nothing; sequential_ratio is sequential over
//    bare (aim: <= 2), speedup sequential over parallel (aim: >= 2.5 on 4
//    idle cores), unlock_total_ms the record load, the derivation and the
//    parallel load together (aim: < 2000 on a quiet machine).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/model/AppServices.hpp"
#include "Vevu/model/catalog/OpenedCatalog.hpp"
#include "Vevu/model/clock/SystemClock.hpp"
#include "Vevu/services/vault/LocalVaultStore.hpp"
#include "catalog/NoteSearch.hpp"
#include "catalog/PersonMentions.hpp"
#include "crypto/Seal.hpp"
#include "crypto/Vault.hpp"
#include "crypto/VaultProvisioning.hpp"
#include "people/VaultPeople.hpp"
#include "planning/CalendarEvents.hpp"
#include "platform/crypto/Base64.hpp"
#include "platform/crypto/Pbkdf2.hpp"
#include "platform/exec/ManualExecutor.hpp"
#include "reminders/LocalReminderPlanner.hpp"
#include "storage/MemorySettingsStore.hpp"
#include "support/FakeKeyStore.hpp"
#include "support/FakeNotificationCenter.hpp"
#include "support/SealedVault.hpp"
#include "support/TempFolder.hpp"
#include "support/Timing.hpp"
#include "support/VaultDocument.hpp"
#include "writes/HabitNoteIndex.hpp"
#include "writes/TodoTemplateWrites.hpp"

namespace {

namespace fs = std::filesystem;
using vevu::JSONArray;
using vevu::JSONObject;
using vevu::JSONValue;
using vevu::VaultSnapshot;
using vevu::bench::Clock;
using vevu::bench::secondsSince;

using vevu::bench::passphrase;
using vevu::bench::SealedVault;
using vevu::bench::sealedVault;

// The vault saved through the app's store, once per run.
const vevu::fixtures::TempFolder& savedVault() {
    static const vevu::fixtures::TempFolder folder("vevu-bench-catalog");
    static const bool saved = [] {
        vevu::LocalVaultStore store(folder.path());
        vevu::LocalVaultRecord record;
        record.snapshot = *sealedVault().snapshot;
        store.saveLater(std::move(record));
        store.flush();
        return true;
    }();
    (void)saved;
    return folder;
}

// What the model is built around, with the app's store and a runtime of
// three pool threads.
struct ModelParts {
    vevu::exec::ManualExecutor main;
    vevu::SystemClock clock;
    vevu::async::Runtime runtime{main.port(), clock, 3};
    vevu::MemorySettingsStore settings;
    vevu::fixtures::FakeNotificationCenter notifications{main.port()};
    vevu::LocalReminderScheduler scheduler{notifications, settings, main.port(), [] { return 1.8e12; },
                                           [] { return vevu::time::Calendar::current(); }};
    vevu::LocalReminderCenter reminders{notifications, settings, scheduler, main.port()};
    std::unique_ptr<vevu::AppModel> model = std::make_unique<vevu::AppModel>(vevu::AppServices{
        runtime, settings,
        vevu::makeIdentityClient(vevu::IdentityEndpoints::local(), std::make_shared<vevu::http::HttpTransport>()),
        std::make_unique<vevu::fixtures::FakeKeyStore>(), std::make_unique<vevu::LocalVaultStore>(savedVault().path()),
        scheduler, reminders});
};

// The same rows opened with the same openers in one plain loop.
std::size_t bareOpen(const VaultSnapshot& s, const vevu::crypto::SymmetricKey& key) {
    std::size_t opened = 0;
    const auto count = [&](auto open) {
        try {
            open();
            ++opened;
        } catch (...) {}
    };
    for (const auto& row : s.tags) count([&] { benchmark::DoNotOptimize(vevu::Seal::openTag(row, key)); });
    for (const auto& row : s.notes) count([&] { benchmark::DoNotOptimize(vevu::Seal::openNote(row, key)); });
    for (const auto& row : s.todos) {
        count([&] {
            const vevu::Todo todo = vevu::Seal::openTodo(row, key);
            if (todo.items) benchmark::DoNotOptimize(vevu::Seal::openTodoItems(todo.items, key));
        });
    }
    opened += vevu::PersonMentions::read(s.people, key).size();
    opened += vevu::VaultPeople::read(s.people, s.deletedPeople, key).size();
    opened += vevu::VaultWrites::todoTemplates(s, key).size();
    opened += vevu::CalendarEvents::read(s, key).size();
    if (s.attachments) opened += vevu::NoteSearch::files(*s.attachments, key).size();
    return opened;
}

double recordLoadSeconds() {
    const auto start = Clock::now();
    auto record = vevu::LocalVaultStore(savedVault().path()).load();
    const double took = secondsSince(start);
    if (!record || !record->snapshot || record->snapshot->notes.size() != 50000) {
        throw std::runtime_error("the saved vault did not load");
    }
    return took;
}

void BM_RecordLoad(benchmark::State& state) {
    const SealedVault& vault = sealedVault();
    (void)savedVault();
    double ours = 0, bare = 0;
    for (auto _ : state) {
        ours += recordLoadSeconds();
        const auto start = Clock::now();
        benchmark::DoNotOptimize(VaultSnapshot::fromJSONText(vault.text));
        bare += secondsSince(start);
    }
    vevu::bench::setRatioCounters(state, ours, bare);
}

double derivationSeconds() {
    const auto start = Clock::now();
    benchmark::DoNotOptimize(vevu::Vault::unlockWithTypedPassphrase(passphrase, sealedVault().keys.config));
    return secondsSince(start);
}

void BM_PassphraseDerivation(benchmark::State& state) {
    const vevu::VaultConfigV2& config = sealedVault().keys.config;
    const auto salt = *vevu::crypto::base64::decode(config.passphraseSalt);
    const std::string_view typed = passphrase.view();
    double ours = 0, bare = 0;
    for (auto _ : state) {
        ours += derivationSeconds();
        const auto start = Clock::now();
        benchmark::DoNotOptimize(vevu::crypto::pbkdf2::hmacSha256ByLibrary(
            std::span(reinterpret_cast<const std::uint8_t*>(typed.data()), typed.size()), salt, config.iterations));
        bare += secondsSince(start);
    }
    vevu::bench::setRatioCounters(state, ours, bare);
    state.counters["iterations"] = static_cast<double>(config.iterations);
}

// One load of the model's catalog with that many helpers; the reminder
// scheduler's run it starts is let through before the next.
double catalogSeconds(ModelParts& parts, std::size_t helpers) {
    parts.model->setCatalogHelpers(helpers);
    const auto start = Clock::now();
    parts.model->loadCatalog();
    const double took = secondsSince(start);
    (void)parts.main.runPending();
    return took;
}

void BM_LoadCatalog(benchmark::State& state) {
    const SealedVault& vault = sealedVault();
    ModelParts sequential;
    ModelParts parallel;
    for (ModelParts* parts : {&sequential, &parallel}) {
        parts->model->remoteSnapshot.set(*vault.snapshot);
        parts->model->dek.set(vault.keys.dek);
    }
    double oursSequential = 0, oursParallel = 0, bare = 0, loadAndUnlock = 0;
    std::size_t opened = 0;
    for (auto _ : state) {
        oursSequential += catalogSeconds(sequential, 0);
        oursParallel += catalogSeconds(parallel, 3);
        const auto start = Clock::now();
        opened = bareOpen(*vault.snapshot, vault.keys.dek);
        bare += secondsSince(start);
        loadAndUnlock += recordLoadSeconds() + derivationSeconds();
    }
    if (sequential.model->notes->size() != parallel.model->notes->size() || parallel.model->notes->size() < 40000) {
        state.SkipWithError("the two loads differ");
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["sequential_us"] = oursSequential / runs * 1e6;
    state.counters["parallel_us"] = oursParallel / runs * 1e6;
    state.counters["bare_us"] = bare / runs * 1e6;
    state.counters["sequential_ratio"] = oursSequential / bare;
    state.counters["speedup"] = oursSequential / oursParallel;
    state.counters["unlock_total_ms"] = (loadAndUnlock + oursParallel) / runs * 1e3;
    state.counters["rows_opened"] = static_cast<double>(opened);
}

// Where a catalog load's time goes: each reader over the whole vault once,
// on one thread, and the rows opened alone (without the model's
// assignments) sequentially and on four threads.
void BM_CatalogParts(benchmark::State& state) {
    const SealedVault& vault = sealedVault();
    const VaultSnapshot& s = *vault.snapshot;
    const auto& key = vault.keys.dek;
    vevu::async::WorkPool pool(3);
    std::map<std::string, double> spent;
    const auto time = [&](const char* name, auto work) {
        const auto start = Clock::now();
        benchmark::DoNotOptimize(work());
        spent[name] += secondsSince(start);
    };
    for (auto _ : state) {
        time("habits_us", [&] { return vevu::HabitNoteIndex::habitIdByNote(s.notes, s.rawNotes, s.extras).size(); });
        time("people_us", [&] { return vevu::VaultPeople::read(s.people, s.deletedPeople, key).size(); });
        time("mention_people_us", [&] { return vevu::PersonMentions::read(s.people, key).size(); });
        time("files_us", [&] { return vevu::NoteSearch::files(*s.attachments, key).size(); });
        time("open_sequential_us", [&] { return vevu::openCatalog(s, key).notes.size(); });
        time("open_parallel_us", [&] { return vevu::openCatalog(s, key, {&pool, 3}).notes.size(); });
        const vevu::OpenedCatalog opened = vevu::openCatalog(s, key, {&pool, 3});
        time("plan_us", [&] {
            return vevu::LocalReminderPlanner::plan(opened.notes, opened.todos, opened.people, opened.calendarEvents,
                                                    1.8e12, vevu::time::Calendar::current())
                .size();
        });
        time("compare_us", [&] { return opened.notes == vevu::openCatalog(s, key, {&pool, 3}).notes; });
    }
    for (const auto& [name, seconds] : spent)
        state.counters[name] = seconds / static_cast<double>(state.iterations()) * 1e6;
}
}  // namespace

BENCHMARK(BM_RecordLoad)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PassphraseDerivation)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LoadCatalog)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CatalogParts)->Unit(benchmark::kMillisecond)->Iterations(3);
