// The todo screen over 5,000 open todos with 5 checklist items each, as it
// redraws on every keystroke of its search field: the query typed so far
// filters the todos (TodoSearch::filter), the matches are grouped by due day
// (TodoList::grouped) and every shown card gets its due and repeat labels.
//
// The todos are varied: a tenth with accented titles, tags from a pool of
// 40, a third linked to a note with people, due times spread over two months
// either side of today (a quarter undated), some date-only, some repeating.
//
// Counters (milliseconds per keystroke, medians over every keystroke of
// every iteration):
//   BM_TodoScreenKeystrokes  median_ms: search, grouping and labels
//                            search_median_ms: the search alone
//                            bare_median_ms: the in-run baseline, a plain
//                              byte search of the raw query in every title
//                              and item title (no folding, no lookups)
//                            ratio: median_ms / bare_median_ms
//   BM_TodoScreenUnfiltered  median_ms: grouping and labels of all 5,000
// Aim: under 10 ms per keystroke.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <string>
#include <vector>

#include "planning/TodoList.hpp"
#include "planning/TodoMeta.hpp"
#include "planning/TodoSearch.hpp"
#include "platform/time/Calendar.hpp"
#include "support/Timing.hpp"
#include "tests/support/NoteFixtures.hpp"
#include "tests/support/PersonFixtures.hpp"
#include "tests/support/TodoFixtures.hpp"

namespace {

using namespace vevu;
using bench::Clock;
using bench::median;
using bench::milliseconds;

constexpr int kTodos = 5000;
constexpr int kItemsPerTodo = 5;
constexpr double kDay = 86'400'000.0;
const double kNow = 1749650400000.0;  // Wednesday 11 June 2025, 10:00 in New York

const std::vector<std::string> kVerbs = {"Send", "Review", "Call",   "Book",  "Draft", "Renew", "Pay",    "Fix",
                                         "Plan", "Order",  "Update", "Clean", "Email", "Check", "Prepare"};
const std::vector<std::string> kObjects = {"the quarterly report", "dentist appointment",
                                           "flights to Lisbon",    "the lease",
                                           "invoice 4471",         "passport",
                                           "garden hose",          "team offsite agenda",
                                           "car insurance",        "blog post draft",
                                           "kitchen shelf",        "budget spreadsheet",
                                           "birthday present",     "server certificates",
                                           "tax documents"};
const std::vector<std::string> kAccented = {"Caf\u00E9 order for M\u00FCller", "R\u00E9sum\u00E9 for Zo\u00EB",
                                            "Cr\u00E8me br\u00FBl\u00E9e recipe", "\u00C5ngstr\u00F6m notes"};
const std::vector<std::string> kItemWords = {"confirm", "print",  "sign",   "scan",    "pack",    "call back",
                                             "compare", "upload", "follow", "archive", "measure", "pick up"};
const std::vector<std::string> kNames = {"Zo\u00EB Kr\u00E4mer", "Sam Lee",           "Ana Ortiz", "Bo Chen",
                                         "Priya Nair",           "Jonas M\u00FCller", "Kim Park",  "Lea Dubois"};

struct Vault {
    std::vector<Todo> todos;
    TodoItemsById items;
    std::vector<Tag> tags;
    std::vector<VaultPerson> people;
    std::vector<Note> notes;
};

class Maker {
public:
    Vault vault() {
        Vault v;
        for (int i = 0; i < 40; ++i) {
            Tag tag;
            tag.id = "tag-" + std::to_string(i);
            tag.name = i % 7 == 0 ? "M\u00FCnchen/" + std::to_string(i) : "work/area-" + std::to_string(i);
            v.tags.push_back(tag);
        }
        for (std::size_t i = 0; i < kNames.size(); ++i) {
            v.people.push_back(fixtures::personNamed("person-" + std::to_string(i), kNames[i]));
        }
        for (int i = 0; i < kTodos; ++i) v.todos.push_back(todo(i, v));
        return v;
    }

private:
    Todo todo(int index, Vault& v) {
        const std::string id = "todo-" + std::to_string(index);
        Todo t = fixtures::openTodo(id, oneIn(10) ? pick(kAccented) : pick(kVerbs) + " " + pick(kObjects));
        t.createdAt = kNow - static_cast<double>(random_() % 90) * kDay;
        if (!oneIn(4)) t.dueAt = kNow + (static_cast<double>(random_() % 120) - 60.0) * kDay;
        if (oneIn(3)) t.dateOnly = true;
        if (oneIn(8)) t.repeatRule = JSONValue::parse(R"({"kind":"custom","every":2,"unit":"week","days":[1,4]})");
        if (oneIn(8)) t.recurrence = TodoRecurrence::weekly;
        std::vector<std::string> tagIds;
        for (std::size_t n = random_() % 4; n > 0; --n) tagIds.push_back(v.tags[random_() % v.tags.size()].id);
        t.tagIds = tagIds;
        if (oneIn(3)) {
            Note note = fixtures::blankNote("note-" + std::to_string(index));
            note.personIds = {v.people[random_() % v.people.size()].id, v.people[random_() % v.people.size()].id};
            t.noteId = note.id;
            v.notes.push_back(note);
        }
        std::vector<TodoItem>& list = v.items[id];
        for (int k = 0; k < kItemsPerTodo; ++k) {
            TodoItem item;
            item.id = id + "-item-" + std::to_string(k);
            item.title = pick(kItemWords) + " " + pick(kObjects);
            list.push_back(item);
        }
        return t;
    }

