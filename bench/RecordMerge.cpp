// Merging the pages of a rebuild into an empty vault, without fetching
// them: the 50,000 records that bench_RecordPull's log holds (the generated
// vault of support/VaultDocument.hpp pushed by another device: notes, todos,
// tags, attachments without their contents, people without their files'
// bytes and brains), 100 to a page, applied through VaultRecordSync's
// PageMerge and the vault taken at the end.
//
// The in-run baseline reads the same payloads into typed rows and keeps
// them, nothing else: whatever merges a page must do that much. Both passes
// get fresh copies of the pages, made outside the timing, and take turns at
// going first.
//
// Counters per iteration: ours_us and bare_us, ratio (ours over bare).
#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "merge/VaultRecordSync.hpp"
#include "model/VaultRecord.hpp"
#include "model/VaultSnapshot.hpp"
#include "people/PersonBlobs.hpp"
#include "support/Timing.hpp"
#include "support/VaultDocument.hpp"

namespace {

using vevu::JSONObject;
using vevu::JSONValue;
using vevu::VaultRecord;
using vevu::VaultSnapshot;
using vevu::bench::Clock;
using vevu::bench::secondsSince;

using Pages = std::vector<std::vector<VaultRecord>>;

constexpr std::size_t kPageSize = 100;
constexpr std::size_t kNotes = 30'000;

void require(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(what);
}

// The row as a pushed record carries it (as bench_RecordPull's log holds
// it).
VaultRecord recordOf(const std::string& collection, const JSONValue& row) {
    JSONObject payload = *row.objectValue();
    if (collection == "attachments") payload.erase("data");
    if (collection == "people") payload = vevu::PersonBlobs::strippingBlobData(payload);
    VaultRecord record{collection, *row.find("id")->stringValue()};
    record.payload = JSONValue(std::move(payload));
    return record;
}

const Pages& pages() {
    static const Pages made = [] {
        const JSONValue vault = vevu::bench::makeVault({.notes = 30'000, .todos = 9'980, .people = 3'000});
        Pages pages(1);
        for (const char* collection : {"brains", "tags", "notes", "todos", "attachments", "people"}) {
            for (const JSONValue& row : *vault.find(collection)->arrayValue()) {
                if (pages.back().size() == kPageSize) pages.emplace_back();
                pages.back().push_back(recordOf(collection, row));
            }
        }
        return pages;
    }();
    return made;
}

// The typed rows the vault holds for these records.
struct TypedRows {
    std::vector<vevu::Brain> brains;
    std::vector<vevu::StoredTag> tags;
    std::vector<vevu::StoredNote> notes;
    std::vector<vevu::StoredTodo> todos;
    std::vector<vevu::StoredAttachment> attachments;

    template <class Row>
    static void read(std::vector<Row>& rows, const JSONValue& payload) {
        try {
            rows.push_back(Row::fromJSON(payload));
        } catch (const vevu::JSONDecodeError&) {
            // The vault leaves out a row it cannot read.
        }
    }

    void read(const VaultRecord& record) {
        const JSONValue& payload = *record.payload;
        if (record.collection == "brains") return read(brains, payload);
        if (record.collection == "tags") return read(tags, payload);
        if (record.collection == "notes") return read(notes, payload);
        if (record.collection == "todos") return read(todos, payload);
        if (record.collection == "attachments") return read(attachments, payload);
    }
};

void BM_RebuildMerge(benchmark::State& state) {
    double ours = 0;
    double bare = 0;
    const auto runBare = [&] {
        const Pages fresh = pages();
        const auto start = Clock::now();
        TypedRows rows;
        for (const std::vector<VaultRecord>& page : fresh) {
            for (const VaultRecord& record : page) rows.read(record);
        }
        bare += secondsSince(start);
        require(rows.notes.size() == kNotes, "notes missing");
    };
    const auto runOurs = [&] {
        Pages fresh = pages();
        const auto start = Clock::now();
        vevu::VaultRecordSync::PageMerge merge(VaultSnapshot::empty());
        for (std::vector<VaultRecord>& page : fresh) (void)merge.apply(std::move(page));
        const VaultSnapshot vault = std::move(merge).take();
        ours += secondsSince(start);
        require(vault.notes.size() == kNotes, "notes missing");
    };
    (void)pages();
    vevu::bench::takeTurns(state, runBare, runOurs);
    vevu::bench::setRatioCounters(state, ours, bare);
}
BENCHMARK(BM_RebuildMerge)->Iterations(4)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
