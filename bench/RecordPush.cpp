// The record push and the blob upload pass through the identity client
// against the local fake service, which the benchmark starts itself.
//
// BM_RecordPush: a generated vault (support/VaultDocument.hpp) of about
// 50,000 rows that the service does not hold yet, pushed to an empty log in
// pages of at most 50 records and 204,800 bytes. Every blob counts as on
// the service, so no record waits. The in-run baseline PUTs the same page
// bodies with HttpTransport alone (built before the clock starts). Each
// pass writes to an account of its own; the passes take turns at going
// first.
// BM_BlobUploadPass: 1,000 attachments of about a kilobyte each uploaded by
// the pass, against the client's putBlob called for the same blobs in a
// plain loop.
//
// Counters per iteration: ours_us and bare_us, ratio (ours over bare; aim at
// most 2.5 for the push), ours_peak_MiB (how far resident memory rose while
// ours ran, its result held at the end), records and pages; pending_us
// (working out the pending records once, the row table of the whole vault)
// and ratio_less_pending (ours without that, over bare); vault_copy_us, the
// copy of the vault and its state that the push is handed (the app makes it
// when it hands the push to a worker thread), outside ours; processor_ratio,
// ours over bare in processor time of this thread and the service process
// (user and system, so the exchanges count on both sides), steadier than
// the wall clock on a busy machine.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "identity/IdentityClient.hpp"
#include "model/JSONObjectBuilder.hpp"
#include "model/JSONWriter.hpp"
#include "storage/AttachmentBlobs.hpp"
#include "support/PeakMemory.hpp"
#include "support/SyncAccount.hpp"
#include "support/Timing.hpp"
#include "support/VaultDocument.hpp"
#include "sync/PersonBlobs.hpp"
#include "sync/RecordChanges.hpp"
#include "sync/RecordSyncEngine.hpp"

