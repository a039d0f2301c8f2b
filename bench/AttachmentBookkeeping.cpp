// The attachment bookkeeping the app runs around every save and pull, on a
// vault of 20,000 attachments, each against a baseline measured in the same
// iteration:
//  - omittingCiphertext (the vault to save, with every file on disk) and
//    fillingMissingData (a pulled vault without ciphertext filled from the
//    local one): against copying the snapshot, the least any operation that
//    returns a new snapshot does;
//  - listing a folder of 20,000 sealed files: against a bare listing of the
//    folder's names.
// The vault is read from JSON, so typed and raw rows agree as they do after
// a load. One row in ten still carries its ciphertext (4 KiB of contents),
// as rows not yet both on disk and on the service do.
//
// The two snapshot operations take their snapshot by value; each run hands
// over a copy made outside the timed part, as the app hands over a snapshot
// it no longer needs.
//
// Counters: ours_us and bare_us per run, ratio = ours / bare. Aim: ours
// under 50 ms for each.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "model/JSONValue.hpp"
#include "model/VaultSnapshot.hpp"
#include "storage/AttachmentBlobs.hpp"
#include "storage/AttachmentFileStore.hpp"
#include "support/RandomRows.hpp"
#include "support/Timing.hpp"

namespace {

namespace fs = std::filesystem;
using vevu::JSONArray;
using vevu::JSONObject;
using vevu::JSONValue;
using vevu::StringSet;
using vevu::VaultSnapshot;
using vevu::bench::Clock;
using vevu::bench::seconds;
using vevu::bench::setRatioCounters;

constexpr std::size_t kAttachments = 20'000;

struct Vault {
    VaultSnapshot pulled;  // no row carries ciphertext
    VaultSnapshot local;   // one row in ten does
    StringSet allIds;
};

const Vault& vault() {
    static const Vault built = [] {
        vevu::bench::RandomRows random;
        JSONArray pulledRows;
        JSONArray localRows;
        Vault v;
        for (std::size_t i = 0; i < kAttachments; ++i) {
            JSONObject row;
            const std::string id = random.id("att-");
            v.allIds.insert(id);
            row.append("id", JSONValue(id));
            row.append("noteId", JSONValue(random.id("note-")));
            row.append("kind", JSONValue("image"));
            row.append("mimeType", JSONValue("image/jpeg"));
            row.append("filename", random.envelope(24));
            row.append("size", JSONValue(static_cast<double>(random.between(1'000, 5'000'000))));
            row.append("createdAt", JSONValue(random.time()));
            row.append("updatedAt", JSONValue(random.time()));
            pulledRows.push_back(JSONValue(row));
            if (i % 10 == 0) row.append("data", random.envelope(4'096));
            localRows.push_back(JSONValue(std::move(row)));
        }
        v.pulled = VaultSnapshot::fromJSON(JSONValue(JSONObject{{"attachments", JSONValue(std::move(pulledRows))}}));
        v.local = VaultSnapshot::fromJSON(JSONValue(JSONObject{{"attachments", JSONValue(std::move(localRows))}}));
        return v;
    }();
    return built;
}

// Times `bare()` and `ours(input)` in each iteration. The operations take the
// snapshot by value, and the app hands over one it no longer needs, so a
// fresh copy of `input` is made for each run outside the timed part.
template <class Input, class Ours, class Bare>
void compare(benchmark::State& state, const Input& input, Ours ours, Bare bare) {
    double oursSeconds = 0;
    double bareSeconds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        {
            auto result = bare();
            benchmark::DoNotOptimize(&result);
        }
        const auto t1 = Clock::now();
        Input handedOver = input;
        const auto t2 = Clock::now();
        {
            auto result = ours(std::move(handedOver));
            benchmark::DoNotOptimize(&result);
        }
        const auto t3 = Clock::now();
        bareSeconds += seconds(t1 - t0);
        oursSeconds += seconds(t3 - t2);
    }
    setRatioCounters(state, oursSeconds, bareSeconds);
}

void BM_OmittingCiphertext(benchmark::State& state) {
    const Vault& v = vault();
    compare(
        state, v.local,
        [&](VaultSnapshot snapshot) {
            return vevu::AttachmentBlobs::omittingCiphertext(std::move(snapshot), v.allIds);
        },
        [&] { return VaultSnapshot(v.local); });
}

void BM_FillingMissingData(benchmark::State& state) {
    const Vault& v = vault();
    compare(
        state, v.pulled,
        [&](VaultSnapshot snapshot) { return vevu::AttachmentBlobs::fillingMissingData(std::move(snapshot), v.local); },
        [&] { return VaultSnapshot(v.pulled); });
}

// A folder of sealed files, made once per process and removed at exit.
class SealedFolder {
public:
    SealedFolder() {
        char pattern[] = "/tmp/vevu-bench-sealed-XXXXXX";
        path_ = ::mkdtemp(pattern);
        for (const std::string& id : vault().allIds) {
            std::ofstream(path_ / *vevu::AttachmentFileStore::fileName(id)) << R"({"v":1,"iv":"aXY=","data":"ZA=="})";
        }
    }
    SealedFolder(const SealedFolder&) = delete;
    SealedFolder& operator=(const SealedFolder&) = delete;
    ~SealedFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

const fs::path& sealedFolder() {
    static const SealedFolder folder;
    return folder.path();
}

void BM_ListSealedFolder(benchmark::State& state) {
    const vevu::AttachmentFileStore store(sealedFolder());
    compare(
        state, 0, [&](int) { return store.ids(); },
        [&] {
            std::vector<std::string> names;
            for (const fs::directory_entry& entry : fs::directory_iterator(sealedFolder())) {
                names.push_back(entry.path().filename().string());
            }
            return names;
        });
    state.counters["files"] = static_cast<double>(store.ids().size());
}

}  // namespace

BENCHMARK(BM_OmittingCiphertext)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_FillingMissingData)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_ListSealedFolder)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
