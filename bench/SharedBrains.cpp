// Opening a shared brain of 10,000 notes, 10,000 todos and 1,000 tags,
// against opening the same envelopes bare in the same run: AES-256-GCM alone
// over boxes decoded beforehand, the vault's envelope opening (base64 and
// AES-GCM) of every sealed value, and the rows opened one by one (note
// bodies read as documents). And the shared-brain store: saving
// and loading 20 such brains, and a save after one of them changed, against
// writing and reading the same JSON texts as plain atomic files. And
// re-sealing the same brain's rows under the next key, against opening and
// sealing every one of its envelopes bare in the same run.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "crypto/Seal.hpp"
#include "model/JSONWriter.hpp"
#include "model/TipTapDoc.hpp"
#include "platform/crypto/AesGcm.hpp"
#include "platform/crypto/Base64.hpp"
#include "platform/files/AtomicFile.hpp"
#include "shared/SharedBrainReseal.hpp"
#include "shared/SharedBrainStore.hpp"
#include "shared/SharedBrains.hpp"
#include "support/Timing.hpp"
#include "tests/support/NoteFixtures.hpp"
#include "tests/support/TodoFixtures.hpp"

namespace {

using vevu::bench::Clock;
using vevu::bench::secondsSince;
using vevu::bench::setRatioCounters;
using vevu::bench::takeTurns;
using namespace vevu;
namespace fs = std::filesystem;

constexpr int kNotes = 10'000;
constexpr int kTodos = 10'000;
constexpr int kTags = 1'000;
constexpr int kScopes = 20;

// Builds repeatable text: word i is kWords[(index * 7 + i * 3) % 15], so sentence(1, 3) takes
// entries 7, 10 and 13, "café water budget". Steps of 3 through 15 entries come round after five
// words, so a 40-word text is one five-word group eight times over. Indexes 15 apart give the same
// text.
std::string sentence(int index, int words) {
    static constexpr const char* kWords[] = {"call",   "Ana",  "about", "the",    "invoice", "draft",  "garden", "café",
                                             "review", "plan", "water", "plants", "Friday",  "budget", "sync"};
    std::string text;
    for (int i = 0; i < words; ++i) {
        if (i > 0) text += ' ';
        text += kWords[static_cast<std::size_t>(index * 7 + i * 3) % std::size(kWords)];
    }
    return text;
}

// Builds a whole brain with its rows already sealed under key. The key is not put into the scope,
// so whoever opens the rows must pass the same one.
SharedBrainScope makeScope(const std::string& id, const SymmetricKey& key) {
    VaultSnapshot rows;
    for (int i = 0; i < kNotes; ++i) {
        Note note = fixtures::blankNote("note-" + std::to_string(i));
        note.title = sentence(i, 5);
        note.plainText = sentence(i, 40);
        std::vector<TipTapNode> runs;
        // The body is one paragraph repeating the plain text, so the same words are sealed twice,
        // once as a document and once plain. plainText is copied here, not moved, because the note
        // still needs it.
        runs.emplace_back("text", note.plainText);
        std::vector<TipTapNode> paragraphs;
        paragraphs.emplace_back("paragraph", std::nullopt, std::move(runs));
        note.body = TipTapDoc("doc", std::move(paragraphs));
        note.createdAt = 1.7e12 + i;
        note.updatedAt = note.createdAt;
        rows.notes.push_back(Seal::note(note, key));
    }
    for (int i = 0; i < kTodos; ++i) {
        rows.todos.push_back(
            Seal::todo(fixtures::openTodoMadeAt(1.7e12 + i, "todo-" + std::to_string(i), sentence(i, 6)), key));
    }
    for (int i = 0; i < kTags; ++i) {
        // The number keeps the names apart although the words repeat every 15 tags: tag 1 is
        // "café1" and tag 16 is "café16".
        rows.tags.push_back(Seal::tag(Tag{.id = "tag-" + std::to_string(i),
                                          .name = sentence(i, 1) + std::to_string(i),
                                          .parentId = std::nullopt,
                                          .sharedId = std::nullopt,
                                          .updatedAt = std::nullopt},
                                      key));
    }
    SharedBrainScope scope;
    scope.id = id;
    scope.token = "token";
    scope.name = "Team " + id;
    scope.color = "#336699";
    scope.role = "editor";
    scope.keyEpoch = 1;
    scope.revision = 100;
    scope.rows = std::move(rows);
    scope.paged = true;
    return scope;
}

// Random once per process and then fixed: oneScope seals its rows under this key, so each later
// opening needs the same one.
const SymmetricKey& brainKey() {
    static const SymmetricKey key = SymmetricKey::random();
    return key;
}

// Sealing the 21,000 rows happens at the first call. The benchmarks reach this before their timed
// loops, so that cost stays out of their totals.
const SharedBrainScope& oneScope() {
    static const SharedBrainScope scope = makeScope("s0", brainKey());
    return scope;
}

// Every sealed value that opening reads, in the order it reads them.
std::vector<CipherEnvelope> envelopesOf(const SharedBrainScope& scope) {
    std::vector<CipherEnvelope> envelopes;
    for (const StoredNote& note : scope.rows.notes) {
        envelopes.insert(envelopes.end(), {note.body, note.title, note.plainText});
    }
    for (const StoredTodo& todo : scope.rows.todos) envelopes.push_back(todo.title);
    for (const StoredTag& tag : scope.rows.tags) envelopes.push_back(tag.name);
    return envelopes;
}

// The envelopes as AES-GCM boxes, base64 decoded beforehand.
std::vector<crypto::aesgcm::SealedBox> boxesOf(const std::vector<CipherEnvelope>& envelopes) {
    std::vector<crypto::aesgcm::SealedBox> boxes;
    for (const CipherEnvelope& envelope : envelopes) {
        const auto nonce = crypto::base64::decode(envelope.iv);
        const auto data = crypto::base64::decode(envelope.data);
        crypto::aesgcm::SealedBox box;
        box.nonce = *nonce;
        // The last 16 bytes of the decoded data are the GCM tag and those before them the
        // ciphertext: 46 bytes split into 30 and 16. The data must therefore hold at least 16
        // bytes.
        box.ciphertext.assign(data->begin(), data->end() - 16);
        box.tag.assign(data->end() - 16, data->end());
        boxes.push_back(std::move(box));
    }
    return boxes;
}

// Times four passes over the same brain in each iteration, each added to its own total. The
// envelopes and boxes are prepared before the loop, so making them is not timed.
void BM_OpenSharedBrain(benchmark::State& state) {
    const SharedBrainScope& scope = oneScope();
    const std::vector<CipherEnvelope> envelopes = envelopesOf(scope);
    const std::vector<crypto::aesgcm::SealedBox> boxes = boxesOf(envelopes);
    double ours = 0;
    double bare = 0;
    double envelopeOpening = 0;
    double rowOpening = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        // contents lives to the end of the iteration, past the clock reading, so freeing the
        // opened brain is not counted in ours.
        const SharedBrainContents contents = SharedBrains::open(scope, brainKey(), 1.7e12);
        benchmark::DoNotOptimize(contents.notes.data());
        ours += secondsSince(start);

        start = Clock::now();
        for (const auto& box : boxes) benchmark::DoNotOptimize(crypto::aesgcm::open(brainKey(), box).data());
        bare += secondsSince(start);

        start = Clock::now();
        for (const auto& envelope : envelopes) benchmark::DoNotOptimize(Vault::decrypt(envelope, brainKey()).data());
        envelopeOpening += secondsSince(start);

        // The rows opened one by one, bodies read as documents, without
        // the deletions, sorting, overlay and search entries of a brain.
        start = Clock::now();
        for (const StoredNote& note : scope.rows.notes) {
            benchmark::DoNotOptimize(Seal::openNote(note, brainKey()).note.title.data());
        }
        for (const StoredTodo& todo : scope.rows.todos)
            benchmark::DoNotOptimize(Seal::openTodo(todo, brainKey()).title.data());
        for (const StoredTag& tag : scope.rows.tags)
            benchmark::DoNotOptimize(Seal::openTag(tag, brainKey()).name.data());
        rowOpening += secondsSince(start);
    }
    setRatioCounters(state, ours, bare);
    state.counters["rows_us"] = rowOpening / static_cast<double>(state.iterations()) * 1e6;
    state.counters["ratio_to_rows"] = rowOpening > 0 ? ours / rowOpening : 0;
    state.counters["envelopes_us"] = envelopeOpening / static_cast<double>(state.iterations()) * 1e6;
    state.counters["ratio_to_envelopes"] = envelopeOpening > 0 ? ours / envelopeOpening : 0;
}
BENCHMARK(BM_OpenSharedBrain)->Unit(benchmark::kMillisecond)->Iterations(5);

