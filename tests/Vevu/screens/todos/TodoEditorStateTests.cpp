// The todo editor's save rules as a state machine, over a vault of plain
// values, timers moved by hand and saves the test answers itself: when each
// save is handed over and with what, what a switch, a refusal or an outside
// change does, and a seeded random run of everything a user and other
// devices do.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "Vevu/screens/todos/editor/TodoEditorState.hpp"
#include "forms/OneShotTimer.hpp"

namespace vevu {
namespace todo_editor_state_tests {

using namespace std::chrono_literals;
using Save = TodoEditorState::Save;
using Saved = TodoEditorState::Saved;
using Stored = TodoEditorState::Stored;

// Timers on a clock that moves only when the test moves it.
class HandClock {
public:
    // Holds no thread or event loop: start only notes an absolute due time and a callback, and
    // nothing runs until HandClock::advance reaches that time.
    class Timer final : public OneShotTimer {
    public:
        explicit Timer(HandClock& clock) : clock_(clock) {}
        void start(std::chrono::milliseconds wait, std::function<void()> fire) override {
            // A restart replaces the earlier due time instead of adding a second one. Started with
            // 1000 ms at time 0 and again at 600 ms, the timer is due once, at 1600 ms.
            due_ = clock_.now_ + wait;
            fire_ = std::move(fire);
        }
        // An empty due_ is what makes advance skip the timer; the old callback stays in fire_ but
        // is not reached until start sets both again.
        void stop() override { due_.reset(); }
        [[nodiscard]] bool isActive() const override { return due_.has_value(); }

    private:
        friend class HandClock;
        HandClock& clock_;
        std::optional<std::chrono::milliseconds> due_;
        std::function<void()> fire_;
    };

    // The state owns the timers it asks for, while the clock keeps raw pointers to them for
    // advance. The pointers are valid only as long as that state lives, and the returned function
    // refers to this clock, so the clock has to outlive it.
    [[nodiscard]] TodoEditorState::Timers timers() {
        return [this] {
            auto timer = std::make_unique<Timer>(*this);
            timers_.push_back(timer.get());
            return timer;
        };
    }
    // Drops the pointers without touching the timers, which belong to the state. It has to run
    // before that state is replaced and the clock advanced again, or advance would read destroyed
    // timers.
    void forget() { timers_.clear(); }

    // Moves on, firing each timer that comes due on the way, in time order.
    void advance(std::chrono::milliseconds by) {
        // Fixed before the loop, so a timer that a callback starts is also fired in this call if
        // it comes due by then.
        const std::chrono::milliseconds end = now_ + by;
        // The search starts over after each firing, because a callback may start, stop or create
        // timers; walking the vector while firing could leave its iterators invalid.
        while (true) {
            Timer* next = nullptr;
            for (Timer* timer : timers_) {
                // The bound is inclusive, so a wait of 1000 ms fires after advances of 999 ms and
                // 1 ms. The strict comparison gives equal due times to the timer created first.
                if (timer->due_ && *timer->due_ <= end && (next == nullptr || *timer->due_ < *next->due_)) next = timer;
            }
            if (next == nullptr) break;
            // The clock stands at the due time while the callback runs, so a wait started there
            // counts from that moment. In an advance of 1500 ms, a timer due at 600 ms that starts
            // a wait of 1000 ms is next due at 1600 ms, past the end.
            now_ = *next->due_;
            // Cleared before the callback: the timer then reads as inactive inside it, and a
            // restart made by the callback is not wiped out afterwards.
            next->due_.reset();
            next->fire_();
        }
        // Reached even when nothing fired, so that waits add up over several calls.
        now_ = end;
    }

private:
    std::chrono::milliseconds now_{0};
    std::vector<Timer*> timers_;
};

// Leaves the due time, the whole-day flag and the external id unset, so items made here can differ
// only in id, title and tick.
TodoItem item(std::string id, std::string title, bool done = false) {
    return TodoItem{.id = std::move(id),
                    .title = std::move(title),
                    .done = done,
                    .dueAt = std::nullopt,
                    .dateOnly = std::nullopt,
                    .externalId = std::nullopt};
}

// Compares texts and their order only; a changed tick or id does not show, so tests that care
// about those look at the items themselves.
std::vector<std::string> titlesOf(const std::vector<TodoItem>& items) {
    std::vector<std::string> titles;
    for (const TodoItem& one : items) titles.push_back(one.title);
    return titles;
}

class TodoEditorStateTest : public ::testing::Test {
protected:
    struct Handed {
        Save save;
        // Tells the state, separately for title and items, whether the save was stored. A false
        // makes the state count that part as unsaved again.
        std::function<void(Saved)> answer;
        // What the state held when it handed the save over.
        std::string stateTodoId;
        std::string stateTitle;
        std::vector<TodoItem> stateSavedItems;
    };

