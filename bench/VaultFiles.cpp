// Saving and loading a 50,000-note vault as one file per row collection,
// against writing and reading the same record as one single JSON file (the
// older layout) in the same run. Every write is atomic and flushed to disk.
//
// Counters: ours_us and bare_us are the mean times of the folder and of the
// single file, ratio their quotient; vault_MB is the size of all part files.
// In BM_SaveAfterOneNoteChanged, files_written counts the part files the save
// rewrote (1: the notes) and rewritten_MB their size: the notes hold most of
// a vault's bytes.
//
// The app's local vault store keeps the same vault with its state and its
// head. BM_StoreLoad times its load() against the folder load above of the
// same folder (ratio: the store adds only the state, the head and what it
// remembers; medians of the runs); files_written counts what a save of the record just loaded
// writes (0). BM_StoreSaveAfterOneTodoChanged times a save through the store
// after one todo changed against the single file; files_written counts the
// parts it wrote (2: the todos and the head) and files_written_flag those of
// a save that also flipped a flag (3: the state too).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Vevu/services/vault/LocalVaultStore.hpp"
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
using vevu::LocalVaultRecord;
using vevu::LocalVaultStore;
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
    fs::path data() const { return root_; }
    fs::path folder() const { return root_ / "Vault"; }
    // Not "vault.json": the store would take it for the older single-file
    // vault beside its folder and migrate it.
    fs::path single() const { return root_ / "single.json"; }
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

// The whole vault as the app's record: signed in, synced.
LocalVaultRecord storeRecord(const Vault& v) {
    LocalVaultRecord record;
    record.account.emplace();
    record.account->id = "acct-1";
    record.account->email = "me@example.test";
    record.snapshot = *v.snapshot;
    record.recoveryAcknowledged = true;
    record.recordSync = vevu::RecordSyncState::make(v.synced, {}, 1, true);
    return record;
}

std::size_t filesWritten(LocalVaultStore& store) { return store.store().lastSaveBytes().size(); }

// The folder load of BM_LoadWholeVault: the rows, the head's snapshot and
// the synced hashes.
struct FolderLoad {
    VaultSnapshot snapshot;
    std::optional<SyncedRows> synced;
};

FolderLoad loadFolder(const fs::path& folder) {
    VaultFileStore store(folder, std::nullopt);
    const vevu::LoadedParts parts = *store.load();
    FolderLoad loaded{VaultSnapshot::fromJSON(*JSONValue::parse(parts.at("head")).find("snapshot")), std::nullopt};
    const std::vector<std::string> notRestored = vevu::restoreRows(loaded.snapshot, kSnapshotPrefix, parts);
    loaded.synced = vevu::SyncedRowFiles::restore(parts, collections(), notRestored);
    return loaded;
}

void BM_StoreLoad(benchmark::State& state) {
    const Vault& v = vault();
    const Scratch scratch;
    {
        LocalVaultStore store(scratch.data());
        store.saveLater(storeRecord(v));
        store.flush();
    }
    // Medians: a load takes seconds on a machine others share.
    std::vector<double> ours, bare;
    bool same = true;
    std::size_t written = 0;
    bool storeFirst = true;
    for (auto _ : state) {
        // Each load in turn goes first, and each frees what it read before
        // the other runs, with the clock stopped.
        for (int turn = 0; turn < 2; ++turn) {
            if ((turn == 0) == storeFirst) {
                auto start = Clock::now();
                auto store = std::make_unique<LocalVaultStore>(scratch.data());
                std::optional<LocalVaultRecord> record = store->load();
                ours.push_back(secondsSince(start));

                state.PauseTiming();
                same = same && record && record->damaged.empty() && record->snapshot &&
                       record->snapshot->notes.size() == v.snapshot->notes.size();
                if (record) store->saveLater(std::move(*record));
                store->flush();
                written = filesWritten(*store);
                store.reset();
                state.ResumeTiming();
            } else {
                auto start = Clock::now();
                std::optional<FolderLoad> loaded = loadFolder(scratch.folder());
                bare.push_back(secondsSince(start));

                state.PauseTiming();
                same = same && loaded->snapshot.notes.size() == v.snapshot->notes.size() && loaded->synced == v.synced;
                loaded.reset();
                state.ResumeTiming();
            }
        }
        storeFirst = !storeFirst;
    }
    vevu::bench::setMedianCounters(state, ours, bare);
    state.counters["same_vault"] = same ? 1 : 0;
    state.counters["files_written"] = static_cast<double>(written);
}

void BM_StoreSaveAfterOneTodoChanged(benchmark::State& state) {
    const Vault& v = vault();
    const Scratch scratch;
    LocalVaultStore store(scratch.data());
    store.saveLater(storeRecord(v));
    store.flush();
    double ours = 0, bare = 0;
    std::size_t written = 0;
    double edit = 1;
    for (auto _ : state) {
        state.PauseTiming();
        // A todo checked off: its row and the vault's time change.
        LocalVaultRecord record = storeRecord(v);
        record.snapshot->todos[4321].updatedAt += edit;
        record.snapshot->updatedAt += edit++;
        const std::string single = singleFile(*record.snapshot, v.synced);
        state.ResumeTiming();

        auto start = Clock::now();
        store.saveLater(std::move(record));
        store.flush();
        ours += secondsSince(start);
        written = filesWritten(store);

        start = Clock::now();
        vevu::files::writeAtomically(scratch.single(), single);
        bare += secondsSince(start);
    }
    // Once more with a push now due: the state is written too.
    LocalVaultRecord flipped = storeRecord(v);
    flipped.snapshot->todos[4321].updatedAt += edit;
    flipped.snapshot->updatedAt += edit;
    flipped.needsPush = true;
    store.saveLater(std::move(flipped));
    store.flush();
    setRatioCounters(state, ours, bare);
    state.counters["files_written"] = static_cast<double>(written);
    state.counters["files_written_flag"] = static_cast<double>(filesWritten(store));
}

}  // namespace

BENCHMARK(BM_SaveWholeVault)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LoadWholeVault)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SaveAfterOneNoteChanged)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_StoreLoad)->Unit(benchmark::kMillisecond)->Iterations(7);
BENCHMARK(BM_StoreSaveAfterOneTodoChanged)->Unit(benchmark::kMillisecond)->Iterations(10);
