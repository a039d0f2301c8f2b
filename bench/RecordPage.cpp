// Applying one page of pulled records to an everyday vault, against one
// encoding and decoding of that vault in the same iteration: applying a
// page works on the vault's JSON document, so that trip is its floor.
//
// The vault is the generated document of support/VaultDocument.hpp (50,000
// notes, 20,000 todos, 2,000 tags, 5,000 attachments). The page holds 50
// records, as the service sends them: notes edited elsewhere (newer than
// the local copy), new notes, todos, attachments without their ciphertext
// and note deletions, deletions first once applied.
//
// Counters (medians over the iterations):
//   page_ms           applying the page
//   roundtrip_ms      the in-run baseline: the vault written as JSON text
//                     and read back
//   ratio             page time over round-trip time, per iteration (aim:
//                     at most 1.5)
//   document_trip_ms  the vault turned into its JSON document and read back
//                     from it, without the text: what applying a page
//                     cannot avoid
//   document_ratio    page time over document-trip time, per iteration:
//                     what the records themselves add
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "merge/VaultRecordSync.hpp"
#include "model/VaultRecord.hpp"
#include "model/VaultSnapshot.hpp"
#include "support/Timing.hpp"
#include "support/VaultDocument.hpp"

namespace {

using vevu::JSONArray;
using vevu::JSONValue;
using vevu::VaultRecord;
using vevu::VaultSnapshot;
using vevu::bench::Clock;
using vevu::bench::median;
using vevu::bench::seconds;

const VaultSnapshot& vault() {
    static const VaultSnapshot snapshot = VaultSnapshot::fromJSONText(vevu::bench::vaultDocument());
    return snapshot;
}

VaultRecord record(std::string collection, JSONValue row) {
    VaultRecord r{std::move(collection), *row.find("id")->stringValue()};
    r.payload = std::move(row);
    return r;
}

// Rows of the vault's own document, changed as another device would.
std::vector<VaultRecord> page() {
    const JSONValue document = JSONValue::parse(vevu::bench::vaultDocument());
    const JSONArray& notes = *document.find("notes")->arrayValue();
    const JSONArray& todos = *document.find("todos")->arrayValue();
    const JSONArray& attachments = *document.find("attachments")->arrayValue();
    vevu::bench::VaultGenerator generate;
    std::vector<VaultRecord> records;
    for (std::size_t i = 0; i < 20; ++i) {  // edited elsewhere, spread over the list
        JSONValue note = notes[i * 2'497];
        note.objectValue()->set("updatedAt", *note.find("updatedAt")->numberValue() + 1e9);
        records.push_back(record("notes", std::move(note)));
    }
    std::vector<std::string> tagIds;
    for (const JSONValue& tag : *document.find("tags")->arrayValue()) tagIds.push_back(*tag.find("id")->stringValue());
    const std::string brainId = *(*document.find("brains")->arrayValue())[0].find("id")->stringValue();
    for (int i = 0; i < 10; ++i) records.push_back(record("notes", generate.note(brainId, tagIds)));
    for (std::size_t i = 0; i < 10; ++i) {
        JSONValue todo = todos[i * 1'999];
        todo.objectValue()->set("updatedAt", 2e12);
        records.push_back(record("todos", std::move(todo)));
    }
    for (std::size_t i = 0; i < 5; ++i) {
        JSONValue attachment = attachments[i * 997];
        attachment.objectValue()->erase("data");
        records.push_back(record("attachments", std::move(attachment)));
    }
    for (std::size_t i = 0; i < 5; ++i) {
        const JSONValue& note = notes[i * 9'973 + 1];
        records.push_back(
            record("deletedNotes", JSONValue(vevu::JSONObject{{"id", *note.find("id")}, {"deletedAt", 2e12}})));
    }
    return records;
}

void BM_PageAgainstRoundTrip(benchmark::State& state) {
    const VaultSnapshot& snapshot = vault();
    const std::vector<VaultRecord> records = page();
    std::vector<double> pageTimes, tripTimes, documentTimes, ratios, documentRatios;
    bool allApplied = true;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        {
            const VaultSnapshot reread = VaultSnapshot::fromJSONText(snapshot.toJSONText());
            benchmark::DoNotOptimize(&reread);
        }
        const auto t1 = Clock::now();
        {
            const VaultSnapshot reread = VaultSnapshot::fromParsedJSON(snapshot.toJSON());
            benchmark::DoNotOptimize(&reread);
        }
        const auto t2 = Clock::now();
        {
            const vevu::VaultRecordSync::Merge merged = vevu::VaultRecordSync::merge(records, snapshot);
            allApplied = allApplied && merged.keptLocal.empty() && merged.applied.size() == 55;
            benchmark::DoNotOptimize(&merged);
        }
        const auto t3 = Clock::now();
        tripTimes.push_back(seconds(t1 - t0));
        documentTimes.push_back(seconds(t2 - t1));
        pageTimes.push_back(seconds(t3 - t2));
        ratios.push_back(pageTimes.back() / tripTimes.back());
        documentRatios.push_back(pageTimes.back() / documentTimes.back());
    }
    state.counters["page_ms"] = median(pageTimes) * 1e3;
    state.counters["roundtrip_ms"] = median(tripTimes) * 1e3;
    state.counters["ratio"] = median(ratios);
    state.counters["document_trip_ms"] = median(documentTimes) * 1e3;
    state.counters["document_ratio"] = median(documentRatios);
    // Every record of the page took effect: 50 record keys and the 5 rows
    // the deletions removed.
    state.counters["all_applied"] = allApplied ? 1 : 0;
}

}  // namespace

BENCHMARK(BM_PageAgainstRoundTrip)->Unit(benchmark::kMillisecond)->Iterations(9);
