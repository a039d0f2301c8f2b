// The decrypted catalog of a sealed vault, worked out apart from the model:
// every list the catalog load assigns but the brains, which come from the
// snapshot as they are. A pure function of the snapshot and the key; the
// rows may be opened on pool threads that join the calling one, and the
// result is the same however many join.
//
//     const OpenedCatalog opened = openCatalog(snapshot, key, {&runtime.pool(), 3});
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "Vevu/model/runtime/WorkPool.hpp"
#include "catalog/MentionCatalogTypes.hpp"
#include "catalog/NoteSearchHit.hpp"
#include "crypto/VaultEnvelope.hpp"
#include "model/Note.hpp"
#include "model/Tag.hpp"
#include "model/Todo.hpp"
#include "model/TodoItem.hpp"
#include "model/TodoTemplate.hpp"
#include "model/VaultSnapshot.hpp"
#include "people/VaultPerson.hpp"
#include "planning/CalendarEvent.hpp"

namespace vevu {

struct OpenedCatalog {
    std::vector<Tag> tags;  // those that open, in row order
    std::vector<MentionPerson> mentionPeople;
    std::vector<Note> notes;  // habit ids stamped, those that open, in row order
    std::vector<Todo> todos;  // those that open, in row order
    std::vector<VaultPerson> people;
    std::vector<TodoTemplate> todoTemplates;  // in list order
    // By todo id, for the opened todos with a sealed checklist; the first
    // todo of an id wins; a checklist that does not open is empty.
    std::map<std::string, std::vector<TodoItem>> todoItems;
    std::vector<CalendarEvent> calendarEvents;           // the user's own
    std::vector<CalendarEvent> referenceCalendarEvents;  // of reference calendars
    std::map<std::string, std::string> calendarColors;   // by account id and calendar key
    std::vector<SearchFile> searchFiles;
};

// Who opens the rows: the calling thread, and up to `helpers` threads of
// `pool` while rows are left (none without a pool).
struct CatalogWorkers {
    async::WorkPool* pool = nullptr;
    std::size_t helpers = 0;
};

// Rows that do not open are left out silently; the readers of people,
// templates, calendar rows and files leave out what they cannot open by
// their own rules. Never throws for what the snapshot holds.
[[nodiscard]] OpenedCatalog openCatalog(const VaultSnapshot& snapshot, const SymmetricKey& key,
                                        CatalogWorkers workers = {});

}  // namespace vevu
