// Reading the record log page by page through the identity client, against
// fetching the same pages with HttpTransport alone, both against the local
// fake service the benchmark starts itself.
//
// The log holds the rows of a generated vault (support/VaultDocument.hpp) as
// another device pushed them: 30,000 notes, 9,980 todos, 2,000 tags, 5,000
// attachments without their contents, 3,000 people without their files'
// bytes and 20 brains, 50,000 records served 100 to a page; the same records
// the rebuild of bench_RecordPull pulls.
//
// BM_PageFetch: ours asks for every page with IdentityClient::fetchRecordPage
// (the exchange, the answer's mapping, reading the body as JSON and decoding
// the page with its records' payloads), the way a pull reads the log; the
// in-run baseline fetches the same pages with HttpTransport alone (one GET
// after another, the cursor picked out of each body). The two passes take
// turns at going first. Ours keeps every page it read until its pass is
// timed, as a rebuild keeps the pulled payloads in the vault it builds.
//
// Counters per iteration: ours_us and bare_us, ratio (ours over bare: what
// reading a page costs beyond its bytes), pulled_MiB (the page bodies'
// bytes) and records (every record of the log, read by ours).
//
// BM_PageDecode: the same page bodies, fetched once before timing, decoded
// as the client decodes an answer (IdentityClient::decodeAnswer, every page
// kept until the pass is timed), against simdjson's DOM parse of the same
// bodies with one parser kept for all of them: the bytes read and nothing
// built. Counters as above, bare_us being simdjson's, and ours_faults the
// page faults of one pass of ours. Before each pass the heap gives its free
// memory back to the system, so that ours builds its pages in fresh memory,
// as a rebuild does, rather than in the pages the pass before freed: on
// this machine a first touch of a page costs more than building what it
// holds.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <simdjson.h>

#include "support/PeakMemory.hpp"
#include "support/RecordLog.hpp"
#include "support/SyncAccount.hpp"
#include "support/Timing.hpp"
#include "support/VaultDocument.hpp"
#include "tests/support/FakeServiceFixture.hpp"

namespace {

using vevu::JSONObject;
using vevu::JSONValue;
using vevu::bench::Clock;
using vevu::bench::secondsSince;

constexpr std::size_t kLogged = 50'000;

void require(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(what);
}

std::vector<JSONValue> loggedRecords() {
    std::vector<JSONValue> records = vevu::bench::pushedRecords({.notes = 30'000, .todos = 9'980, .people = 3'000});
    require(records.size() == kLogged, "not the records asked for");
    return records;
}

// One signed-in account of one fake service whose log holds the records.
struct Setting {
    Setting() : account(fake, "pages@example.test") {
        fake.control("POST", "/_fake/capture", JSONValue(JSONObject{{"enabled", false}}));
        vevu::bench::appendToLog(fake, account.accountId, loggedRecords());
    }

    // Every page fetched bare; the bytes of their bodies.
    [[nodiscard]] std::size_t fetchBare() const {
        std::size_t bytes = 0;
        vevu::bench::fetchPagesBare(account, 0, [&](const std::string& body) { bytes += body.size(); });
        return bytes;
    }

    // Every page body, fetched bare.
    [[nodiscard]] std::vector<std::string> bodies() const {
        std::vector<std::string> texts;
        vevu::bench::fetchPagesBare(account, 0, [&](std::string body) { texts.push_back(std::move(body)); });
        return texts;
    }

    // Every page read through the client.
    [[nodiscard]] std::vector<vevu::VaultRecordPage> fetchPages() const {
        std::vector<vevu::VaultRecordPage> pages;
        std::optional<std::string> cursor;
        do {
            vevu::VaultRecordPage& page = pages.emplace_back(account.client->fetchRecordPage(0, cursor));
            require(page.records.has_value(), "page without records");
            cursor = page.cursor;
        } while (cursor);
        return pages;
    }

    vevu::fixtures::FakeServiceProcess fake;
    vevu::bench::SyncAccount account;
};

Setting& setting() {
    static Setting shared;
    return shared;
}

void BM_PageFetch(benchmark::State& state) {
    const Setting& s = setting();
    double ours = 0;
    double bare = 0;
    std::size_t pulledBytes = 0;
    std::size_t records = 0;
    const auto runBare = [&] {
        const auto start = Clock::now();
        pulledBytes = s.fetchBare();
        bare += secondsSince(start);
    };
    const auto runOurs = [&] {
        const auto start = Clock::now();
        const std::vector<vevu::VaultRecordPage> pages = s.fetchPages();
        ours += secondsSince(start);
        records = 0;
        for (const vevu::VaultRecordPage& page : pages) records += page.records->size();
    };
    vevu::bench::takeTurns(state, runBare, runOurs);
    require(records == kLogged, "records missing");
    vevu::bench::setRatioCounters(state, ours, bare);
    state.counters["pulled_MiB"] = static_cast<double>(pulledBytes) / (1024.0 * 1024.0);
    state.counters["records"] = static_cast<double>(records);
}
BENCHMARK(BM_PageFetch)->Iterations(6)->Unit(benchmark::kMillisecond)->UseRealTime();

// Page faults the process has taken so far (fresh memory touched first).
long minorFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

void BM_PageDecode(benchmark::State& state) {
    const std::vector<std::string> bodies = setting().bodies();
    double ours = 0;
    double bare = 0;
    std::size_t pulledBytes = 0;
    std::size_t records = 0;
    long faults = 0;
    simdjson::dom::parser parser;
    const auto runBare = [&] {
        vevu::bench::releaseFreeMemory();
        const auto start = Clock::now();
        pulledBytes = 0;
        for (const std::string& body : bodies) {
            simdjson::dom::element root;
            require(parser.parse(body).get(root) == simdjson::SUCCESS, "simdjson refused a page");
            pulledBytes += body.size();
        }
        bare += secondsSince(start);
    };
    const auto runOurs = [&] {
        std::vector<vevu::VaultRecordPage> pages;
        pages.reserve(bodies.size());
        vevu::bench::releaseFreeMemory();
        const long faultsBefore = minorFaults();
        const auto start = Clock::now();
        for (const std::string& body : bodies) {
            pages.push_back(vevu::IdentityClient::decodeAnswer<vevu::VaultRecordPage>(body));
        }
        ours += secondsSince(start);
        faults += minorFaults() - faultsBefore;
        records = 0;
        for (const vevu::VaultRecordPage& page : pages) records += page.records->size();
    };
    vevu::bench::takeTurns(state, runBare, runOurs);
    require(records == kLogged, "records missing");
    vevu::bench::setRatioCounters(state, ours, bare);
    state.counters["pulled_MiB"] = static_cast<double>(pulledBytes) / (1024.0 * 1024.0);
    state.counters["records"] = static_cast<double>(records);
    state.counters["ours_faults"] = static_cast<double>(faults) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PageDecode)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