// The whole re-seal (the rows to JSON, every sealed value found, opened and
// sealed again, the rows read back) against the same envelopes opened and
// sealed bare: AES-256-GCM alone over boxes decoded beforehand, and with the
// envelopes' base64 (the vault's own opening and sealing); and the rows'
// trip through JSON alone, to show what the walk itself adds.
void BM_ResealSharedBrain(benchmark::State& state) {
    const SharedBrainScope& scope = oneScope();
    const SymmetricKey nextKey = SymmetricKey::random();
    const std::vector<CipherEnvelope> envelopes = envelopesOf(scope);
    const std::vector<crypto::aesgcm::SealedBox> boxes = boxesOf(envelopes);
    double ours = 0;
    double bare = 0;
    double envelopeResealing = 0;
    double roundTrip = 0;
    // Both lambdas add to the totals above by reference. Those totals are divided by
    // state.iterations() below, so the means are right only while each lambda runs once per
    // iteration.
    takeTurns(
        state,
        [&] {
            auto start = Clock::now();
            for (const auto& box : boxes) {
                const auto opened = crypto::aesgcm::open(brainKey(), box);
                benchmark::DoNotOptimize(crypto::aesgcm::seal(nextKey, opened).tag.data());
            }
            bare += secondsSince(start);
            start = Clock::now();
            for (const CipherEnvelope& envelope : envelopes) {
                benchmark::DoNotOptimize(Vault::encrypt(Vault::decrypt(envelope, brainKey()), nextKey).data.data());
            }
            envelopeResealing += secondsSince(start);
            // The rows' trip through JSON that the re-seal makes, alone.
            start = Clock::now();
            // A new document is built in each turn because it is given away by the move into
            // fromParsedJSON; requireJSONText has to run on it before that.
            JSONValue document = scope.rows.toJSON();
            document.requireJSONText();
            benchmark::DoNotOptimize(VaultSnapshot::fromParsedJSON(std::move(document)).notes.data());
            roundTrip += secondsSince(start);
        },
        [&] {
            const auto start = Clock::now();
            // scope is const and the result goes into a new snapshot, so each turn starts from the
            // same rows under brainKey.
            const VaultSnapshot moved = SharedBrainInvites::reseal(scope.rows, brainKey(), nextKey);
            benchmark::DoNotOptimize(moved.notes.data());
            ours += secondsSince(start);
        });
    setRatioCounters(state, ours, bare);
    state.counters["envelopes_us"] = envelopeResealing / static_cast<double>(state.iterations()) * 1e6;
    state.counters["ratio_to_envelopes"] = envelopeResealing > 0 ? ours / envelopeResealing : 0;
    state.counters["json_trip_us"] = roundTrip / static_cast<double>(state.iterations()) * 1e6;
}
BENCHMARK(BM_ResealSharedBrain)->Unit(benchmark::kMillisecond)->Iterations(6);