    bool oneIn(unsigned n) { return random_() % n == 0; }
    const std::string& pick(const std::vector<std::string>& from) { return from[random_() % from.size()]; }

    std::mt19937 random_{20250611};
};

const Vault& theVault() {
    static const Vault vault = Maker().vault();
    return vault;
}

const time::Calendar& newYork() {
    static const time::Calendar calendar("America/New_York");
    return calendar;
}

// What one redraw shows: the groups and, for every card, its two labels.
std::size_t drawScreen(const std::vector<Todo>& todos) {
    std::size_t characters = 0;
    for (const TodoGroupRows& group : TodoList::grouped(todos, kNow, newYork())) {
        for (const Todo& todo : group.todos) {
            characters += TodoMeta::due(todo, kNow, newYork(), newYork()).value_or("").size();
            characters += TodoMeta::repeatLabel(todo, "monday").value_or("").size();
        }
    }
    return characters;
}

// The baseline: the raw query found byte for byte in titles and item titles.
std::size_t bareScan(const Vault& vault, const std::string& query) {
    std::size_t found = 0;
    for (const Todo& todo : vault.todos) {
        bool hit = todo.title.find(query) != std::string::npos;
        for (const TodoItem& item : vault.items.at(todo.id)) hit = hit || item.title.find(query) != std::string::npos;
        found += hit ? 1 : 0;
    }
    return found;
}

// Every prefix of the queries, one per keystroke.
std::vector<std::string> keystrokes() {
    const std::vector<std::string> queries = {"#work repo", "@zoe caf\u00E9", "passport", "Cr\u00E8me", "tax pr"};
    std::vector<std::string> typed;
    for (const std::string& query : queries) {
        for (std::size_t n = 1; n <= query.size(); ++n) {
            if ((static_cast<unsigned char>(query[n - 1]) & 0xC0) == 0x80) continue;  // mid-character
            if (n < query.size() && (static_cast<unsigned char>(query[n]) & 0xC0) == 0x80) continue;
            typed.push_back(query.substr(0, n));
        }
    }
    return typed;
}

void BM_TodoScreenKeystrokes(benchmark::State& state) {
    const Vault& vault = theVault();
    const std::vector<std::string> typed = keystrokes();
    std::vector<double> whole, search, bare;
    for (auto _ : state) {
        for (const std::string& query : typed) {
            const auto start = Clock::now();
            const std::vector<Todo> shown =
                TodoSearch::filter(vault.todos, query, vault.items, vault.tags, vault.people, vault.notes);
            const auto searched = Clock::now();
            benchmark::DoNotOptimize(drawScreen(shown));
            const auto drawn = Clock::now();
            benchmark::DoNotOptimize(bareScan(vault, query));
            const auto scanned = Clock::now();
            search.push_back(milliseconds(searched - start));
            whole.push_back(milliseconds(drawn - start));
            bare.push_back(milliseconds(scanned - drawn));
        }
    }
    state.counters["median_ms"] = median(whole);
    state.counters["search_median_ms"] = median(search);
    state.counters["bare_median_ms"] = median(bare);
    state.counters["ratio"] = median(bare) > 0 ? median(whole) / median(bare) : 0;
    state.counters["keystrokes"] = static_cast<double>(typed.size());
}
BENCHMARK(BM_TodoScreenKeystrokes)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_TodoScreenUnfiltered(benchmark::State& state) {
    const Vault& vault = theVault();
    std::vector<double> runs;
    for (auto _ : state) {
        const auto start = Clock::now();
        benchmark::DoNotOptimize(drawScreen(vault.todos));
        runs.push_back(milliseconds(Clock::now() - start));
    }
    state.counters["median_ms"] = median(runs);
}
BENCHMARK(BM_TodoScreenUnfiltered)->Unit(benchmark::kMillisecond);

}  // namespace
