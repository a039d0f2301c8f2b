// Renaming a tag that 1% of the thoughts of a 20,000-thought vault carry and
// mention, beside opening every thought of that vault once: a rename opens
// the thoughts carrying the tag and every todo, and rewrites and seals again
// what mentions it, so it should cost no more than one pass over the vault.
//
// The vault: 20,000 thoughts of a few lines each and 2,000 todos, sealed
// under the bench key, 1% of each mentioning the tag (the thoughts also
// carrying it), every row received with an unknown key so the raw rows are
// rebuilt too. The tag is nested, so both its path and its bare name are
// rewritten.
//
// Counters: median_us (the rename) and bare_median_us (opening every
// thought); ratio is rename / open (aim: within 1.5).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "crypto/Seal.hpp"
#include "model/RichText.hpp"
#include "model/Tag.hpp"
#include "model/VaultSnapshot.hpp"
#include "platform/time/Calendar.hpp"
#include "support/Timing.hpp"
#include "tests/support/NoteFixtures.hpp"
#include "tests/support/TodoFixtures.hpp"
#include "writes/TagWrites.hpp"

namespace {

using namespace vevu;
using bench::Clock;
using bench::secondsSince;

constexpr double kNow = 1'749'560'400'000.0;
constexpr int kNotes = 20'000;
constexpr int kTodos = 2'000;
constexpr int kMentionEvery = 100;  // 1%

const SymmetricKey& key() {
    static const SymmetricKey k(crypto::Bytes(32, 7));
    return k;
}

const std::vector<Tag>& tags() {
    static const std::vector<Tag> list = {
        Tag{"tag-projects", "projects", std::nullopt, std::nullopt, kNow},
        Tag{"tag-launch", "launch", std::string("tag-projects"), std::nullopt, kNow},
        Tag{"tag-home", "home", std::nullopt, std::nullopt, kNow},
    };
    return list;
}

std::string noteText(int index, bool mentions) {
    std::string text = "Weekly sync " + std::to_string(index) + "\n";
    text += "Went through the open questions with the team and agreed on next steps for the quarter.\n";
    text += "Follow up with finance about the budget, then draft the summary #home\n";
    if (mentions) text += "Ready for #projects/launch and the #launch review.\n";
    text += "Notes taken on the train; tidy them up before Friday.";
    return text;
}

VaultSnapshot makeVault() {
    VaultSnapshot vault;
    vault.brains = {Brain::personal("brain-inbox", "Inbox", "#6B756E", std::nullopt, std::nullopt, 0)};
    for (const Tag& tag : tags()) vault.tags.push_back(Seal::tag(tag, key()));
    for (int i = 0; i < kNotes; ++i) {
        const bool mentions = i % kMentionEvery == 0;
        Note note = fixtures::blankNote("note-" + std::to_string(i));
        note.plainText = noteText(i, mentions);
        note.title = RichText::title(note.plainText);
        note.body = RichText::plainToDoc(note.plainText);
        note.tagIds =
            mentions ? std::vector<std::string>{"tag-home", "tag-launch"} : std::vector<std::string>{"tag-home"};
        note.createdAt = note.updatedAt = kNow - 86'400'000;
        vault.notes.push_back(Seal::note(note, key()));
    }
    for (int i = 0; i < kTodos; ++i) {
        const bool mentions = i % kMentionEvery == 0;
        Todo todo = fixtures::openTodo("todo-" + std::to_string(i),
                                       mentions ? "Book the room for #launch" : "Call the bank about the card");
        todo.createdAt = todo.updatedAt = kNow - 86'400'000;
        vault.todos.push_back(Seal::todo(todo, key()));
    }
    JSONValue document = vault.toJSON();
    for (const char* list : {"notes", "todos", "tags"}) {
        for (JSONValue& row : *document.objectValue()->find(list)->arrayValue()) {
            row.objectValue()->set("clientVersion", "web-4.2.1");
        }
    }
    return VaultSnapshot::fromJSON(document);
}

const VaultSnapshot& vault() {
    static const VaultSnapshot snapshot = makeVault();
    return snapshot;
}

void BM_RenameTagBesideOpeningEveryThought(benchmark::State& state) {
    static const time::Calendar calendar("America/New_York");
    const VaultSnapshot& base = vault();
    std::vector<double> renames, opens;
    bench::takeTurns(
        state,
        [&] {
            const auto start = Clock::now();
            for (const StoredNote& row : base.notes) {
                const Seal::OpenedNote opened = Seal::openNote(row, key());
                benchmark::DoNotOptimize(&opened);
            }
            opens.push_back(secondsSince(start));
        },
        [&] {
            const auto start = Clock::now();
            const VaultSnapshot renamed = VaultWrites::updateTag("tag-launch", "Release", std::string("tag-projects"),
                                                                 tags(), base, key(), kNow, calendar);
            benchmark::DoNotOptimize(&renamed);
            renames.push_back(secondsSince(start));
        });
    bench::setMedianCounters(state, renames, opens);
}

BENCHMARK(BM_RenameTagBesideOpeningEveryThought)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
