#include "support/LargeVault.hpp"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/RichText.hpp"
#include "platform/files/AtomicFile.hpp"
#include "support/KeyFixtures.hpp"
#include "support/NoteFixtures.hpp"
#include "support/PersonFixtures.hpp"
#include "support/TimeFixtures.hpp"
#include "support/TodoFixtures.hpp"
#include "support/VaultSeeds.hpp"

namespace vevu::fixtures {

namespace {

constexpr double hourMs = 3'600'000;
constexpr double largeDayMs = 24 * hourMs;

// SplitMix64: the same numbers on every platform and library, unlike the
// standard distributions.
class Numbers {
public:
    explicit Numbers(std::uint64_t seed) : state_(seed) {}
    // The state steps by an odd constant and unsigned overflow wraps, so it passes through all
    // 2^64 values before it repeats.
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30U)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27U)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31U);
    }
    // In [0, bound).
    std::size_t below(std::size_t bound) { return static_cast<std::size_t>(next() % bound); }
    template <std::size_t N>
    std::string_view pick(const std::array<std::string_view, N>& words) {
        // N comes from the array's type and is 24, 16 or 8 here. below takes a remainder, so its
        // bound must never be 0.
        return words[below(N)];
    }

private:
    std::uint64_t state_;
};

constexpr std::array<std::string_view, 24> verbs{
    "Plan", "Call",  "Email", "Review", "Draft", "Book",  "Fix",    "Order", "Read",    "Send", "Ask",    "Check",
    "Pay",  "Write", "Sort",  "Clean",  "Buy",   "Share", "Finish", "Start", "Prepare", "Move", "Update", "Print"};
// Every entry must begin with "the ": brain names and await titles cut those four characters off
// with substr(4).
constexpr std::array<std::string_view, 24> things{
    "the offsite",     "the invoice",       "the garden",        "the quarterly report",
    "the venue",       "the bike",          "the groceries",     "the guest list",
    "the roadmap",     "the tax forms",     "the birthday cake", "the flights",
    "the slides",      "the lease",         "the newsletter",    "the recipe",
    "the budget",      "the playlist",      "the contract",      "the photos",
    "the hiring plan", "the release notes", "the fence",         "the school forms"};
constexpr std::array<std::string_view, 16> given{"Mia",  "Noah", "Ava",  "Liam", "Zoe",  "Omar", "Ines", "Kai",
                                                 "Lena", "Ravi", "Sara", "Tom",  "Yuki", "Elif", "Jon",  "Priya"};
constexpr std::array<std::string_view, 16> family{"Chen",   "Garcia", "Okafor", "Novak", "Silva", "Kim",
                                                  "Haddad", "Larsen", "Rossi",  "Ito",   "Meyer", "Dubois",
                                                  "Singh",  "Walsh",  "Costa",  "Berg"};
constexpr std::array<std::string_view, 8> colors{"#2A9D8F", "#E76F51", "#6B756E", "#264653",
                                                 "#E9C46A", "#8AB17D", "#B5838D", "#457B9D"};

std::string numbered(std::string_view prefix, std::size_t n) {
    return std::string(prefix) + "-large-" + std::to_string(n);
}

}  // namespace

const crypto::SymmetricKey& largeVaultKey() {
    // Made on the first call and kept for the program's life, so the returned reference stays
    // valid as a default argument.
    static const crypto::SymmetricKey key = keyOf(0x6b);
    return key;
}

double largeVaultNowMs() { return localMs(2026, 12, 14, 9, 0, -5); }

