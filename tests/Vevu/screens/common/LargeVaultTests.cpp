// The large sample vault that the build makes once: every row opens, and
// the generator makes the same rows from its seed every time.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "crypto/Seal.hpp"
#include "support/LargeVault.hpp"
#include "tests/Vevu/screens/ScreenFixture.hpp"

namespace vevu {
namespace {

class LargeVaultTest : public fixtures::ScreenTest {};

TEST_F(LargeVaultTest, TheBuildsLargeVaultOpensWithEveryRow) {
    openLargeVault();
    const fixtures::LargeVaultSize size;
    EXPECT_EQ(model().notes->size(), size.notes);
    EXPECT_EQ(model().todos->size(), size.todos + size.awaits);
    EXPECT_EQ(std::ranges::count_if(model().todos.get(), [](const Todo& todo) { return todo.isAwait(); }),
              static_cast<std::ptrdiff_t>(size.awaits));
    EXPECT_EQ(model().people->size(), size.people);
    EXPECT_EQ(model().brains->size(), size.brains);
    EXPECT_EQ(model().tags->size(), size.tags);
    // Seeding goes on over it, sealed with its key.
    const Todo added = seedTodo("One more");
    EXPECT_EQ(model().todos->size(), size.todos + size.awaits + 1);
    EXPECT_TRUE(std::ranges::any_of(model().todos.get(), [&](const Todo& todo) { return todo.id == added.id; }));
}

TEST(LargeVaultGeneratorTest, TheSameSeedMakesTheSameRows) {
    const fixtures::LargeVaultSize small{.notes = 40, .todos = 12, .awaits = 6, .people = 9, .brains = 25, .tags = 15};
    // Both calls get the same time and sizes, so a difference between the results can only come
    // from inside the generator.
    const VaultSnapshot first = fixtures::generateLargeVault(1'700'000'000'000, small);
    const VaultSnapshot second = fixtures::generateLargeVault(1'700'000'000'000, small);
    const auto titles = [](const VaultSnapshot& vault) {
        std::vector<std::string> opened;
        for (const StoredNote& row : vault.notes.rows()) {
            const Note note = Seal::openNote(row, fixtures::largeVaultKey()).note;
            opened.push_back(note.id + " " + note.title + " " + note.brainId);
        }
        for (const StoredTodo& row : vault.todos.rows()) {
            const Todo todo = Seal::openTodo(row, fixtures::largeVaultKey());
            opened.push_back(todo.id + " " + todo.title + " " + std::to_string(todo.dueAt.value_or(-1)));
        }
        return opened;
    };
    EXPECT_EQ(titles(first), titles(second));
    EXPECT_EQ(first.notes.size(), 40U);
    EXPECT_EQ(first.brains.size(), 25U);
    EXPECT_EQ(first.people.size(), 9U);
}

}  // namespace
}  // namespace vevu
