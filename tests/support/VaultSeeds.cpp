/*
 * Adds records to a vault, either to a bare snapshot or to a model with its vault open. The
 * functions in seeds append one record to the snapshot they are given, sealing it where that kind
 * of row is sealed. VaultSeeder builds on them: its short overloads fill in an id, times and
 * defaults, then pass the record to the overload that takes it whole. That one goes through
 * change, which stores the new snapshot and reloads the catalog, and returns the opened record for
 * the test to use.
 */
#include "support/VaultSeeds.hpp"

#include <stdexcept>
#include <utility>

#include "crypto/Seal.hpp"
#include "model/RichText.hpp"
#include "people/VaultPeople.hpp"
#include "support/NoteFixtures.hpp"
#include "support/PersonFixtures.hpp"
#include "support/TodoFixtures.hpp"

namespace vevu::fixtures {

namespace {

constexpr double seedMinuteMs = 60'000;
constexpr double seedDayMs = 24 * 60 * seedMinuteMs;

}  // namespace

namespace seeds {

// Brains are stored unsealed, so no key is taken.
void addBrain(VaultSnapshot& snapshot, const Brain& brain) { snapshot.brains.push_back(brain); }

void addTag(VaultSnapshot& snapshot, const Tag& tag, const crypto::SymmetricKey& key) {
    snapshot.tags.push_back(Seal::tag(tag, key));
}

void addNote(VaultSnapshot& snapshot, const Note& note, const crypto::SymmetricKey& key) {
    snapshot.notes.push_back(Seal::note(note, key));
}

void addTodo(VaultSnapshot& snapshot, const Todo& todo, const crypto::SymmetricKey& key) {
    snapshot.todos.push_back(Seal::todo(todo, key));
}

void addPerson(VaultSnapshot& snapshot, const VaultPerson& person, const crypto::SymmetricKey& key) {
    snapshot.people.push_back(VaultPeople::row(person, nullptr, key));
}

// The snapshot keeps templates as JSON values, so the sealed template is converted first. A
// conversion that yields nothing throws before the snapshot is touched.
void addTemplate(VaultSnapshot& snapshot, const TodoTemplate& todoTemplate, const crypto::SymmetricKey& key) {
    std::optional<JSONValue> row = JSONValue::from(Seal::todoTemplate(todoTemplate, key));
    if (!row) throw std::logic_error("a sealed todo template has no JSON");
    snapshot.todoTemplates.push_back(std::move(*row));
}

// Events are stored as plain JSON rows. The first one also brings the calendarAccount row, and
// later events find it by id and add no second. Only that account is looked for, whatever
// accountId the event carries.
void addEvent(VaultSnapshot& snapshot, const CalendarEvent& event) {
    bool hasAccount = false;
    for (const JSONValue& account : snapshot.calendarAccounts) {
        const JSONValue* id = account.find("id");
        // An account row with no id, or with an id that is not a string, counts as no match.
        hasAccount = hasAccount || (id != nullptr && id->stringValue() && *id->stringValue() == calendarAccount);
    }
    if (!hasAccount) {
        snapshot.calendarAccounts.push_back(JSONValue(JSONObject{{"id", JSONValue(std::string(calendarAccount))},
                                                                 {"provider", JSONValue("caldav")},
                                                                 {"name", JSONValue("Calendar")}}));
    }
    JSONObject row{{"id", JSONValue(event.id)},           {"accountId", JSONValue(event.accountId)},
                   {"uid", JSONValue(event.uid)},         {"title", JSONValue(event.title)},
                   {"startAt", JSONValue(event.startAt)}, {"endAt", JSONValue(event.endAt)},
                   {"allDay", JSONValue(event.allDay)},   {"updatedAt", JSONValue(event.updatedAt)}};
    // An absent optional field leaves its member out of the row instead of writing a null.
    if (event.calendarId) row.append("calendarId", JSONValue(*event.calendarId));
    if (event.description) row.append("description", JSONValue(*event.description));
    if (event.location) row.append("location", JSONValue(*event.location));
    if (event.url) row.append("url", JSONValue(*event.url));
    if (!event.attendees.empty()) {
        JSONArray attendees;
        for (const CalendarAttendee& attendee : event.attendees) attendees.push_back(attendee.toJSON());
        row.append("attendees", JSONValue(std::move(attendees)));
    }
    snapshot.calendarEvents.push_back(JSONValue(std::move(row)));
}

}  // namespace seeds

VaultSeeder::VaultSeeder(AppModel& model, double nowMs) : model_(model), nowMs_(nowMs) {}

std::string VaultSeeder::nextId(std::string_view prefix) {
    return std::string(prefix) + "-seed-" + std::to_string(++made_);
}

// Throws when the model holds no key, so sealed kinds can be seeded only into an open vault.
const crypto::SymmetricKey& VaultSeeder::key() const {
    const auto& dek = model_.dek.get();
    if (!dek) throw std::logic_error("seeding needs an open vault");
    return *dek;
}

// Works on a copy of the snapshot and sets it back once the change has succeeded. The sealing
// callers ask for the key inside the change, so a missing key throws while the model is still as
// it was. Each call reloads the catalog, which makes the new row visible to code reading from it.
template <class Change>
void VaultSeeder::change(Change&& change) {
    VaultSnapshot snapshot = model_.remoteSnapshot.get();
    change(snapshot);
    model_.remoteSnapshot.set(std::move(snapshot));
    model_.loadCatalog();
}

Note VaultSeeder::note(std::string_view text, std::string brainId) {
    Note made = blankNote(nextId("note"));
    const std::string whole(text);
    made.title = whole.substr(0, whole.find('\n'));
    made.plainText = whole;
    made.body = RichText::plainToDoc(whole);
    made.brainId = std::move(brainId);
    // nextId has already counted this note, so with made_ at 3 it is dated three minutes before
    // nowMs_. Notes made later are therefore older, and records of other kinds made in between
    // widen the gap.
    made.createdAt = nowMs_ - seedMinuteMs * static_cast<double>(made_);
    made.updatedAt = made.createdAt;
    return note(std::move(made));
}

Note VaultSeeder::note(Note note) {
    change([&](VaultSnapshot& snapshot) { seeds::addNote(snapshot, note, key()); });
    return note;
}

Todo VaultSeeder::todo(std::string title, std::optional<double> dueAt) {
    Todo made = openTodoMadeAt(nowMs_ - seedMinuteMs, nextId("todo"), std::move(title));
    made.dueAt = dueAt;
    return todo(std::move(made));
}

Todo VaultSeeder::todo(Todo todo) {
    change([&](VaultSnapshot& snapshot) { seeds::addTodo(snapshot, todo, key()); });
    return todo;
}

Todo VaultSeeder::await(std::string title, std::vector<std::string> personIds) {
    Todo made = openTodoMadeAt(nowMs_ - seedDayMs, nextId("todo"), std::move(title));
    made.kind = std::string(Todo::awaitKind);
    made.status = TodoStatus::waiting();
    made.waitingSince = nowMs_ - seedDayMs;
    // With no people given, the field is left as openTodoMadeAt made it, not set to an empty list.
    if (!personIds.empty()) made.personIds = std::move(personIds);
    return await(std::move(made));
}

Todo VaultSeeder::await(Todo await) { return todo(std::move(await)); }

VaultPerson VaultSeeder::person(std::string name, std::vector<std::string> emails) {
    VaultPerson made = personNamed(nextId("person"), std::move(name), std::move(emails));
    made.createdAt = nowMs_ - seedDayMs;
    made.updatedAt = made.createdAt;
    return person(std::move(made));
}

VaultPerson VaultSeeder::person(VaultPerson person) {
    change([&](VaultSnapshot& snapshot) { seeds::addPerson(snapshot, person, key()); });
    return person;
}

Brain VaultSeeder::brain(std::string name, std::optional<std::string> parentId) {
    return brain(Brain::personal(nextId("brain"), std::move(name), "#2A9D8F", std::nullopt, std::move(parentId),
                                 nowMs_ - seedDayMs));
}

// Asks for no key, unlike the overloads that seal their record.
Brain VaultSeeder::brain(Brain brain) {
    change([&](VaultSnapshot& snapshot) { seeds::addBrain(snapshot, brain); });
    return brain;
}

Tag VaultSeeder::tag(std::string name, std::optional<std::string> parentId) {
    return tag(Tag{nextId("tag"), std::move(name), std::move(parentId), std::nullopt, nowMs_ - seedDayMs});
}

Tag VaultSeeder::tag(Tag tag) {
    change([&](VaultSnapshot& snapshot) { seeds::addTag(snapshot, tag, key()); });
    return tag;
}

TodoTemplate VaultSeeder::todoTemplate(std::string name, std::vector<std::string> itemTitles) {
    TodoTemplate made{.id = nextId("todo-tpl"),
                      .name = name,
                      .title = name,
                      .items = {},
                      .createdAt = nowMs_ - seedDayMs,
                      .updatedAt = nowMs_ - seedDayMs};
    for (std::string& title : itemTitles) made.items.push_back({nextId("todo-tpl-item"), std::move(title)});
    return todoTemplate(std::move(made));
}

TodoTemplate VaultSeeder::todoTemplate(TodoTemplate todoTemplate) {
    change([&](VaultSnapshot& snapshot) { seeds::addTemplate(snapshot, todoTemplate, key()); });
    return todoTemplate;
}

// The start and end are stored as given, with no check of their order. The uid repeats the
// generated id, so it differs between events made here.
CalendarEvent VaultSeeder::event(std::string title, double startAt, double endAt) {
    CalendarEvent made;
    made.id = nextId("event");
    made.accountId = std::string(seeds::calendarAccount);
    made.uid = made.id;
    made.title = std::move(title);
    made.startAt = startAt;
    made.endAt = endAt;
    made.updatedAt = nowMs_ - seedDayMs;
    return event(std::move(made));
}

CalendarEvent VaultSeeder::event(CalendarEvent event) {
    change([&](VaultSnapshot& snapshot) { seeds::addEvent(snapshot, event); });
    return event;
}

}  // namespace vevu::fixtures