VaultSnapshot generateLargeVault(double nowMs, const LargeVaultSize& size, const crypto::SymmetricKey& key) {
    // Local to the call, so each vault starts the sequence from the beginning.
    Numbers numbers(0x5EEDULL);
    VaultSnapshot vault;
    vault.revision = 1;
    vault.updatedAt = nowMs;
    const double yearAgo = nowMs - 365 * largeDayMs;

    // Brains: the inbox, then every tenth a top-level one, the rest nested
    // under the top-level brain before them.
    std::vector<std::string> brainIds{"brain-inbox"};
    // Brains are added without the key, unlike the other rows.
    seeds::addBrain(vault, Brain::personal("brain-inbox", "Inbox", "#6B756E", "📥", std::nullopt, yearAgo));
    std::string parent;
    // Starts at 1 because the inbox counts towards size.brains; the inbox is there even when the
    // size is 0.
    for (std::size_t i = 1; i < size.brains; ++i) {
        const std::string id = numbered("brain", i);
        // Brains 1, 11, 21 and so on are top-level, so 2 to 10 go under 1 and 12 to 20 under 11.
        // As 1 is top-level, parent is set before a nested brain needs it.
        const bool topLevel = i % 10 == 1;
        seeds::addBrain(vault,
                        Brain::personal(id, std::string(numbers.pick(things).substr(4)) + " " + std::to_string(i),
                                        std::string(numbers.pick(colors)), std::nullopt,
                                        topLevel ? std::nullopt : std::optional<std::string>(parent), yearAgo));
        if (topLevel) parent = id;
        brainIds.push_back(id);
    }

    std::vector<std::string> tagIds;
    for (std::size_t i = 0; i < size.tags; ++i) {
        tagIds.push_back(numbered("tag", i));
        seeds::addTag(vault,
                      Tag{tagIds.back(), std::string(numbers.pick(verbs)) + std::to_string(i), std::nullopt,
                          std::nullopt, yearAgo},
                      key);
    }

    std::vector<std::string> personIds;
    for (std::size_t i = 0; i < size.people; ++i) {
        personIds.push_back(numbered("person", i));
        // There are 16 * 16 = 256 possible names, so 2,000 people share some; the index in the
        // address tells them apart.
        const std::string name = std::string(numbers.pick(given)) + " " + std::string(numbers.pick(family));
        VaultPerson person = personNamed(personIds.back(), name, {"person" + std::to_string(i) + "@example.com"});
        person.createdAt = yearAgo;
        person.updatedAt = yearAgo;
        seeds::addPerson(vault, person, key);
    }

    // Notes lie ten minutes apart, 144 to a day, so 50,000 reach back about 347 days. Beyond
    // 52,560 they would predate the brains, tags and people, which are stamped 365 days back.
    for (std::size_t i = 0; i < size.notes; ++i) {
        Note note = blankNote(numbered("note", i));
        const std::string title = std::string(numbers.pick(verbs)) + " " + std::string(numbers.pick(things));
        const std::string text = title + "\nRemember to " + std::string(numbers.pick(verbs)) + " " +
                                 std::string(numbers.pick(things)) + " after that.";
        note.title = title;
        // plainText and body come from the same text, whose first line is the title, so the three
        // agree.
        note.plainText = text;
        note.body = RichText::plainToDoc(text);
        note.brainId = brainIds[numbers.below(brainIds.size())];
        // About one note in three gets a tag. The second draw happens only then, and it needs at
        // least one tag to exist.
        if (numbers.below(3) == 0) note.tagIds = {tagIds[numbers.below(tagIds.size())]};
        if (numbers.below(5) == 0) note.personIds = {personIds[numbers.below(personIds.size())]};
        // Newest first, a few minutes apart, back over the year.
        note.createdAt = nowMs - static_cast<double>(i) * 10 * 60'000;
        note.updatedAt = note.createdAt;
        seeds::addNote(vault, note, key);
    }

    for (std::size_t i = 0; i < size.todos; ++i) {
        Todo todo = openTodoMadeAt(nowMs - static_cast<double>(numbers.below(90)) * largeDayMs, numbered("todo", i),
                                   std::string(numbers.pick(verbs)) + " " + std::string(numbers.pick(things)));
        todo.brainId = brainIds[numbers.below(brainIds.size())];
        if (numbers.below(2) == 0) {
            // The draw becomes a double before 60 is taken off, as an unsigned value would wrap
            // below zero. Draws of 0 to 119 give due times from 60 days before nowMs to 59 days
            // after.
            todo.dueAt = nowMs + (static_cast<double>(numbers.below(120)) - 60) * largeDayMs;
        }
        if (numbers.below(4) == 0) {
            todo.status = TodoStatus::done();
            todo.completedAt = todo.createdAt + largeDayMs;
        }
        seeds::addTodo(vault, todo, key);
    }

    for (std::size_t i = 0; i < size.awaits; ++i) {
        Todo await =
            openTodoMadeAt(nowMs - static_cast<double>(numbers.below(60)) * largeDayMs, numbered("await", i),
                           std::string(numbers.pick(things)).substr(4) + " from " + std::string(numbers.pick(given)));
        await.kind = std::string(Todo::awaitKind);
        await.status = TodoStatus::waiting();
        await.brainId = brainIds[numbers.below(brainIds.size())];
        await.personIds = std::vector<std::string>{personIds[numbers.below(personIds.size())]};
        await.waitingSince = await.createdAt;
        // Runs from 7 days before nowMs to 6 days after, so some follow-ups are overdue and others
        // still to come.
        await.followUpAt = nowMs + (static_cast<double>(numbers.below(14)) - 7) * largeDayMs;
        seeds::addTodo(vault, await, key);
    }
    return vault;
}

void writeLargeVault(const std::filesystem::path& file, const VaultSnapshot& vault) {
    files::writeAtomically(file, vault.toJSONText());
}

VaultSnapshot readLargeVault(const std::filesystem::path& file) {
    return VaultSnapshot::fromJSONText(files::readFile(file));
}

VaultSnapshot cachedLargeVault(const std::filesystem::path& file) {
    // An existing file is taken as it is, whatever sizes, time or key it was made with. After a
    // change to the generator, delete it to get the new rows.
    if (files::fileExists(file)) return readLargeVault(file);
    VaultSnapshot vault = generateLargeVault(largeVaultNowMs());
    writeLargeVault(file, vault);
    return vault;
}

}  // namespace vevu::fixtures
