// Rows put into a vault the way another device would have written them:
// sealed with the vault's key and added to a snapshot. The screens' tests,
// the gallery's samples and the large sample vault all seed through these.
// No GoogleTest.
//
//     VaultSeeder seed(model, nowMs);        // a model with its vault open
//     const Todo todo = seed.todo("Book the venue");
//     seed.await("Catering quote", {seed.person("Mia Chen").id});
//
// Each seeder call reloads the model's catalog, so the screens see the row
// at once; a large vault is built on a snapshot with the add* functions and
// set once.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "model/Brain.hpp"
#include "model/Note.hpp"
#include "model/Tag.hpp"
#include "model/Todo.hpp"
#include "model/TodoTemplate.hpp"
#include "model/VaultSnapshot.hpp"
#include "people/VaultPerson.hpp"
#include "planning/CalendarEvent.hpp"
#include "platform/crypto/SymmetricKey.hpp"

namespace vevu::fixtures {

namespace seeds {

// The calendar account that seeded events belong to.
inline constexpr std::string_view calendarAccount = "calendar-account-seed";

// Each adds the row, sealed with the key, to the snapshot's list.
void addBrain(VaultSnapshot& snapshot, const Brain& brain);
void addTag(VaultSnapshot& snapshot, const Tag& tag, const crypto::SymmetricKey& key);
void addNote(VaultSnapshot& snapshot, const Note& note, const crypto::SymmetricKey& key);
void addTodo(VaultSnapshot& snapshot, const Todo& todo, const crypto::SymmetricKey& key);
void addPerson(VaultSnapshot& snapshot, const VaultPerson& person, const crypto::SymmetricKey& key);
void addTemplate(VaultSnapshot& snapshot, const TodoTemplate& todoTemplate, const crypto::SymmetricKey& key);
// Adds the seeded calendar account first when the snapshot has none.
void addEvent(VaultSnapshot& snapshot, const CalendarEvent& event);

}  // namespace seeds

class VaultSeeder {
public:
    // The model's vault must be open (its key held); rows are stamped a
    // little before `nowMs`.
    VaultSeeder(AppModel& model, double nowMs);

    // A thought: the first line is its title, the whole text its body.
    Note note(std::string_view text, std::string brainId = "brain-inbox");
    Note note(Note note);
    // An open todo, due at `dueAt` when given.
    Todo todo(std::string title, std::optional<double> dueAt = std::nullopt);
    Todo todo(Todo todo);
    // An active await on these people, waiting since a day before now.
    Todo await(std::string title, std::vector<std::string> personIds = {});
    Todo await(Todo await);
    VaultPerson person(std::string name, std::vector<std::string> emails = {});
    VaultPerson person(VaultPerson person);
    Brain brain(std::string name, std::optional<std::string> parentId = std::nullopt);
    Brain brain(Brain brain);
    Tag tag(std::string name, std::optional<std::string> parentId = std::nullopt);
    Tag tag(Tag tag);
    TodoTemplate todoTemplate(std::string name, std::vector<std::string> itemTitles = {});
    TodoTemplate todoTemplate(TodoTemplate todoTemplate);
    // An event of the seeded calendar account, from `startAt` to `endAt`.
    CalendarEvent event(std::string title, double startAt, double endAt);
    CalendarEvent event(CalendarEvent event);

    [[nodiscard]] double nowMs() const { return nowMs_; }

private:
    [[nodiscard]] std::string nextId(std::string_view prefix);
    [[nodiscard]] const crypto::SymmetricKey& key() const;
    // Applies the change to the model's snapshot and reloads its catalog.
    template <class Change>
    void change(Change&& change);

    AppModel& model_;
    double nowMs_;
    std::uint64_t made_ = 0;
};

}  // namespace vevu::fixtures
