// Sealing and then opening a vault's worth of notes (50,000, with titles,
// bodies and plain texts of everyday sizes), against a bare AES-256-GCM loop
// through the platform layer over the same plaintext bytes in the same run.
// The ratio shows what record sealing adds to the cipher: the body's JSON
// text both ways, base64, the UTF-8 checks and the row copies.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "crypto/Seal.hpp"
#include "model/TipTapDoc.hpp"
#include "platform/crypto/AesGcm.hpp"
#include "support/Timing.hpp"
#include "tests/support/NoteFixtures.hpp"

namespace {

using vevu::Note;
using vevu::StoredNote;
using vevu::TipTapDoc;
using vevu::TipTapNode;
using vevu::bench::Clock;
using vevu::bench::secondsSince;

constexpr std::size_t noteCount = 50'000;

// Two entries are not ASCII: the é takes two bytes in UTF-8 and the ✓ three, so the sealed texts
// hold multi-byte sequences.
constexpr std::string_view wordList[] = {
    "call", "Ana",     "about", "the",     "plumber", "invoice", "draft",  "meeting", "notes", "for",
    "Q3",   "roadmap", "buy",   "oat",     "milk",    "and",     "eggs",   "idea",    "café",  "review",
    "pull", "request", "book",  "dentist", "Friday",  "flight",  "Berlin", "ask",     "Ben",   "budget",
    "sync", "garden",  "paint", "bedroom", "read",    "chapter", "seven",  "✓",       "water", "plants",
};

// One generator feeds every draw, so the corpus depends on the order of calls: an extra draw
// anywhere changes what follows it. A fixed seed repeats the corpus with the same standard
// library; the distributions may differ between libraries.
class Words {
public:
    explicit Words(unsigned seed) : random_(seed) {}
    // Joins minWords to maxWords words, both ends included, with single spaces between them and
    // none at the ends. minWords must not exceed maxWords.
    std::string sentence(int minWords, int maxWords) {
        std::uniform_int_distribution<int> count(minWords, maxWords);
        std::uniform_int_distribution<std::size_t> pick(0, std::size(wordList) - 1);
        std::string text;
        for (int i = count(random_); i > 0; --i) {
            if (!text.empty()) text += ' ';
            text += wordList[pick(random_)];
        }
        return text;
    }
    int between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

private:
    std::mt19937 random_;
};

// A title of a few words; a body of one to six paragraphs, some with a bold
// run; the plain text those paragraphs make: about 1.1 KB to seal per note.
Note makeNote(Words& words, std::size_t index) {
    const std::string title = words.sentence(3, 9);
    std::vector<TipTapNode> paragraphs;
    std::string plain;
    for (int p = words.between(1, 6); p > 0; --p) {
        std::vector<TipTapNode> runs;
        std::string text = words.sentence(6, 30) + ".";
        plain += text;
        runs.emplace_back("text", text);
        // between gives 0, 1 or 2, so about one paragraph in three gets the bold run.
        if (words.between(0, 2) == 0) {
            // The leading space belongs to the bold run; without it the run would touch the full
            // stop before it, in the body and in the plain text alike.
            const std::string bold = " " + words.sentence(1, 3);
            plain += bold;
            runs.emplace_back("text", bold, std::nullopt, std::nullopt,
                              vevu::JSONArray{vevu::JSONValue(vevu::JSONObject{{"type", "bold"}})});
        }
        // Added after each paragraph, the last included, so the plain text ends in a newline.
        plain += '\n';
        paragraphs.emplace_back("paragraph", std::nullopt, std::move(runs));
    }
    // Notes are 1,000 apart: index 0 gets 1767225600000 and index 2 gets 1767225602000.
    const double createdAt = 1767225600000.0 + static_cast<double>(index) * 1000;
    Note note = vevu::fixtures::blankNote("note-" + std::to_string(index));
    note.title = title;
    note.body = TipTapDoc("doc", std::move(paragraphs));
    note.plainText = std::move(plain);
    note.tagIds = {"tag-1"};
    note.source = vevu::NoteSource::mobile;
    note.createdAt = createdAt;
    note.updatedAt = createdAt;
    return note;
}

struct Corpus {
    std::vector<Note> notes;
    std::vector<std::string> plaintexts;  // title, body JSON text, plain text of each note
    std::size_t bytes = 0;
};

const Corpus& corpus() {
    // Built once, at the first call, and kept until the program ends. The benchmark calls this
    // before its loop, so the building is not timed.
    static const Corpus built = [] {
        Corpus c;
        Words words(20260101);
        c.notes.reserve(noteCount);
        c.plaintexts.reserve(noteCount * 3);
        for (std::size_t i = 0; i < noteCount; ++i) {
            c.notes.push_back(makeNote(words, i));
            const Note& note = c.notes.back();
            for (std::string text : {note.title, note.body.toJSONText(), note.plainText}) {
                // The size is read before the move, which leaves text with unspecified contents.
                // text is a copy, so the note keeps its own strings.
                c.bytes += text.size();
                c.plaintexts.push_back(std::move(text));
            }
        }
        return c;
    }();
    return built;
}

// Views the string's bytes without copying them, so the string must outlive the span and stay
// unchanged.
std::span<const std::uint8_t> bytesOf(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

void BM_SealThenOpenNotes(benchmark::State& state) {
    const Corpus& c = corpus();
    const auto key = vevu::SymmetricKey::random();
    double ours = 0;
    double bare = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        std::vector<StoredNote> stored;
        stored.reserve(c.notes.size());
        for (const Note& note : c.notes) stored.push_back(vevu::Seal::note(note, key));
        for (const StoredNote& row : stored) {
            const auto opened = vevu::Seal::openNote(row, key);
            benchmark::DoNotOptimize(opened.note.title.data());
        }
        // Stops before stored is destroyed at the end of the iteration, so freeing the sealed rows
        // is left out; the same holds for boxes below.
        ours += secondsSince(start);

        start = Clock::now();
        std::vector<vevu::crypto::aesgcm::SealedBox> boxes;
        boxes.reserve(c.plaintexts.size());
        for (const std::string& text : c.plaintexts) boxes.push_back(vevu::crypto::aesgcm::seal(key, bytesOf(text)));
        for (const auto& box : boxes) {
            const auto back = vevu::crypto::aesgcm::open(key, box);
            benchmark::DoNotOptimize(back.data());
        }
        bare += secondsSince(start);
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["notes"] = static_cast<double>(c.notes.size());
    state.counters["plaintext_MB"] = static_cast<double>(c.bytes) / 1e6;
    state.counters["ours_ms"] = ours / runs * 1e3;
    state.counters["bare_aes_ms"] = bare / runs * 1e3;
    // A ratio of the two totals, not a mean of per-iteration ratios: 6 s against 2 s gives 3.
    state.counters["ratio"] = bare > 0 ? ours / bare : 0;
}
BENCHMARK(BM_SealThenOpenNotes)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
