// The todo check through a real button: what it reads, when it animates and
// waits, what it files and when, and that its flag always clears.
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "Vevu/screens/todos/TodoCheck.hpp"
#include "kit/ReduceMotion.hpp"
#include "tests/Vevu/screens/todos/TodoScreenTest.hpp"

namespace vevu {
namespace todo_check_tests {

using fixtures::localMs;
using fixtures::openTodo;
using fixtures::openTodoMadeAt;

using namespace std::chrono_literals;

// Keeps one check at a time and steers it by the fixture's clock: advance() moves the animation's
// time, while waitFor() and settle() let writes and events through.
class TodoCheckTest : public fixtures::TodoScreenTest {
protected:
    // Replaces the check held in check_ and destroys the one before it, even if that one is still
    // waiting to file a completion. It takes its size hint, since no layout does that here.
    TodoCheck& checkFor(const Todo& todo) {
        check_ = std::make_unique<TodoCheck>(model(), todo, screenParts());
        check_->resize(check_->sizeHint());
        check_->show();
        return *check_;
    }
    // Follows the model as a card does on each redraw.
    void followModel() {
        if (const std::optional<Todo> todo = modelTodo(check_->todo().id)) check_->setTodo(*todo);
    }

    std::unique_ptr<TodoCheck> check_;
};

TEST_F(TodoCheckTest, ReadsWhatAClickWouldDo) {
    struct Case {
        TodoStatus status;
        QString label;
    };
    for (const Case& c :
         {Case{TodoStatus::open(), "Mark done, Pay rent"}, Case{TodoStatus::waiting(), "Mark done, Waiting, Pay rent"},
          Case{TodoStatus::proposed(), "Mark done, Pay rent"}, Case{TodoStatus::done(), "Reopen, Pay rent"}}) {
        SCOPED_TRACE(c.status.rawValue());
        TodoCheck& check = checkFor(seedTodoWith("Pay rent", c.status));
        EXPECT_EQ(readingOf(check).name, c.label);
        EXPECT_EQ(readingOf(check).role, QAccessible::Button);
        // A bit test rather than an equality: StrongFocus contains TabFocus, so a check that also
        // takes focus by click passes.
        EXPECT_TRUE(check.focusPolicy() & Qt::TabFocus);
    }
}

TEST_F(TodoCheckTest, AnAnimatedCompletionShowsDoneAtOnceIgnoresClicksAndFilesAfterTheAnimation) {
    const Todo todo = seedTodoWith("Pay rent", TodoStatus::open());
    TodoCheck& check = checkFor(todo);

    click(&check);
    EXPECT_TRUE(check.finishing());
    EXPECT_EQ(check.glyph().look(), DoneCheckGlyph::Look::done);
    // Counts the animated completions: 1 here, and still 1 after the ignored click, whereas
    // completions filed without the animation leave it at 0.
    EXPECT_EQ(check.checkedOff(), 1);
    // The name follows what the check shows, not the stored status, which is still open at this
    // point.
    EXPECT_EQ(readingOf(check).name, QStringLiteral("Reopen, Pay rent"));

    click(&check);  // ignored while the completion runs
    advance(649ms);
    EXPECT_EQ(statusOf(todo.id), "open") << "not before the animation's time";
    EXPECT_EQ(check.checkedOff(), 1);

    advance(1ms);
    ASSERT_TRUE(waitFor([&] { return statusOf(todo.id) == "done"; }));
    // The write and the clearing of the flag are awaited apart, as nothing promises that both
    // happen in the same turn of the event loop.
    EXPECT_TRUE(waitFor([&] { return !check.finishing(); }));
    followModel();
    EXPECT_EQ(check.glyph().look(), DoneCheckGlyph::Look::done);
    advance(5s);
    settle();
    EXPECT_EQ(statusOf(todo.id), "done") << "the ignored click filed nothing";
}

TEST_F(TodoCheckTest, WithoutTheAnimationTheCompletionIsFiledAtOnce) {
    struct Case {
        const char* name;
        TodoStatus status;
        bool animation;
        bool reduceMotion;
        Todo todo{};
    };
    // Each case has one reason of its own to skip the animation: the setting, the system's reduced
    // motion, and a status other than open while the animation is on.
    std::vector<Case> cases{{"animation off", TodoStatus::open(), false, false},
                            {"reduce motion", TodoStatus::open(), true, true},
                            {"proposed todo", TodoStatus::proposed(), true, false}};
    // Seeded before any write: a seed lays its rows over the model's vault
    // as it stands, so it must not race a write still on its way.
    for (Case& c : cases) c.todo = seedTodoWith("Water plants", c.status);
    const Todo dismissed = seedTodoWith("Water plants", TodoStatus::dismissed());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        (void)runtime().run(model().setDoneAnimation(c.animation));
        // This is static state shared by the whole process, so it is set on each pass, also to
        // false, or one case would decide the next.
        ReduceMotion::setOn(c.reduceMotion);
        TodoCheck& check = checkFor(*modelTodo(c.todo.id));

        click(&check);
        EXPECT_FALSE(check.finishing());
        EXPECT_TRUE(waitFor([&] { return statusOf(c.todo.id) == "done"; }))
            << "no clock moved: " << statusOf(c.todo.id) << " " << model().errorMessage.get().value_or("");
        EXPECT_EQ(check.checkedOff(), 0);
    }
    // Puts the process-wide flag back; left on, it would switch the animation off for the tests
    // that follow.
    ReduceMotion::setOn(false);

