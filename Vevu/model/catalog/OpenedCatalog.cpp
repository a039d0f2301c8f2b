#include "Vevu/model/catalog/OpenedCatalog.hpp"

#include <algorithm>
#include <functional>
#include <iterator>
#include <new>
#include <optional>
#include <utility>

#include "Vevu/model/runtime/SharedJobs.hpp"
#include "catalog/NoteSearch.hpp"
#include "catalog/PersonMentions.hpp"
#include "crypto/Seal.hpp"
#include "people/VaultPeople.hpp"
#include "planning/CalendarEvents.hpp"
#include "writes/HabitNoteIndex.hpp"
#include "writes/TodoItems.hpp"
#include "writes/TodoTemplateWrites.hpp"

namespace vevu {
namespace opened_catalog {

// Rows per job: enough to dwarf the cost of taking a job, few enough that
// the threads finish close together.
constexpr std::size_t rowsPerJob = 256;

using Jobs = std::vector<std::function<void()>>;

// The row opened, or nothing when it does not open. Running out of memory
// is not a row that does not open: it passes on.
template <class Open>
auto openedOrNothing(Open&& open) -> std::optional<decltype(open())> {
    try {
        return open();
    } catch (const std::bad_alloc&) {
        throw;
    } catch (...) {
        return std::nullopt;
    }
}

// Splits `count` rows into runs of rowsPerJob; `slices` gets one result slot
// per run, and one job per run fills its slot from rows [begin, end).
template <class Slice, class Fill>
void addRowJobs(Jobs& jobs, std::size_t count, std::vector<Slice>& slices, Fill fill) {
    slices.resize((count + rowsPerJob - 1) / rowsPerJob);
    for (std::size_t run = 0; run < slices.size(); ++run) {
        const std::size_t begin = run * rowsPerJob;
        const std::size_t end = std::min(count, begin + rowsPerJob);
        jobs.emplace_back([&slices, fill, run, begin, end] { slices[run] = fill(begin, end); });
    }
}

template <class T>
std::vector<T> joined(std::vector<std::vector<T>> slices) {
    std::size_t total = 0;
    for (const auto& slice : slices) total += slice.size();
    std::vector<T> all;
    all.reserve(total);
    for (auto& slice : slices) std::move(slice.begin(), slice.end(), std::back_inserter(all));
    return all;
}

// The opened rows of one run, in order, with what opening each gave.
template <class Stored, class Open>
auto openRows(const std::vector<Stored>& rows, std::size_t begin, std::size_t end, const Open& open) {
    std::vector<std::decay_t<decltype(open(rows[begin]))>> opened;
    opened.reserve(end - begin);
    for (std::size_t i = begin; i < end; ++i) {
        if (auto row = openedOrNothing([&] { return open(rows[i]); })) opened.push_back(std::move(*row));
    }
    return opened;
}

// The todos of one run that open, with the checklist of each that carries one.
struct OpenedTodos {
    std::vector<Todo> todos;
    std::vector<std::pair<std::string, std::vector<TodoItem>>> checklists;
};

OpenedTodos openTodos(const std::vector<StoredTodo>& rows, std::size_t begin, std::size_t end,
                      const SymmetricKey& key) {
    OpenedTodos run;
    run.todos = openRows(rows, begin, end, [&](const StoredTodo& row) { return Seal::openTodo(row, key); });
    for (const Todo& todo : run.todos) {
        if (todo.items) run.checklists.emplace_back(todo.id, Seal::openTodoItems(todo.items, key).items);
    }
    return run;
}

void runJobs(Jobs jobs, CatalogWorkers workers) {
    if (workers.pool) {
        async::runSharedJobs(*workers.pool, workers.helpers, std::move(jobs));
        return;
    }
    for (auto& job : jobs) job();
}

}  // namespace opened_catalog

OpenedCatalog openCatalog(const VaultSnapshot& snapshot, const SymmetricKey& key, CatalogWorkers workers) {
    using namespace opened_catalog;
    OpenedCatalog out;
    const HabitNoteIndex::HabitIdByNote habits =
        HabitNoteIndex::habitIdByNote(snapshot.notes, snapshot.rawNotes, snapshot.extras);
    const std::vector<StoredAttachment> noAttachments;
    const std::vector<StoredAttachment>& attachments =
        snapshot.attachments ? snapshot.attachments->rows() : noAttachments;
    std::optional<CalendarSplit> calendar;
    std::vector<std::vector<Tag>> tags;
    std::vector<std::vector<Note>> notes;
    std::vector<OpenedTodos> todos;
    std::vector<std::vector<SearchFile>> files;

    // The readers that take a whole list first, as each is one long job.
    Jobs jobs;
    jobs.emplace_back([&] { out.people = VaultPeople::read(snapshot.people, snapshot.deletedPeople, key); });
    jobs.emplace_back([&] { out.mentionPeople = PersonMentions::read(snapshot.people, key); });
    jobs.emplace_back([&] { out.todoTemplates = TodoItems::sorted(VaultWrites::todoTemplates(snapshot, key)); });
    jobs.emplace_back([&] {
        calendar = CalendarEvents::split(CalendarEvents::read(snapshot, key), snapshot.calendarAccounts);
        const CalendarColors colors = CalendarEvents::colorMap(snapshot.calendarAccounts);
        out.calendarColors = {colors.begin(), colors.end()};
    });
    addRowJobs(jobs, snapshot.notes.size(), notes, [&](std::size_t begin, std::size_t end) {
        return openRows(snapshot.notes.rows(), begin, end, [&](const StoredNote& row) {
            // Only a note the habit index names is copied to be stamped.
            if (!findId(habits, row.id)) return Seal::openNote(row, key).note;
            return Seal::openNote(HabitNoteIndex::stamp({row}, habits).front(), key).note;
        });
    });
    addRowJobs(jobs, snapshot.todos.size(), todos,
               [&](std::size_t begin, std::size_t end) { return openTodos(snapshot.todos, begin, end, key); });
    addRowJobs(jobs, snapshot.tags.size(), tags, [&](std::size_t begin, std::size_t end) {
        return openRows(snapshot.tags.rows(), begin, end,
                        [&](const StoredTag& row) { return Seal::openTag(row, key); });
    });
    addRowJobs(jobs, attachments.size(), files, [&](std::size_t begin, std::size_t end) {
        return NoteSearch::files(std::vector<StoredAttachment>(attachments.begin() + static_cast<std::ptrdiff_t>(begin),
                                                               attachments.begin() + static_cast<std::ptrdiff_t>(end)),
                                 key);
    });
    runJobs(std::move(jobs), workers);

    out.tags = joined(std::move(tags));
    out.notes = joined(std::move(notes));
    for (OpenedTodos& run : todos) {
        std::move(run.todos.begin(), run.todos.end(), std::back_inserter(out.todos));
        for (auto& [id, items] : run.checklists) out.todoItems.try_emplace(std::move(id), std::move(items));
    }
    if (calendar) {
        out.calendarEvents = std::move(calendar->own);
        out.referenceCalendarEvents = std::move(calendar->reference);
    }
    out.searchFiles = joined(std::move(files));
    return out;
}

}  // namespace vevu
