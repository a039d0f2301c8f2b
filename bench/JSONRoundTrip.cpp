// Reading and writing a vault-sized JSON document through our JSONValue,
// against nlohmann's own tree on the same bytes in the same run.
//
// The document (~20 MB) is shaped like a vault: arrays of row objects whose
// user text sits in sealed envelopes {"v":1,"iv":...,"data":...}, with ids,
// times, flags and small lists.
//
// Counters of BM_RoundTripAgainstNlohmann: ours_MBps and nlohmann_MBps are the
// parse+write throughputs, ratio is our time over nlohmann's (aim: <= 2).
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include <nlohmann/json.hpp>

#include "model/JSONValue.hpp"
#include "model/JSONWriter.hpp"
#include "support/RandomRows.hpp"
#include "support/Throughput.hpp"
#include "support/Timing.hpp"

namespace {

using vevu::JSONArray;
using vevu::JSONObject;
using vevu::JSONValue;
using vevu::bench::seconds;
using vevu::bench::timeReading;
using vevu::bench::timeWriting;

// Makes single rows from the random draws of RandomRows. The caller passes in the brain id, so a
// row can point at a brain that is in the same document.
class Generator : public vevu::bench::RandomRows {
public:
    JSONValue note(const std::string& brainId) {
        JSONObject o;
        o.append("id", JSONValue(id("note-")));
        o.append("brainId", JSONValue(brainId));
        o.append("title", envelope(between(10, 60)));
        o.append("body", envelope(between(200, 600)));
        o.append("plainText", envelope(between(100, 400)));
        o.append("source", JSONValue("web"));
        o.append("pinned", JSONValue(oneIn(5)));
        JSONArray tags;
        // The count is drawn once, in the loop's initialiser, and then counted down: a draw of 2
        // gives two ids, and a draw of 0 leaves an empty array that is still written as tagIds.
        for (std::size_t i = between(0, 3); i > 0; --i) tags.push_back(JSONValue(id("tag-")));
        o.append("tagIds", JSONValue(std::move(tags)));
        o.append("createdAt", JSONValue(time()));
        o.append("updatedAt", JSONValue(time()));
        // Rows that miss the draw lack the key altogether instead of holding a null, so notes
        // differ in their number of keys.
        if (oneIn(3)) o.append("archivedAt", JSONValue(time() + 0.5));
        return JSONValue(std::move(o));
    }

