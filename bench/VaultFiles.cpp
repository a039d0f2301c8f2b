// Saving and loading a 50,000-note vault as one file per row collection,
// against writing and reading the same record as one single JSON file (the
// older layout) in the same run. Every write is atomic and flushed to disk.
//
// Counters: ours_us and bare_us are the mean times of the folder and of the
// single file, ratio their quotient; vault_MB is the size of all part files.
// In BM_SaveAfterOneNoteChanged, files_written counts the part files the save
// rewrote (1: the notes) and rewritten_MB their size: the notes hold most of
// a vault's bytes.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "model/VaultSnapshot.hpp"
#include "platform/files/AtomicFile.hpp"
#include "storage/SnapshotRowFiles.hpp"
#include "storage/SyncedRowFiles.hpp"
#include "storage/VaultFileStore.hpp"
#include "support/Timing.hpp"
#include "support/VaultDocument.hpp"
#include "tests/storage/VersionedVault.hpp"

namespace {

namespace fs = std::filesystem;
using vevu::JSONObject;
using vevu::JSONValue;
using vevu::VaultFileStore;
using vevu::VaultSnapshot;
using vevu::bench::Clock;
using vevu::bench::secondsSince;
using vevu::bench::setRatioCounters;
using SyncedRows = vevu::SyncedRowFiles::SyncedRows;
using vevu::fixtures::vaultfiles::collections;
using vevu::fixtures::vaultfiles::kSnapshotPrefix;
using vevu::fixtures::vaultfiles::recordParts;

// A payload hash for every note and todo, as after a full sync.
SyncedRows syncedRowsOf(const VaultSnapshot& snapshot) {
    SyncedRows rows;
    for (const auto& note : snapshot.notes) rows.emplace("notes:" + note.id, "h" + std::to_string(note.updatedAt));
    for (const auto& todo : snapshot.todos) rows.emplace("todos:" + todo.id, "h" + std::to_string(todo.updatedAt));
    rows.emplace("vault:vault", "h0");
    return rows;
}

// The whole record as the older single file holds it.
std::string singleFile(const VaultSnapshot& snapshot, const SyncedRows& synced) {
    return vevu::toJSONText(JSONValue(JSONObject{
        {"snapshot", snapshot.toJSON()},
        {"needsPush", false},
        {"recordSync", JSONValue(JSONObject{{"cursor", "c"}, {"syncedRows", vevu::encodeJSON(synced)}})},
    }));
}

struct Vault {
    std::shared_ptr<const VaultSnapshot> snapshot;
    SyncedRows synced;
};

const Vault& vault() {
    static const Vault v = [] {
        auto snapshot =
            std::make_shared<const VaultSnapshot>(VaultSnapshot::fromJSONText(vevu::bench::vaultDocument()));
        SyncedRows synced = syncedRowsOf(*snapshot);
        return Vault{std::move(snapshot), std::move(synced)};
    }();
    return v;
}

class Scratch {
public:
    Scratch() : root_(fs::temp_directory_path() / ("vevu-bench-" + std::to_string(::getpid()))) {
        fs::remove_all(root_);
    }
    ~Scratch() { fs::remove_all(root_); }
    fs::path folder() const { return root_ / "Vault"; }
    fs::path single() const { return root_ / "vault.json"; }
    void reset() const { fs::remove_all(root_); }

private:
    fs::path root_;
};

void BM_SaveWholeVault(benchmark::State& state) {
    const Vault& v = vault();
    const Scratch scratch;
    double ours = 0, bare = 0;
    std::size_t folderBytes = 0;
    for (auto _ : state) {
        scratch.reset();
        VaultFileStore store(scratch.folder(), std::nullopt);
        auto start = Clock::now();
        if (!store.save(recordParts(v.snapshot, v.synced))) state.SkipWithError("save failed");
        ours += secondsSince(start);
        folderBytes = 0;
        for (const auto& [name, bytes] : store.lastSaveBytes()) folderBytes += bytes;

        start = Clock::now();
        vevu::files::writeAtomically(scratch.single(), singleFile(*v.snapshot, v.synced));
        bare += secondsSince(start);
    }
    setRatioCounters(state, ours, bare);
    state.counters["vault_MB"] = static_cast<double>(folderBytes) / 1e6;
}

void BM_LoadWholeVault(benchmark::State& state) {
    const Vault& v = vault();
    const Scratch scratch;
    {
        VaultFileStore store(scratch.folder(), std::nullopt);
        if (!store.save(recordParts(v.snapshot, v.synced))) state.SkipWithError("save failed");
        vevu::files::writeAtomically(scratch.single(), singleFile(*v.snapshot, v.synced));
    }
    double ours = 0, bare = 0;
    bool same = true;
    for (auto _ : state) {
        auto start = Clock::now();
        VaultFileStore store(scratch.folder(), std::nullopt);
        const vevu::LoadedParts parts = *store.load();
        VaultSnapshot snapshot = VaultSnapshot::fromJSON(*JSONValue::parse(parts.at("head")).find("snapshot"));
        const std::vector<std::string> notRestored = vevu::restoreRows(snapshot, kSnapshotPrefix, parts);
        const std::optional<SyncedRows> synced = vevu::SyncedRowFiles::restore(parts, collections(), notRestored);
        ours += secondsSince(start);

        start = Clock::now();
        const JSONValue record = JSONValue::parse(vevu::files::readFile(scratch.single()));
        const VaultSnapshot single = VaultSnapshot::fromJSON(*record.find("snapshot"));
        const auto singleSynced = vevu::decodeJSON<SyncedRows>(*record.find("recordSync")->find("syncedRows"));
        bare += secondsSince(start);
        same = same && notRestored.empty() && synced == singleSynced && snapshot == single;
    }
    setRatioCounters(state, ours, bare);
    state.counters["same_vault"] = same ? 1 : 0;
}

void BM_SaveAfterOneNoteChanged(benchmark::State& state) {
    const Vault& v = vault();
    const Scratch scratch;
    VaultFileStore store(scratch.folder(), std::nullopt);
    if (!store.save(recordParts(v.snapshot, v.synced))) state.SkipWithError("save failed");
    double ours = 0, bare = 0;
    std::size_t written = 0;
    std::size_t rewrittenBytes = 0;
    double edit = 1;
    // The snapshot the store last saw; released while the clock is stopped,
    // so that freeing a whole vault is not counted as saving one.
    std::shared_ptr<const VaultSnapshot> previous = v.snapshot;
    for (auto _ : state) {
        state.PauseTiming();
        // The write operations return a new snapshot; the copy is theirs.
        auto changed = std::make_shared<VaultSnapshot>(*v.snapshot);
        changed->notes[12345].updatedAt += edit++;
        std::shared_ptr<const VaultSnapshot> snapshot = std::move(changed);
        state.ResumeTiming();

        auto start = Clock::now();
        if (!store.save(recordParts(snapshot, v.synced))) state.SkipWithError("save failed");
        ours += secondsSince(start);
        const std::map<std::string, std::size_t> files = store.lastSaveBytes();
        written = files.size();
        rewrittenBytes = 0;
        for (const auto& [name, bytes] : files) rewrittenBytes += bytes;

        start = Clock::now();
        vevu::files::writeAtomically(scratch.single(), singleFile(*snapshot, v.synced));
        bare += secondsSince(start);

        state.PauseTiming();
        previous = std::move(snapshot);
        state.ResumeTiming();
    }
    setRatioCounters(state, ours, bare);
    state.counters["files_written"] = static_cast<double>(written);
    state.counters["rewritten_MB"] = static_cast<double>(rewrittenBytes) / 1e6;
}

}  // namespace

BENCHMARK(BM_SaveWholeVault)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LoadWholeVault)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SaveAfterOneNoteChanged)->Unit(benchmark::kMillisecond)->Iterations(10);