    TodoEditorState& editor(std::string todoId) {
        // Comes before the new state is built: run later, it would also drop timers that the new
        // state had already asked for.
        clock_.forget();
        state_ = std::make_unique<TodoEditorState>(
            std::move(todoId),
            [this](const std::string& id) -> std::optional<Stored> {
                const auto found = vault_.find(id);
                return found == vault_.end() ? std::nullopt : std::optional<Stored>(found->second);
            },
            [this](Save save, std::function<void(Saved)> answer) {
                // Reads through state_, which is set only once the constructor has returned. This
                // is why load is called separately below and not expected from the constructor.
                handed_.push_back(Handed{std::move(save), std::move(answer), state_->todoId(), state_->title(),
                                         state_->savedItems()});
            },
            clock_.timers());
        state_->load();
        return *state_;
    }

    // The model's write: stored as the vault would, then answered.
    void store(const Save& save) {
        auto found = vault_.find(save.todoId);
        if (found == vault_.end()) return;
        // An absent title or list means "leave it as stored", which is different from an empty
        // one.
        if (save.title) found->second.title = *save.title;
        if (save.items) {
            std::vector<TodoItem> kept;
            for (TodoItem one : *save.items) {
                // The stored list can differ from the one sent: "Agenda " is kept as "Agenda" and
                // " \t " is left out. The state then meets this changed version when it follows
                // the model.
                one.title = trimmed(one.title);
                if (!one.title.empty()) kept.push_back(one);
            }
            // The list is replaced whole and not merged by id, so a checklist save also removes
            // items that another device added meanwhile.
            found->second.items = kept;
        }
    }
    // Strips spaces, tabs and newlines at both ends. For "  Notes \n" the first kept index is 2
    // and the last is 6, so 6 - 2 + 1 = 5 characters remain. Blank text returns early, as it has
    // no such indexes.
    static std::string trimmed(const std::string& text) {
        const auto first = text.find_first_not_of(" \t\n");
        if (first == std::string::npos) return {};
        return text.substr(first, text.find_last_not_of(" \t\n") - first + 1);
    }
    void answerAll(bool stored) {
        // Taken out of the member first, because an answer or followModel may lead to a new save,
        // which would grow handed_ during the loop. Such a save waits for the next call.
        std::vector<Handed> handed = std::move(handed_);
        handed_.clear();
        for (Handed& one : handed) {
            // The order is that of a real write: the vault changes, the state hears the result,
            // then it sees the model's change. With several saves, the echo of the first arrives
            // while the next is still unanswered.
            if (stored) this->store(one.save);
            one.answer(Saved{.title = stored, .items = stored});
            state_->followModel();
        }
    }