    JSONValue todo(const std::string& brainId) {
        JSONObject o;
        o.append("id", JSONValue(id("todo-")));
        o.append("brainId", JSONValue(brainId));
        o.append("title", envelope(between(10, 80)));
        o.append("status", JSONValue("open"));
        o.append("recurrence", JSONValue("none"));
        o.append("dueAt", JSONValue(time()));
        o.append("items", envelope(between(50, 300)));
        o.append("followUpCount", JSONValue(static_cast<double>(between(0, 4))));
        o.append("createdAt", JSONValue(time()));
        o.append("updatedAt", JSONValue(time()));
        return JSONValue(std::move(o));
    }
};

// Brains come first because each later row picks one of their ids. The arrays are moved into the
// vault only after the last row is made.
std::string makeVault(std::size_t targetBytes) {
    Generator g;
    JSONArray brains, notes, todos, deleted;
    for (int i = 0; i < 8; ++i) {
        JSONObject b;
        b.append("id", JSONValue(g.id("brain-")));
        b.append("name", JSONValue("Brain " + std::to_string(i)));
        b.append("color", JSONValue("#6B756E"));
        b.append("createdAt", JSONValue(g.time()));
        brains.push_back(JSONValue(std::move(b)));
    }
    std::size_t estimate = 0;
    while (estimate < targetBytes) {
        // The reference points into a brain's own string, so brains must not grow or be moved
        // while it is in use. The bounds 0 and 7 match the eight brains made above, and each has a
        // string id, which the unchecked dereferences rely on.
        const std::string& brainId = *brains[g.between(0, 7)].find("id")->stringValue();
        notes.push_back(g.note(brainId));
        todos.push_back(g.todo(brainId));
        deleted.push_back(g.tombstone("note-"));
        estimate += 2270;  // rough size of the three rows
    }
    JSONObject vault;
    vault.append("revision", JSONValue(4711));
    vault.append("updatedAt", JSONValue(g.time()));
    vault.append("brains", JSONValue(std::move(brains)));
    vault.append("notes", JSONValue(std::move(notes)));
    vault.append("tags", JSONValue(JSONArray{}));
    vault.append("todos", JSONValue(std::move(todos)));
    vault.append("deletedNotes", JSONValue(std::move(deleted)));
    vault.append("settings", JSONValue(JSONObject{{"feedSort", JSONValue("newest")}}));
    return vevu::toJSONText(JSONValue(std::move(vault)));
}

// The text is built on the first call and kept, so every benchmark in a run works on the same
// bytes.
const std::string& document() {
    static const std::string text = makeVault(20u << 20);
    return text;
}

// The document is an argument, so it is ready before timeReading starts and building it is not
// measured.
void BM_OurParse(benchmark::State& state) {
    timeReading(state, document(), [](const std::string& text) { return JSONValue::parse(text); });
}

// The tree is parsed once beforehand, so the timed lambda only writes.
void BM_OurWrite(benchmark::State& state) {
    const JSONValue value = JSONValue::parse(document());
    timeWriting(state, [&] { return vevu::toJSONText(value); });
}

void BM_NlohmannParse(benchmark::State& state) {
    timeReading(state, document(), [](const std::string& text) { return nlohmann::json::parse(text); });
}

// dump() without arguments writes compact text, with no indentation.
void BM_NlohmannDump(benchmark::State& state) {
    const nlohmann::json value = nlohmann::json::parse(document());
    timeWriting(state, [&] { return value.dump(); });
}

// Both round trips in every iteration, so the ratio compares like with like.
void BM_RoundTripAgainstNlohmann(benchmark::State& state) {
    const std::string& text = document();
    double ours = 0;
    double theirs = 0;
    for (auto _ : state) {
        // One clock reading ends our half and starts nlohmann's. The inner braces destroy each
        // output string before the next reading, so every side also pays for freeing its own tree
        // and text.
        const auto start = std::chrono::steady_clock::now();
        {
            const std::string written = vevu::toJSONText(JSONValue::parse(text));
            benchmark::DoNotOptimize(written.data());
        }
        const auto middle = std::chrono::steady_clock::now();
        {
            const std::string dumped = nlohmann::json::parse(text).dump();
            benchmark::DoNotOptimize(dumped.data());
        }
        const auto end = std::chrono::steady_clock::now();
        ours += seconds(middle - start);
        theirs += seconds(end - middle);
    }
    // The document counts once per iteration although it is both parsed and written: 10 iterations
    // over 21 MB make 210 MB, and 2 seconds spent on them give 105 MB/s.
    const double megabytes = static_cast<double>(text.size()) * static_cast<double>(state.iterations()) / 1e6;
    state.counters["document_MB"] = static_cast<double>(text.size()) / 1e6;
    state.counters["ours_MBps"] = megabytes / ours;
    state.counters["nlohmann_MBps"] = megabytes / theirs;
    // Above 1 means ours is slower: 2.0 s against 1.6 s gives 1.25.
    state.counters["ratio"] = ours / theirs;
}

}  // namespace

BENCHMARK(BM_OurParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OurWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NlohmannParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NlohmannDump)->Unit(benchmark::kMillisecond);
// The time the library prints here covers both halves together, so the counters are what tells
// them apart.
BENCHMARK(BM_RoundTripAgainstNlohmann)->Unit(benchmark::kMillisecond)->Iterations(10);