namespace {

using vevu::CipherEnvelope;
using vevu::IdentityClient;
using vevu::JSONObject;
using vevu::JSONValue;
using vevu::RecordSyncEngine;
using vevu::RecordSyncResult;
using vevu::RecordSyncState;
using vevu::StringSet;
using vevu::VaultSnapshot;
using vevu::bench::Clock;
using vevu::bench::PeakMemory;
using vevu::bench::secondsSince;
using vevu::bench::setRatioCounters;
using vevu::http::HttpRequest;

constexpr int kBlobs = 1000;

void require(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(what);
}

// The processor time a process has used (user and system), in seconds, read
// from /proc in clock ticks.
double processSeconds(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    // The fields after the command name, which is in parentheses: the state
    // is the third field, utime and stime the fourteenth and fifteenth.
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string field;
    for (int skipped = 0; skipped < 11; ++skipped) fields >> field;
    double user = 0, system = 0;
    fields >> user >> system;
    return (user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Processor time of this thread (the client, whose exchanges run on it) and
// of the fake service, which a busy machine does not inflate as it does the
// wall clock.
struct ProcessorTime {
    explicit ProcessorTime(pid_t service) : service_(service), start_(now()) {}
    [[nodiscard]] double seconds() const { return now() - start_; }

private:
    [[nodiscard]] double now() const { return vevu::bench::threadSeconds() + processSeconds(service_); }
    pid_t service_;
    double start_;
};

// A fresh account of the fake, with its engine.
struct Account : vevu::bench::SyncAccount {
    explicit Account(vevu::fixtures::FakeServiceProcess& fake) : SyncAccount(fake, nextEmail()) {}

    void put(const std::string& body) const {
        HttpRequest put = request("PUT", "/v1/sync/records");
        put.body = body;
        require(transport->perform(put).status == 200, "page refused");
    }

    static std::string nextEmail() {
        static int made = 0;
        return "push" + std::to_string(++made) + "@example.test";
    }
};

// Every blob of the vault counts as on the service.
RecordSyncState stateHolding(const VaultSnapshot& snapshot) {
    RecordSyncState state = RecordSyncState::make(vevu::RecordChanges::Synced{}, {}, 0, true);
    for (const std::string& id : vevu::AttachmentBlobs::ids(snapshot)) state.serverBlobIds.insert(id);
    for (const auto& upload : vevu::PersonBlobs::uploads(snapshot, {})) state.serverBlobIds.insert(upload.id);
    return state;
}

struct Setting {
    Setting()
        : snapshot(VaultSnapshot::fromJSON(vevu::bench::makeVault({.notes = 28'499, .todos = 9'980, .people = 3'000}))),
          state(stateHolding(snapshot)) {
        fake.control("POST", "/_fake/capture", JSONValue(JSONObject{{"enabled", false}}));
        // The bodies of the pages the push sends, each against the head the
        // pages before it reached.
        vevu::RecordChanges::Pending pending = vevu::RecordChanges::pending(snapshot, {}, 1.8e12);
        records = pending.records.size();
        // Removals behind deletions are sent without a key in the synced
        // table; every key with a hash ends up there.
        rows = static_cast<std::size_t>(
            std::ranges::count_if(pending.sent, [](const auto& entry) { return entry.second.has_value(); }));
        std::int64_t head = 0;
        (void)RecordSyncEngine::sendPages(
            std::move(pending.records), {}, pending.sent, 1.8e12, "bench", [&](const std::vector<JSONObject>& page) {
                bodies.push_back(vevu::toJSONText(
                    vevu::JSONObjectBuilder(2).add("baseRevision", head).add("records", page).build()));
                head += static_cast<std::int64_t>(page.size());
                return RecordSyncEngine::PageResult::sent;
            });
    }

    vevu::fixtures::FakeServiceProcess fake;
    VaultSnapshot snapshot;
    RecordSyncState state;
    std::size_t records = 0;
    std::size_t rows = 0;
    std::vector<std::string> bodies;
};

Setting& setting() {
    static Setting shared;
    return shared;
}

void BM_RecordPush(benchmark::State& state) {
    Setting& s = setting();
    double ours = 0, bare = 0, peak = 0, oursProcessor = 0, bareProcessor = 0;
    const auto runBare = [&] {
        const Account account(s.fake);
        const ProcessorTime processor(s.fake.pid());
        const auto start = Clock::now();
        for (const std::string& body : s.bodies) account.put(body);
        bare += secondsSince(start);
        bareProcessor += processor.seconds();
    };
    double copying = 0;
    const auto runOurs = [&] {
        const Account account(s.fake);
        // The app hands its vault and state over; the copies stand for them.
        auto start = Clock::now();
        VaultSnapshot vault = s.snapshot;
        RecordSyncState synced = s.state;
        copying += secondsSince(start);
        const PeakMemory memory;
        const ProcessorTime processor(s.fake.pid());
        start = Clock::now();
        const auto result = account.engine.push(std::move(vault), std::move(synced), false, {});
        ours += secondsSince(start);
        oursProcessor += processor.seconds();
        peak = std::max(peak, memory.riseMiB());
        require(result && result->heldRows.empty() && result->state.syncedRows->size() >= s.rows, "not pushed");
    };
    vevu::bench::takeTurns(state, runBare, runOurs);
    setRatioCounters(state, ours, bare);
    // The share of the push that works out what is pending (one row table
    // of the whole vault: its encoding and a digest per row).
    const auto start = Clock::now();
    const vevu::RecordChanges::Pending pending = vevu::RecordChanges::pending(s.snapshot, {}, 1.8e12);
    const double pendingSeconds = secondsSince(start);
    benchmark::DoNotOptimize(pending.records.data());
    const double runs = static_cast<double>(state.iterations());
    state.counters["pending_us"] = pendingSeconds * 1e6;
    state.counters["ratio_less_pending"] = bare > 0 ? (ours / runs - pendingSeconds) / (bare / runs) : 0;
    state.counters["vault_copy_us"] = copying / runs * 1e6;
    state.counters["processor_ratio"] = bareProcessor > 0 ? oursProcessor / bareProcessor : 0;
    state.counters["ours_peak_MiB"] = peak;
    state.counters["records"] = static_cast<double>(s.records);
    state.counters["pages"] = static_cast<double>(s.bodies.size());
}
BENCHMARK(BM_RecordPush)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// 1,000 attachments with about a kilobyte of sealed bytes each.
VaultSnapshot blobVault() {
    vevu::JSONArray rows;
    const std::string bytes(1368, 'A');  // 1,026 bytes once decoded
    for (int i = 0; i < kBlobs; ++i) {
        const std::string id = "att-" + std::to_string(i);
        rows.push_back(JSONValue::parse(
            R"({"id":")" + id +
            R"(","noteId":"note-1","kind":"file","mimeType":"text/plain","filename":{"v":1,"iv":"aXY=","data":"ZGF0YQ=="},"size":1026,"createdAt":1,"updatedAt":1,"data":{"v":1,"iv":"aXZpdml2aXZpdml2","data":")" +
            bytes + R"("}})"));
    }
    return VaultSnapshot::fromJSON(JSONValue(JSONObject{{"attachments", JSONValue(std::move(rows))}}));
}

void BM_BlobUploadPass(benchmark::State& state) {
    Setting& s = setting();
    const VaultSnapshot vault = blobVault();
    const RecordSyncState empty = RecordSyncState::make(vevu::RecordChanges::Synced{}, {}, 0, true);
    double ours = 0, bare = 0, peak = 0;
    const auto runBare = [&] {
        const Account account(s.fake);
        const auto start = Clock::now();
        for (const auto& row : *vault.attachments) {
            require(account.client->putBlob(row.id, row.noteId, row.updatedAt, row.data) ==
                        IdentityClient::BlobUpload::stored,
                    "blob refused");
        }
        bare += secondsSince(start);
    };
    const auto runOurs = [&] {
        const Account account(s.fake);
        const PeakMemory memory;
        const auto start = Clock::now();
        const RecordSyncResult result = account.engine.uploadBlobs(vault, empty);
        ours += secondsSince(start);
        peak = std::max(peak, memory.riseMiB());
        require(result.state.serverBlobIds.size() == kBlobs && result.blobsWaiting.empty(), "blobs missing");
    };
    vevu::bench::takeTurns(state, runBare, runOurs);
    setRatioCounters(state, ours, bare);
    state.counters["ours_peak_MiB"] = peak;
}
BENCHMARK(BM_BlobUploadPass)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
