// Todos from templates, the template sheets' writes and the checklist
// through the write pipeline against the fake identity service over
// loopback.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "tests/Vevu/model/SyncedModelFixture.hpp"
#include "writes/WritePrimitives.hpp"

namespace vevu {
namespace {

// Adds nothing to its base and only gives these tests a suite name of their own.
class TodoTemplateActionsTest : public fixtures::SyncedModelTest {};

TEST_F(TodoTemplateActionsTest, TemplatesAnswerTheirRefusalsAndTodosFromThemKeepTheChosenBrain) {
    seedVault();
    fixtures::SyncedDevice device = startDevice();
    AppModel& model = *device.model;
    auto& rt = device.parts->rt;

    // Three spaces count as no name. The refusal comes back in the result and errorMessage stays
    // empty, so the caller has to show the sentence itself.
    const AppModel::MadeTemplate blank = rt.run(model.createTodoTemplate("   "));
    EXPECT_EQ(blank.id, std::nullopt);
    EXPECT_EQ(blank.refusal, std::optional<std::string>("Name the template."));
    EXPECT_EQ(model.errorMessage.get(), std::nullopt);

    const AppModel::MadeTemplate made = rt.run(model.createTodoTemplate(" Packing "));
    ASSERT_TRUE(made.id);
    EXPECT_EQ(made.refusal, std::nullopt);
    ASSERT_EQ(model.todoTemplates->size(), 1U);
    // An edit works on a copy of the whole template, which is then handed back. Changing the copy
    // alone leaves the model's list as it was.
    TodoTemplate changed = model.todoTemplates->front();
    changed.items = {TodoTemplateItem{.id = "item-1", .title = "Passport"}};
    // An empty answer is the success here: the optional carries a refusal sentence, not a result.
    EXPECT_EQ(rt.run(model.updateTodoTemplate(changed)), std::nullopt);
    EXPECT_EQ(model.todoTemplates->front().items.size(), 1U);

    // An unknown template writes nothing.
    const std::size_t saves = device.local().saved.size();
    EXPECT_EQ(rt.run(model.createTodo("template-unknown")), std::nullopt);
    EXPECT_EQ(device.local().saved.size(), saves);

    // A chosen brain that no longer exists is kept on the todo.
    model.setCaptureBrainId("brain-deleted");
    const std::optional<std::string> todoId = rt.run(model.createTodo(*made.id));
    ASSERT_TRUE(todoId);
    const Todo todo = VaultWrites::findTodo(*todoId, model.remoteSnapshot.get(), *model.dek.get());
    EXPECT_EQ(todo.brainId, "brain-deleted");
    EXPECT_EQ(todo.title, "Packing");
    EXPECT_EQ(serviceIds("todos"), *todoId);

    // Easy to read the wrong way round: a value means the delete was refused, and the empty answer
    // on the next line means it went through.
    EXPECT_TRUE(rt.run(model.deleteTodoTemplate("template-unknown")));
    EXPECT_EQ(rt.run(model.deleteTodoTemplate(*made.id)), std::nullopt);
    EXPECT_TRUE(model.todoTemplates->empty());

    // Taking the key away puts the model in the locked state. The refusal again travels in the
    // result and not in errorMessage.
    model.dek.set(std::nullopt);
    EXPECT_EQ(rt.run(model.createTodoTemplate("Travel")).refusal,
              std::optional<std::string>(AppModel::unlockFirstText));
    EXPECT_EQ(model.errorMessage.get(), std::nullopt);
}

TEST_F(TodoTemplateActionsTest, EditTodoAnswersWhetherTheChecklistIsStored) {
    seedVault();
    fixtures::SyncedDevice device = startDevice();
    AppModel& model = *device.model;
    auto& rt = device.parts->rt;
    const AppModel::MadeTemplate made = rt.run(model.createTodoTemplate("Packing"));
    ASSERT_TRUE(made.id);
    const std::optional<std::string> todoId = rt.run(model.createTodo(*made.id));
    ASSERT_TRUE(todoId);
    const std::vector<TodoItem> items = {TodoItem{.id = "item-1",
                                                  .title = "Passport",
                                                  .done = false,
                                                  .dueAt = std::nullopt,
                                                  .dateOnly = std::nullopt,
                                                  .externalId = std::nullopt}};

    EXPECT_TRUE(rt.run(model.editTodo(*todoId, items)));
    ASSERT_EQ(model.todoItems->at(*todoId).size(), 1U);

    // Counted after the first store, so the repeat must add no save and still answer true.
    const std::size_t saves = device.local().saved.size();
    EXPECT_TRUE(rt.run(model.editTodo(*todoId, items)));  // the same list: stored already
    EXPECT_EQ(device.local().saved.size(), saves);

    EXPECT_FALSE(rt.run(model.editTodo("todo-gone", items)));
    EXPECT_EQ(model.errorMessage.get(),
              std::optional<std::string>("That is gone. It may have been deleted on another device."));
    model.dek.set(std::nullopt);
    // The stored checklist has one item, so the empty list would be a real change. The false comes
    // from the missing key.
    EXPECT_FALSE(rt.run(model.editTodo(*todoId, {})));
}

TEST_F(TodoTemplateActionsTest, ATemplateEditStampsTheTimeOfItsTurnInTheWriteQueue) {
    seedVault();
    fixtures::SyncedDevice device = startDevice();
    AppModel& model = *device.model;
    auto& rt = device.parts->rt;
    const AppModel::MadeTemplate made = rt.run(model.createTodoTemplate("Packing"));
    ASSERT_TRUE(made.id);
    // The copy is taken before the slow write is queued. Its own updatedAt is older than the turn
    // of the edit, so the stamp checked at the end has to be set anew.
    TodoTemplate changed = model.todoTemplates->front();
    changed.name = "Travel";

    // A write ahead of it holds the queue for a minute of the clock.
    AppModel::SnapshotEdit<bool> slow = [&rt](VaultSnapshot snapshot, const crypto::SymmetricKey&) {
        // The clock moves while this write has its turn, so time passes between asking for the
        // edit and running it. The 60 seconds are the 60'000 ms expected at the end.
        rt.clock.advance(60);
        // The snapshot goes back unchanged, so this write only takes up time and adds no change of
        // its own.
        return std::pair{std::move(snapshot), true};
    };
    const double asked = rt.clock.nowMillis();
    // The order of the two spawns matters: the slow write must enter the queue first, or the edit
    // would run before the clock has moved.
    const auto ahead = async::spawn(rt.runtime, device.queueWrite(std::move(slow)));
    const auto edit = async::spawn(rt.runtime, model.updateTodoTemplate(changed));
    ASSERT_TRUE(rt.runUntilDone(edit));
    ASSERT_TRUE(ahead.done());
    EXPECT_EQ(edit.get(), std::nullopt);
    EXPECT_EQ(model.todoTemplates->front().name, "Travel");
    // A stamp taken when the edit was asked for would equal `asked`. The extra minute shows that
    // it is taken at the edit's own turn.
    EXPECT_EQ(model.todoTemplates->front().updatedAt, asked + 60'000);
}

}  // namespace
}  // namespace vevu