// Copies one sealed brain twenty times, so each copy holds the same sealed values and only the id
// is set anew. The ids s0 to s19 must stay distinct, because the plain files are named after them.
std::vector<SharedBrainScope> manyScopes() {
    std::vector<SharedBrainScope> scopes;
    for (int i = 0; i < kScopes; ++i) {
        SharedBrainScope scope = oneScope();
        scope.id = "s" + std::to_string(i);
        scopes.push_back(std::move(scope));
    }
    return scopes;
}

// The order within an iteration matters: clear, full save, load, save after a change, then the
// plain files. The load comes before the second save so that it reads the unchanged brains, and
// the second save passes as its second argument the list that the first one saved.
void BM_SharedBrainStore(benchmark::State& state) {
    const std::vector<SharedBrainScope> scopes = manyScopes();
    std::vector<SharedBrainScope> changed = scopes;
    changed[7].unread = true;
    // The folder names are fixed and the folders are emptied in each iteration, so only one run at
    // a time may use them.
    const fs::path folder = fs::temp_directory_path() / "vevu-bench-shared-brains";
    const SharedBrainStore store(folder);
    const fs::path plainFolder = fs::temp_directory_path() / "vevu-bench-shared-plain";
    double save = 0, load = 0, saveOne = 0, plainSave = 0, plainLoad = 0;
    for (auto _ : state) {
        // Emptying both places before the first clock reading makes each iteration start afresh
        // and keeps the deletion out of the counters. The benchmark library's own time still
        // covers it, so the counters are the figures to read.
        store.clear();
        fs::remove_all(plainFolder);

        auto start = Clock::now();
        store.save(scopes, {});
        save += secondsSince(start);

        start = Clock::now();
        const auto loaded = store.load();
        benchmark::DoNotOptimize(loaded.data());
        load += secondsSince(start);

        start = Clock::now();
        store.save(changed, scopes);
        saveOne += secondsSince(start);

        start = Clock::now();
        for (const SharedBrainScope& scope : scopes) {
            // Building the JSON value and its text is timed along with the write, so
            // plain_write_ms is not the cost of the disk alone.
            files::writeAtomically(plainFolder / (scope.id + ".json"), toJSONText(scope.toJSON()));
        }
        plainSave += secondsSince(start);

        start = Clock::now();
        std::vector<JSONValue> read;
        for (const SharedBrainScope& scope : scopes) {
            // Stops at the parsed JSON values and builds no SharedBrainScope from them, so
            // load_ratio also takes in whatever load does beyond reading and parsing.
            read.push_back(JSONValue::parse(files::readFile(plainFolder / (scope.id + ".json"))));
        }
        benchmark::DoNotOptimize(read.data());
        plainLoad += secondsSince(start);
    }
    store.clear();
    fs::remove_all(plainFolder);
    const double runs = static_cast<double>(state.iterations());
    state.counters["save_ms"] = save / runs * 1e3;
    state.counters["load_ms"] = load / runs * 1e3;
    state.counters["save_one_changed_ms"] = saveOne / runs * 1e3;
    state.counters["plain_write_ms"] = plainSave / runs * 1e3;
    state.counters["plain_read_parse_ms"] = plainLoad / runs * 1e3;
    state.counters["save_ratio"] = plainSave > 0 ? save / plainSave : 0;
    state.counters["load_ratio"] = plainLoad > 0 ? load / plainLoad : 0;
    // A value of 0.05 means that saving after one brain changed took a twentieth of the time of
    // the full save; 1 would mean no gain.
    state.counters["one_changed_to_full_save"] = save > 0 ? saveOne / save : 0;
}
BENCHMARK(BM_SharedBrainStore)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
