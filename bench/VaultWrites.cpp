// Three everyday vault writes on an everyday vault, each against one copy of
// the same snapshot in the same run: a write returns a new snapshot, so one
// copy is the least it can cost.
//
// The vault is the generated document of support/VaultDocument.hpp (50,000
// notes, 20,000 todos, 2,000 tags, 5,000 attachments) read as a snapshot,
// with one real thought and its todo sealed under the bench key appended
// after every other row (a write finds its rows by walking the lists) and
// received with an unknown key, so the raw rows are rebuilt too.
//
// Counters: write_ms and copy_ms are medians over the iterations; ratio is
// write_ms / copy_ms (aim: within 2).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "crypto/Seal.hpp"
#include "model/RichText.hpp"
#include "model/VaultSnapshot.hpp"
#include "platform/time/Calendar.hpp"
#include "support/Timing.hpp"
#include "support/VaultDocument.hpp"
#include "tests/support/NoteFixtures.hpp"
#include "tests/support/TodoFixtures.hpp"
#include "writes/NoteWrites.hpp"
#include "writes/TodoWrites.hpp"

namespace {

using namespace vevu;
using bench::Clock;
using bench::median;
using bench::milliseconds;

constexpr double kNow = 1'749'560'400'000.0;

const SymmetricKey& key() {
    static const SymmetricKey k(crypto::Bytes(32, 7));
    return k;
}

const VaultSnapshot& vault() {
    static const VaultSnapshot snapshot = [] {
        VaultSnapshot s = VaultSnapshot::fromJSONText(bench::vaultDocument());
        Note note = fixtures::blankNote("note-bench");
        note.title = "Call the bank";
        note.plainText = note.title;
        note.body = RichText::plainToDoc(note.title);
        note.brainId = s.brains.front().id;
        note.createdAt = note.updatedAt = kNow - 86'400'000;
        Todo todo = fixtures::openTodo("todo-bench", note.title);
        todo.noteId = note.id;
        todo.brainId = note.brainId;
        todo.createdAt = todo.updatedAt = note.createdAt;
        s.notes.push_back(Seal::note(note, key()));
        s.todos.push_back(Seal::todo(todo, key()));
        JSONValue rawNote = s.notes.back().toJSON();
        JSONValue rawTodo = s.todos.back().toJSON();
        rawNote.objectValue()->set("clientVersion", "web-4.2.1");
        rawTodo.objectValue()->set("clientVersion", "web-4.2.1");
        s.rawNotes.push_back(std::move(rawNote));
        s.rawTodos.push_back(std::move(rawTodo));
        return s;
    }();
    return snapshot;
}

template <class Write>
void timeAgainstCopy(benchmark::State& state, Write write) {
    const VaultSnapshot& base = vault();
    std::vector<double> copies, writes;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        {
            const VaultSnapshot copy = base;
            benchmark::DoNotOptimize(&copy);
        }
        const auto t1 = Clock::now();
        {
            const VaultSnapshot written = write(base);
            benchmark::DoNotOptimize(&written);
        }
        const auto t2 = Clock::now();
        copies.push_back(milliseconds(t1 - t0));
        writes.push_back(milliseconds(t2 - t1));
    }
    const double copy = median(copies);
    const double written = median(writes);
    state.counters["copy_ms"] = copy;
    state.counters["write_ms"] = written;
    state.counters["ratio"] = copy > 0 ? written / copy : 0;
}

void BM_UpdateNote(benchmark::State& state) {
    timeAgainstCopy(state, [](const VaultSnapshot& base) {
        return VaultWrites::updateNote("note-bench", std::nullopt, "Call the bank\nabout the card", std::nullopt, base,
                                       key(), kNow);
    });
}

void BM_CompleteTodo(benchmark::State& state) {
    static const time::Calendar calendar("America/New_York");
    timeAgainstCopy(state, [](const VaultSnapshot& base) {
        return VaultWrites::completeTodo("todo-bench", base, key(), kNow, calendar);
    });
}

void BM_DeleteNote(benchmark::State& state) {
    timeAgainstCopy(state, [](const VaultSnapshot& base) {
        return VaultWrites::deleteNote("note-bench", true, base, key(), kNow);
    });
}

BENCHMARK(BM_UpdateNote)->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(BM_CompleteTodo)->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(BM_DeleteNote)->Unit(benchmark::kMillisecond)->Iterations(15);

}  // namespace