    HandClock clock_;
    std::map<std::string, Stored> vault_;
    std::vector<Handed> handed_;
    // Declared last and so destroyed first, while the clock, the vault and the list its callbacks
    // refer to still exist.
    std::unique_ptr<TodoEditorState> state_;
};

TEST_F(TodoEditorStateTest, LoadingFillsTheStateAndOnlyAnotherTodoLoadsAgain) {
    vault_["a"] = {"Call Ada", {item("i1", "Agenda")}};
    TodoEditorState& state = editor("a");
    EXPECT_EQ(state.loadedId(), "a");
    EXPECT_EQ(state.title(), "Call Ada");
    EXPECT_EQ(titlesOf(state.items()), std::vector<std::string>{"Agenda"});
    EXPECT_EQ(state.savedItems(), state.items());

    state.editTitle("Call Ada today");
    state.editNewItem("draft");
    // The same id is already loaded, so this must not read the vault again, where the title is
    // still "Call Ada".
    state.load();
    EXPECT_EQ(state.title(), "Call Ada today") << "coming back on screen keeps the edits";
    EXPECT_EQ(state.newItem(), "draft");
}

TEST_F(TodoEditorStateTest, TheTitleIsSavedTrimmedOneSecondAfterTheLastKeystroke) {
    vault_["a"] = {"Call", {}};
    TodoEditorState& state = editor("a");
    state.editTitle("Call Ad");
    clock_.advance(600ms);
    state.editTitle("Call Ada  ");
    // The second keystroke came at 600 ms and moved the save to 1600 ms; the clock now stands at
    // 1599 ms.
    clock_.advance(999ms);
    EXPECT_TRUE(handed_.empty()) << "typing again postpones the save";
    clock_.advance(1ms);
    ASSERT_EQ(handed_.size(), 1U);
    EXPECT_EQ(handed_[0].save.todoId, "a");
    // No store has run yet, so the trimming seen here is the state's own and not the vault's.
    EXPECT_EQ(handed_[0].save.title, "Call Ada");
    EXPECT_EQ(handed_[0].save.items, std::nullopt);
    EXPECT_EQ(state.title(), "Call Ada  ") << "the field keeps what was typed";
}

TEST_F(TodoEditorStateTest, ABlankOrUntouchedTitleIsNeverSaved) {
    vault_["a"] = {"Call", {}};
    TodoEditorState& state = editor("a");
    // Each blank text is tried on the three ways a title is saved: the wait running out, Return
    // and leaving the page.
    for (const std::string typed : {"", "   ", "\t \n"}) {
        state.editTitle(typed);
        clock_.advance(2s);
        state.submitTitle();
        state.flushOnDisappear();
    }
    EXPECT_TRUE(handed_.empty());
    state.editTitle("Call");
    state.submitTitle();
    state.flushOnDisappear();
    EXPECT_TRUE(handed_.empty()) << "typed back to the stored title: nothing changed since load";
}

TEST_F(TodoEditorStateTest, ReturnSavesAtOnceAndTheWaitingSaveThenHasNothingLeft) {
    vault_["a"] = {"Call", {}};
    TodoEditorState& state = editor("a");
    state.editTitle("Call Ada");
    state.submitTitle();
    ASSERT_EQ(handed_.size(), 1U);
    EXPECT_EQ(handed_[0].save.title, "Call Ada");
    // Passes the wait that the keystroke started. The first save is still unanswered, so the title
    // has to count as saved from the moment it is handed over, or it would be sent twice.
    clock_.advance(2s);
    EXPECT_EQ(handed_.size(), 1U);
}

TEST_F(TodoEditorStateTest, TheChecklistIsSavedSixTenthsOfASecondAfterTheLastChangeMarkedSavedBeforehand) {
    vault_["a"] = {"Call", {item("i1", "Agenda")}};
    TodoEditorState& state = editor("a");
    state.renameItem("i1", "Agenda and");
    clock_.advance(500ms);
    // Adding restarts the wait that the rename began: the save moves from 600 ms to 1100 ms, and
    // the next advance stops at 1099 ms.
    ASSERT_TRUE(state.addItem("  Notes \n"));
    clock_.advance(599ms);
    EXPECT_TRUE(handed_.empty());
    clock_.advance(1ms);
    ASSERT_EQ(handed_.size(), 1U);
    const Handed& save = handed_[0];
    EXPECT_EQ(save.save.title, std::nullopt);
    ASSERT_TRUE(save.save.items);
    EXPECT_EQ(titlesOf(*save.save.items), (std::vector<std::string>{"Agenda and", "Notes"}));
    EXPECT_EQ(save.stateSavedItems, *save.save.items) << "savedItems is set before the model is called";
    // With a start position of 0, rfind can match only at the beginning, so this is a test for a
    // prefix.
    EXPECT_EQ(save.save.items->at(1).id.rfind("todo-item-", 0), 0U);
    EXPECT_EQ(save.save.items->at(1).id.size(), std::string("todo-item-").size() + 36);
    EXPECT_TRUE(state.newItem().empty());
}

TEST_F(TodoEditorStateTest, ABlankItemHoldsTheChecklistSaveButNotTheFlush) {
    vault_["a"] = {"Call", {item("i1", "Agenda"), item("i2", "Notes")}};
    TodoEditorState& state = editor("a");
    state.renameItem("i2", " \t");
    clock_.advance(5s);
    EXPECT_TRUE(handed_.empty());
    state.renameItem("i2", "N");
    // Counted from the latest rename; the wait of the blank rename ran out during the five seconds
    // without a save.
    clock_.advance(600ms);
    ASSERT_EQ(handed_.size(), 1U) << "text again ends the hold";
    EXPECT_EQ(titlesOf(*handed_[0].save.items), (std::vector<std::string>{"Agenda", "N"}));
}

TEST_F(TodoEditorStateTest, LeavingTheScreenDropsItemsBlankAfterSpacesAndTabsWhileASwitchSendsThemAsTheyAre) {
    const std::vector<TodoItem> edited{item("i1", "Agenda"), item("i2", " \t "), item("i3", ""), item("i4", " x ")};
    vault_["a"] = {"Call", {}};
    vault_["b"] = {"Mail", {}};

    TodoEditorState& leaving = editor("a");
    // The items are added with text and made blank by a rename, as when a user clears a row. Only
    // the titles of the edited list are used; the ids are those the state made.
    for (std::size_t i = 0; i < edited.size(); ++i) leaving.addItem("placeholder");
    std::vector<std::string> ids;
    // Copied before the renames, which change the list that items() refers to.
    for (const TodoItem& one : leaving.items()) ids.push_back(one.id);
    for (std::size_t i = 0; i < ids.size(); ++i) leaving.renameItem(ids[i], edited[i].title);
    leaving.flushOnDisappear();
    ASSERT_EQ(handed_.size(), 1U);
    // Blankness decides what is dropped, but a kept title is not trimmed here: " x " goes out with
    // its spaces.
    EXPECT_EQ(titlesOf(*handed_[0].save.items), (std::vector<std::string>{"Agenda", " x "}));
    handed_.clear();

    TodoEditorState& switching = editor("a");
    for (std::size_t i = 0; i < edited.size(); ++i) switching.addItem("placeholder");
    ids.clear();
    for (const TodoItem& one : switching.items()) ids.push_back(one.id);
    for (std::size_t i = 0; i < ids.size(); ++i) switching.renameItem(ids[i], edited[i].title);
    switching.switchTo("b");
    ASSERT_EQ(handed_.size(), 1U);
    EXPECT_EQ(titlesOf(*handed_[0].save.items), (std::vector<std::string>{"Agenda", " \t ", "", " x "}));
}

TEST_F(TodoEditorStateTest, ASwitchLoadsTheNewTodoFirstThenHandsTheOldOnesValuesToTheOldTodo) {
    vault_["a"] = {"Call", {item("i1", "Agenda")}};
    vault_["b"] = {"Mail", {item("j1", "Draft")}};
    TodoEditorState& state = editor("a");
    state.editTitle("Call Ada");
    state.toggleItem("i1");
    // Shorter than both waits, 600 ms for the checklist and 1000 ms for the title, so both edits
    // are still unsaved when the switch comes.
    clock_.advance(300ms);
    state.switchTo("b");

    ASSERT_EQ(handed_.size(), 1U);
    const Handed& flush = handed_[0];
    EXPECT_EQ(flush.stateTodoId, "b") << "the new todo is loaded before the flush is handed over";
    EXPECT_EQ(flush.stateTitle, "Mail");
    EXPECT_EQ(flush.save.todoId, "a");
    EXPECT_EQ(flush.save.title, "Call Ada");
    ASSERT_TRUE(flush.save.items);
    EXPECT_TRUE(flush.save.items->at(0).done);
    EXPECT_EQ(state.title(), "Mail");
    EXPECT_EQ(titlesOf(state.items()), std::vector<std::string>{"Draft"});
    clock_.advance(5s);
    EXPECT_EQ(handed_.size(), 1U) << "the waiting saves of the todo left never fire for the new one";
}

TEST_F(TodoEditorStateTest, ASwitchToATodoNotYetHeldKeepsNothingOfThePreviousAndLoadsItWhenItTurnsUp) {
    vault_["a"] = {"Call", {item("i1", "Agenda")}};
    TodoEditorState& state = editor("a");
    state.editTitle("Call Ada");
    state.renameItem("i1", "Agenda!");
    state.switchTo("new");
    EXPECT_EQ(state.loadedId(), "a");
    EXPECT_FALSE(state.holdsTodo());
    EXPECT_TRUE(state.title().empty());
    EXPECT_TRUE(state.items().empty());
    EXPECT_TRUE(state.savedItems().empty());
    ASSERT_EQ(handed_.size(), 1U);
    EXPECT_EQ(handed_[0].save.todoId, "a") << "the previous todo's flush still goes out";
    answerAll(true);

    vault_["new"] = {"Fresh", {item("n1", "One")}};
    state.followModel();
    EXPECT_EQ(state.loadedId(), "new");
    EXPECT_EQ(state.title(), "Fresh");
    // Leaving and switching are both tried, since either would send a title or list wrongly
    // carried over as an edit.
    state.flushOnDisappear();
    state.switchTo("a");
    EXPECT_TRUE(handed_.empty()) << "nothing of the previous todo is ever saved into the one that turned up";
    EXPECT_EQ(vault_["new"].title, "Fresh");
    EXPECT_EQ(titlesOf(vault_["new"].items), std::vector<std::string>{"One"});
}

TEST_F(TodoEditorStateTest, AnOutsideRenameIsAdoptedWhileTheTitleIsUneditedAndLosesToAnEdit) {
    vault_["a"] = {"Call", {}};
    TodoEditorState& state = editor("a");
    vault_["a"].title = "Call Ada";
    // Adopting the name must also move the title that edits are compared with; otherwise the flush
    // below would see a difference and send it.
    state.followModel();
    EXPECT_EQ(state.title(), "Call Ada");
    state.flushOnDisappear();
    EXPECT_TRUE(handed_.empty()) << "the page never writes its title back over another device's rename";

    state.editTitle("Call Bo");
    vault_["a"].title = "Call Cy";
    state.followModel();
    EXPECT_EQ(state.title(), "Call Bo");
    state.flushOnDisappear();
    ASSERT_EQ(handed_.size(), 1U);
    EXPECT_EQ(handed_[0].save.title, "Call Bo");
}

TEST_F(TodoEditorStateTest, TheEchoOfASaveLeavesTheSpacesStillBeingTyped) {
    vault_["a"] = {"Call", {item("i1", "Agenda")}};
    TodoEditorState& state = editor("a");
    state.editTitle("Call Ada ");
    state.renameItem("i1", "Agenda ");
    // Long enough for both waits, which end apart: the checklist goes out at 600 ms and the title
    // at 1000 ms, as two saves.
    clock_.advance(1s);
    ASSERT_EQ(handed_.size(), 2U);
    answerAll(true);
    EXPECT_EQ(vault_["a"].title, "Call Ada");
    // The vault holds the trimmed text. If that difference counted as an outside change, the space
    // typed before the next word would vanish from the field.
    EXPECT_EQ(state.title(), "Call Ada ");
    EXPECT_EQ(titlesOf(state.items()), std::vector<std::string>{"Agenda "});
    EXPECT_FALSE(state.itemsChanged());
}

TEST_F(TodoEditorStateTest, TheStoredChecklistIsAdoptedOnlyWithoutUnsavedEdits) {
    vault_["a"] = {"Call", {item("i1", "Agenda"), item("i2", "Notes")}};
    TodoEditorState& state = editor("a");
    vault_["a"].items = {item("i1", "Agenda"), item("i2", "Notes"), item("r1", "Remote")};
    state.followModel();
    EXPECT_EQ(titlesOf(state.items()), (std::vector<std::string>{"Agenda", "Notes", "Remote"}));
    EXPECT_EQ(state.savedItems(), state.items());

    // Unsaved: only a tick, or only the order, still counts.
    state.toggleItem("i2");
    // The outside list is shorter by two items, yet the pending tick keeps the whole local list in
    // place.
    vault_["a"].items = {item("i1", "Agenda")};
    state.followModel();
    EXPECT_EQ(titlesOf(state.items()), (std::vector<std::string>{"Agenda", "Notes", "Remote"}));
    clock_.advance(600ms);
    ASSERT_EQ(handed_.size(), 1U);
    EXPECT_EQ(titlesOf(*handed_[0].save.items), (std::vector<std::string>{"Agenda", "Notes", "Remote"}))
        << "the local list is written over the outside change";
}

TEST_F(TodoEditorStateTest, ARefusedSaveCountsAsUnsavedSoTheNextFlushTriesAgain) {
    vault_["a"] = {"Call", {item("i1", "Agenda")}};
    TodoEditorState& state = editor("a");
    state.editTitle("Call Ada");
    state.renameItem("i1", "Agenda 2");
    clock_.advance(1s);
    ASSERT_EQ(handed_.size(), 2U);
    // The model is followed after the refusal too, and the vault still says "Call" and "Agenda";
    // neither may replace the edits.
    answerAll(false);
    // The list was marked saved when it was handed over, so the refusal has to take that mark
    // back.
    EXPECT_TRUE(state.itemsChanged());
    EXPECT_TRUE(state.titleEdited());
    EXPECT_EQ(state.title(), "Call Ada");

    state.flushOnDisappear();
    // A flush sends title and checklist together in one save, unlike the two timers above.
    ASSERT_EQ(handed_.size(), 1U);
    EXPECT_EQ(handed_[0].save.title, "Call Ada");
    EXPECT_EQ(titlesOf(*handed_[0].save.items), std::vector<std::string>{"Agenda 2"});
    answerAll(true);
    EXPECT_FALSE(state.itemsChanged());
    EXPECT_FALSE(state.titleEdited());
    EXPECT_EQ(vault_["a"].title, "Call Ada");
}

TEST_F(TodoEditorStateTest, ARefusalAnsweredAfterASwitchLeavesTheNewTodoAlone) {
    vault_["a"] = {"Call", {item("i1", "Agenda")}};
    vault_["b"] = {"Mail", {item("j1", "Draft")}};
    TodoEditorState& state = editor("a");
    state.renameItem("i1", "Agenda 2");
    clock_.advance(600ms);
    state.switchTo("b");
    answerAll(false);
    EXPECT_FALSE(state.itemsChanged());
    state.flushOnDisappear();
    EXPECT_TRUE(handed_.empty());
}

TEST_F(TodoEditorStateTest, ADestroyedStateIgnoresTheAnswersOfItsSaves) {
    vault_["a"] = {"Call", {}};
    TodoEditorState& state = editor("a");
    state.editTitle("Call Ada");
    state.flushOnDisappear();
    // The answer function in handed_ now outlives the state it came from.
    state_.reset();
    ASSERT_EQ(handed_.size(), 1U);
    handed_[0].answer(Saved{.title = false, .items = false});  // under ASan: never touches the state
}

// Everything a user and other devices do, in a seeded random order. Each
// todo's texts carry its own name, so a value written to another todo shows.
// After every step: no save carries another todo's text, and each todo's
// text typed last is either in the editor, on its way or in the vault.
TEST_F(TodoEditorStateTest, ARandomRunNeverWritesOneTodosValuesToAnotherNorLosesTypedText) {
    for (const unsigned seed : {1U, 2U, 3U, 4U, 5U, 6U, 7U, 8U}) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        // Uses the remainder, because the results of the standard distributions may differ between
        // libraries while mt19937 gives the same numbers for a seed everywhere. A failing seed can
        // therefore be run again.
        const auto roll = [&](int below) { return static_cast<int>(random() % static_cast<unsigned>(below)); };
        vault_.clear();
        handed_.clear();
        for (const std::string id : {"a", "b", "c"}) vault_[id] = {id + ":start", {item(id + "-0", id + ":item")}};
        TodoEditorState& state = editor("a");
        int typed = 0;
        const std::vector<std::string> ids{"a", "b", "c", "late"};

        const auto checkSaves = [&] {
            for (const Handed& one : handed_) {
                const std::string own = one.save.todoId + ":";
                if (one.save.title) {
                    EXPECT_EQ(one.save.title->rfind(own, 0), 0U) << *one.save.title;
                }
                if (one.save.items) {
                    for (const TodoItem& sent : *one.save.items) {
                        EXPECT_EQ(sent.id.rfind(one.save.todoId + "-", 0) == 0 || sent.id.rfind("todo-item-", 0) == 0,
                                  true);
                        const std::string title = trimmed(sent.title);
                        if (!title.empty()) {
                            EXPECT_EQ(title.rfind(own, 0), 0U) << title;
                        }
                    }
                }
            }
        };

        for (int step = 0; step < 400; ++step) {
            const std::string current = state.todoId();
            const bool holds = state.holdsTodo();
            switch (roll(12)) {
                case 0:
                case 1:
                    if (holds)
                        state.editTitle(current + ":title" + std::to_string(++typed) + (roll(3) == 0 ? " " : ""));
                    break;
                case 2:
                    if (holds) state.addItem(current + ":new" + std::to_string(++typed));
                    break;
                case 3:
                    if (holds && !state.items().empty()) {
                        const TodoItem& chosen =
                            state.items()[static_cast<std::size_t>(roll(static_cast<int>(state.items().size())))];
                        const int kind = roll(3);
                        if (kind == 0) state.toggleItem(chosen.id);
                        if (kind == 1) state.renameItem(chosen.id, current + ":renamed" + std::to_string(++typed));
                        if (kind == 2) state.removeItem(chosen.id);
                    }
                    break;
                case 4: state.switchTo(ids[static_cast<std::size_t>(roll(4))]); break;
                case 5:
                    if (vault_.count("late") == 0 && roll(4) == 0) vault_["late"] = {"late:start", {}};
                    break;
                case 6: {
                    // Another device renames a todo or rewrites its list.
                    const std::string other = ids[static_cast<std::size_t>(roll(3))];
                    vault_[other].title = other + ":remote" + std::to_string(++typed);
                    if (roll(2) == 0)
                        vault_[other].items.push_back(item(other + "-r" + std::to_string(typed), other + ":r"));
                    break;
                }
                // From 0 to 1499 ms, so a step may end before, between or after the waits of 600
                // ms and 1000 ms.
                case 7: clock_.advance(std::chrono::milliseconds(roll(1500))); break;
                case 8:
                    checkSaves();
                    // Two of three rounds are stored and one is refused, which sends the edits
                    // back to unsaved.
                    answerAll(roll(3) != 0);
                    break;
                case 9: state.submitTitle(); break;
                case 10:
                    if (roll(4) == 0) {
                        state.flushOnDisappear();
                        state.load();
                    }
                    break;
                default: state.followModel(); break;
            }
            checkSaves();
            // With every save answered and the model followed, what the
            // state counts as saved is what the vault holds.
            if (handed_.empty() && state.holdsTodo()) {
                state.followModel();
                const Stored& stored = vault_[state.todoId()];
                if (!state.titleEdited()) {
                    EXPECT_EQ(trimmed(state.title()), stored.title) << "step " << step;
                }
                if (!state.itemsChanged()) {
                    std::vector<std::string> shown;
                    for (const TodoItem& one : state.items()) {
                        // Trims and drops blanks as the fixture's vault does, so that only real
                        // differences fail.
                        if (!trimmed(one.title).empty()) shown.push_back(trimmed(one.title));
                    }
                    EXPECT_EQ(shown, titlesOf(stored.items)) << "step " << step;
                }
            }
            if (state.holdsTodo()) {
                EXPECT_TRUE(state.title().empty() || state.title().rfind(state.todoId() + ":", 0) == 0)
                    << state.title();
                for (const TodoItem& shown : state.items()) {
                    EXPECT_EQ(shown.title.rfind(state.todoId() + ":", 0), 0U) << shown.title;
                }
            }
        }
        // Everything typed for the todo shown ends in the vault once the
        // page leaves and the saves land.
        clock_.advance(2s);
        answerAll(true);
        state.followModel();
        if (state.holdsTodo()) {
            // Title and items are copied before the flush, so the vault is compared with what the
            // page showed and not with what the state holds after the saves.
            const std::string shown = trimmed(state.title());
            const std::vector<TodoItem> items = state.items();
            state.flushOnDisappear();
            answerAll(true);
            const Stored& stored = vault_[state.todoId()];
            // A blank title is not saved, so in that case the vault rightly keeps its earlier one.
            if (!shown.empty()) {
                EXPECT_EQ(stored.title, shown);
            }
            std::vector<std::string> expected;
            for (const TodoItem& one : items) {
                if (!trimmed(one.title).empty()) expected.push_back(trimmed(one.title));
            }
            EXPECT_EQ(titlesOf(stored.items), expected);
        }
    }
}

}  // namespace todo_editor_state_tests
}  // namespace vevu