    SCOPED_TRACE("a dismissed todo's check files at once too, without the animation");
    TodoCheck& check = checkFor(dismissed);
    click(&check);
    EXPECT_FALSE(check.finishing());
    EXPECT_EQ(check.checkedOff(), 0);
    EXPECT_EQ(check.glyph().look(), DoneCheckGlyph::Look::open);
}

TEST_F(TodoCheckTest, ADoneTodosCheckReopensIt) {
    const Todo todo = seedTodoWith("Pay rent", TodoStatus::done());
    TodoCheck& check = checkFor(todo);
    click(&check);
    EXPECT_TRUE(waitFor([&] { return statusOf(todo.id) == "open"; }));
    EXPECT_FALSE(check.finishing());
}

TEST_F(TodoCheckTest, TheFlagClearsWhenTheCompletionFilesNothing) {
    const Todo todo = seedTodoWith("Pay rent", TodoStatus::open());
    TodoCheck& check = checkFor(todo);
    click(&check);
    ASSERT_TRUE(check.finishing());
    // The key goes only after the click, so the completion starts normally and fails when it files
    // at 650 ms. The flag has to clear on that path too, or the check would show done and ignore
    // clicks for good.
    model().dek.set(std::nullopt);  // locked meanwhile: the write is refused
    advance(650ms);
    EXPECT_TRUE(waitFor([&] { return !check.finishing(); }));
    EXPECT_EQ(check.glyph().look(), DoneCheckGlyph::Look::open) << "back to the stored status";
    EXPECT_EQ(statusOf(todo.id), "open");
}

TEST_F(TodoCheckTest, ACheckDestroyedWhileWaitingStillFilesTheCompletion) {
    const Todo todo = seedTodoWith("Pay rent", TodoStatus::open());
    click(&checkFor(todo));
    // Destroys the check before its 650 ms are over. The clock is not advanced afterwards, so the
    // completion has to be filed because of the destruction and not by the timer.
    check_.reset();
    EXPECT_TRUE(waitFor([&] { return statusOf(todo.id) == "done"; }));
}

TEST_F(TodoCheckTest, ASharedTodoThisAccountMayNotCheckOffHasADisabledCheck) {
    Todo todo = openTodoMadeAt(now() - 60'000, "todo-shared-1", "Buy paint");
    model().sharedBrains.set({sharedBrainWith({todo})});
    struct Case {
        const char* name;
        bool scoped;  // the brain's stored rows are here, without a row for the todo
        bool enabled;
    };
    for (const Case& c : {Case{"the brain is not read here", false, true}, Case{"no row of the todo", true, false}}) {
        SCOPED_TRACE(c.name);
        SharedBrainScope scope;
        scope.id = "brain-shared";
        scope.paged = true;
        model().sharedScopes.set(c.scoped ? std::vector<SharedBrainScope>{scope} : std::vector<SharedBrainScope>{});
        TodoCheck& check = checkFor(todo);
        EXPECT_EQ(check.isEnabled(), c.enabled);
        // The enabled case ends here: it has no scope, and front() below needs a list that is not
        // empty.
        if (c.enabled) continue;
        click(&check);
        // The animation's full time, after which a completion started by mistake would have been
        // filed.
        advance(650ms);
        settle();
        EXPECT_FALSE(check.finishing()) << "a disabled check takes no click";
        EXPECT_EQ(check.glyph().look(), DoneCheckGlyph::Look::open);
        EXPECT_TRUE(model().sharedScopes->front().pendingTodos.empty()) << "nothing queued";
    }
}

TEST_F(TodoCheckTest, TheGlyphHasRoomForItsRing) {
    TodoCheck& check = checkFor(seedTodoWith("Pay rent", TodoStatus::open()));
    const QMargins margins = check.glyph().contentsMargins();
    // Takes the margins off the hinted width to get the ring's own side, then asks for the halo
    // that side needs. For example, a hint of 30 with margins of 4 leaves 22, and the halo for 22
    // must again be 4, on all four sides.
    const int side = check.glyph().sizeHint().width() - margins.left() - margins.right();
    const int halo = DoneCheckGlyph::haloMargin(side);
    EXPECT_GT(halo, 0);
    EXPECT_EQ(margins, QMargins(halo, halo, halo, halo));
    // The glyph fills the check exactly. Were it placed outside or larger, the parent would clip
    // the halo that the margins make room for.
    EXPECT_EQ(check.glyph().geometry(), check.rect());
}

}  // namespace todo_check_tests
}  // namespace vevu
