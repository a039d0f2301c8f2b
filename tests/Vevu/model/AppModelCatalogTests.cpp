/*
 * Checks the catalog operations of AppModel that need no sealed vault: clearing, choosing the
 * capture brain, selecting a note, the recent limit and the last sync time. Tests write the
 * observable fields directly, call one method and read the fields back, so no key or load is
 * involved. Where a choice depends on several inputs, a table of cases sets them afresh on each
 * pass. The recent limit is followed both ways, from a call into the settings and from stored
 * settings into a new model.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/model/ports/AppSettingsKeys.hpp"
#include "support/AppModelFixture.hpp"
#include "support/BrainFixtures.hpp"
#include "support/NoteFixtures.hpp"
#include "support/TodoFixtures.hpp"

namespace vevu {
namespace model_catalog_tests {

using fixtures::AppModelParts;

class AppModelCatalog : public ::testing::Test {
protected:
    AppModelParts parts;
    std::unique_ptr<AppModel> model = parts.makeModel();
};

// Fills the fields first, so that an empty one afterwards is the work of clearCatalog and not just
// its initial state.
TEST_F(AppModelCatalog, ClearingTheCatalogKeepsTheBrainsAndForgetsTheSelectionAndAWaitingLink) {
    AppModel& m = *model;
    m.brains.set({fixtures::brainNamed("brain-a", "A")});
    m.notes.set({fixtures::blankNote("note-1")});
    m.todos.set({fixtures::openTodo("todo-1")});
    m.mentionPeople.set({MentionPerson{"person-1", "Ada"}});
    m.todoItems.set({{"todo-1", {}}});
    m.calendarColors.set({{"work", "#FF0000"}});
    m.selectedNoteId.set("note-1");
    m.pendingNoteLink.set("note-9");
    m.searchQuery.set("milk");
    m.captureDraft.set("draft");
    m.sharedBrainNotes.set({{"shared-1", "note"}});

    m.clearCatalog();

    EXPECT_TRUE(m.notes->empty() && m.todos->empty() && m.mentionPeople->empty() && m.todoItems->empty() &&
                m.calendarColors->empty() && m.tags->empty() && m.people->empty() && m.searchFiles->empty());
    EXPECT_EQ(m.selectedNoteId.get(), std::nullopt);
    EXPECT_EQ(m.pendingNoteLink.get(), std::nullopt);
    EXPECT_EQ(m.searchQuery.get(), "");
    EXPECT_EQ(m.brains->size(), 1u);
    // The draft and the notes of shared brains are not part of the catalog, so clearing must leave
    // them alone; otherwise unsaved text would be lost.
    EXPECT_EQ(m.captureDraft.get(), "draft");
    EXPECT_EQ(m.sharedBrainNotes->size(), 1u);
}

TEST_F(AppModelCatalog, TheCaptureBrainFollowsTheChoiceThenTheSettingsThenTheInbox) {
    struct Case {
        const char* name;
        std::vector<std::string> brains;
        // In order of precedence. A chosen id that matches no brain does not fall through to the
        // settings: with "brain-x" chosen and "brain-b" as default, the result is the first brain,
        // "brain-a".
        std::optional<std::string> chosen, defaultBrain, inboxBrain;
        std::optional<std::string> expected;
    };
    using std::nullopt;
    const std::vector<Case> cases = {
        {"no brains", {}, "brain-a", nullopt, nullopt, nullopt},
        {"the chosen brain", {"brain-a", "brain-b"}, "brain-b", "brain-a", nullopt, "brain-b"},
        {"a chosen brain that is gone gives the first",
         {"brain-a", "brain-b"},
         "brain-x",
         "brain-b",
         nullopt,
         "brain-a"},
        {"the default brain", {"brain-a", "brain-b"}, nullopt, "brain-b", "brain-a", "brain-b"},
        {"the inbox brain of the settings", {"brain-a", "brain-b"}, nullopt, nullopt, "brain-b", "brain-b"},
        {"the standard inbox", {"brain-a", "brain-inbox"}, nullopt, nullopt, nullopt, "brain-inbox"},
        {"nothing matches", {"brain-a", "brain-b"}, nullopt, nullopt, nullopt, "brain-a"},
    };
    for (const Case& c : cases) {
        std::vector<Brain> brains;
        // The id serves as the name too, since only the id is compared.
        for (const auto& id : c.brains) brains.push_back(fixtures::brainNamed(id, id));
        model->brains.set(brains);
        model->captureBrainId.set(c.chosen);
        // Both settings are written on each pass, absent ones included, so nothing is left over
        // from the case before.
        model->remoteSnapshot.modify([&](VaultSnapshot& snapshot) {
            snapshot.settings.defaultBrainId = c.defaultBrain;
            snapshot.settings.inboxBrainId = c.inboxBrain;
        });
        const auto brain = model->captureBrain();
        // Turns the brain into its id, so that having no brain compares equal to an expected
        // nullopt.
        EXPECT_EQ(brain ? std::optional<std::string>(brain->id) : std::nullopt, c.expected) << c.name;
    }
}

TEST_F(AppModelCatalog, SelectingANoteTheCatalogDoesNotHoldKeepsTheEarlierSelection) {
    model->notes.set({fixtures::blankNote("note-1"), fixtures::blankNote("note-2")});
    model->selectNote("note-2");
    // The catalog has no "note-9", so the call changes nothing and does not clear the selection
    // either.
    model->selectNote("note-9");
    EXPECT_EQ(model->selectedNoteId.get(), "note-2");
    ASSERT_TRUE(model->selectedNote());
    EXPECT_EQ(model->selectedNote()->id, "note-2");

    model->notes.set({fixtures::blankNote("note-1")});  // the selected note went away
    // Replacing the notes does not touch the selected id. It can therefore name a note that is no
    // longer there, and callers have to check what selectedNote returns.
    EXPECT_EQ(model->selectedNoteId.get(), "note-2");
    EXPECT_EQ(model->selectedNote(), std::nullopt);
    model->selectedNoteId.set(std::nullopt);
    EXPECT_EQ(model->selectedNote(), std::nullopt);
}

TEST_F(AppModelCatalog, TheRecentListIsFiveOrTenInTheFieldAndTheSettings) {
    struct Case {
        std::int64_t requested;
        int stored;
    };
    // Five is the one value kept as it is; 7, 0, -5 and 10 all become 10, so a meaningless number
    // cannot reach the list.
    for (const Case c : std::vector<Case>{{7, 10}, {5, 5}, {0, 10}, {-5, 10}, {10, 10}}) {
        model->saveRecentLimit(c.requested);
        EXPECT_EQ(model->recentLimit.get(), c.stored) << c.requested;
        // The corrected value is stored, not the requested one, so field and settings agree.
        EXPECT_EQ(parts.settings.get<std::int64_t>(recentLimitSettingsKey), c.stored) << c.requested;
    }
}

TEST(AppModelRecentLimit, TheStoredSettingGivesFiveOnlyForTheIntegerFive) {
    struct Case {
        const char* name;
        std::optional<JSONValue> stored;
        int expected;
    };
    // The type counts as well as the value: the number 5.0 gives five, but the text "5" and true
    // fall back to ten.
    const std::vector<Case> cases = {
        {"absent", std::nullopt, 10},
        {"5", JSONValue(5.0), 5},
        {"7", JSONValue(7.0), 10},
        {"0", JSONValue(0.0), 10},
        {"the text 5", JSONValue(std::string("5")), 10},
        {"true", JSONValue(true), 10},
    };
    for (const Case& c : cases) {
        // A new store for each case, so that the absent one really has no value.
        MemorySettingsStore settings;
        if (c.stored) settings.setValue(recentLimitSettingsKey, *c.stored);
        EXPECT_EQ(AppModel::initialRecentLimit(settings), c.expected) << c.name;
    }
    fixtures::AppModelParts parts;
    // Has to be stored before makeModel, because the model takes its limit from the settings when
    // it is built.
    parts.settings.set(recentLimitSettingsKey, std::int64_t{5});
    EXPECT_EQ(parts.makeModel()->recentLimit.get(), 5);
}

TEST_F(AppModelCatalog, TheLastSyncTimeNotifiesOnlyWhenItChanges) {
    int told = 0;
    const auto token = model->lastSyncedAt.observe([&](const auto&) { ++told; });
    // A new model has no sync time, so this call changes nothing and is not counted. The two that
    // count are setting 1000 and going back to none; the repeated 1000 is silent.
    model->setLastSyncedAt(std::nullopt);
    model->setLastSyncedAt(1000.0);
    model->setLastSyncedAt(1000.0);
    model->setLastSyncedAt(std::nullopt);
    // The observer refers to a local counter, while the model belongs to the fixture and outlives
    // it, so the observer is removed before the counter goes.
    model->lastSyncedAt.unobserve(token);
    EXPECT_EQ(told, 2);
}

}  // namespace model_catalog_tests
}  // namespace vevu
