#include <gtest/gtest.h>

#include "EngineTestSupport.hpp"
#include "engine/CaptureEngine.hpp"

namespace vevu {
namespace {

using namespace fixtures::engine;

// Varies just the request and the known tags. An empty result means that the capture is left to
// the full build.
std::optional<CapturedTodos> buildTodos(const CaptureRequest& r, const std::vector<Tag>& tags = {}) {
    return CaptureEngine::buildTodos(r, brains(), tags, dek(), kNow, newYork());
}

// The expected JSON of a repeat rule; anchorAt is the instant in milliseconds from which the
// repeat counts.
JSONValue rule(const char* kind, double anchorAt) {
    return JSONValue(JSONObject{{"kind", JSONValue(kind)}, {"anchorAt", JSONValue(anchorAt)}});
}

TEST(TodoOnlyBuild, OneTodoWithItsDateAndReminder) {
    const std::optional<CapturedTodos> c = buildTodos(request("buy milk tomorrow"));
    ASSERT_TRUE(c);
    ASSERT_EQ(c->todos.size(), 1u);
    const Todo& t = c->todos[0];
    EXPECT_TRUE(isNewId(t.id, "todo"));
    EXPECT_EQ(t.title, "buy milk");
    EXPECT_FALSE(t.noteId);
    EXPECT_EQ(t.brainId, "brain-inbox");
    EXPECT_EQ(t.tagIds, std::vector<std::string>{});
    EXPECT_EQ(t.status, TodoStatus::open());
    EXPECT_EQ(t.dueAt, kTomorrow8);
    EXPECT_EQ(t.dateOnly, true);
    EXPECT_EQ(t.recurrence, TodoRecurrence::none);
    EXPECT_FALSE(t.repeatRule);
    // The reminder is worded from the cleaned title, so "tomorrow" does not appear in it.
    EXPECT_EQ(t.nudgeText, "Don't forget to buy milk");
    EXPECT_EQ(t.nudgeAt, kTomorrow8);
    // The request names no channel and comes from mobile, which gives "push"; the sms source in
    // the next test gives "sms".
    EXPECT_EQ(t.nudgeChannel, "push");
    EXPECT_EQ(t.nudgeStatus, "pending");
    EXPECT_FALSE(t.personIds);
    EXPECT_FALSE(t.kind);
    EXPECT_EQ(t.createdAt, kNow);
    EXPECT_EQ(t.updatedAt, kNow);
    EXPECT_TRUE(c->tags.empty());
    EXPECT_TRUE(c->storedTags.empty());
    expectSealedTodos(c->todos, c->storedTodos);
}

TEST(TodoOnlyBuild, TimedPhraseChannelAndHour) {
    CaptureRequest r = request("call the bank friday 2pm", NoteSource::sms);
    std::optional<CapturedTodos> c = buildTodos(r);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->todos[0].dueAt, localMs(2025, 6, 13, 14, 0, -4));
    EXPECT_EQ(c->todos[0].dateOnly, false);
    EXPECT_EQ(c->todos[0].nudgeChannel, "sms");

    // The request is reused, so its source is still sms. The new hour moves the marked day to
    // 10:00.
    r.raw = "call the bank !2025-07-02";
    r.defaultReminderHour = 10;
    r.reminderChannel = "email";
    c = buildTodos(r);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->todos[0].dueAt, localMs(2025, 7, 2, 10, 0, -4));
    EXPECT_EQ(c->todos[0].dateOnly, true);
    // A day marker is no phrase: no reminder.
    EXPECT_FALSE(c->todos[0].nudgeText);
    // Even the explicit "email" channel above is not recorded when there is no reminder to send.
    EXPECT_FALSE(c->todos[0].nudgeChannel);
}

TEST(TodoOnlyBuild, TagsStayInTheTitleAndAreEnsured) {
    const std::vector<Tag> given = {tag("tag-home", "home")};
    std::optional<CapturedTodos> c = buildTodos(request("pay rent #home"), given);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->todos[0].title, "pay rent #home");
    EXPECT_EQ(c->todos[0].tagIds, std::vector<std::string>{"tag-home"});
    EXPECT_EQ(c->tags, given);
    EXPECT_TRUE(c->storedTags.empty());

    c = buildTodos(request("pay rent #home"));
    ASSERT_TRUE(c);
    ASSERT_EQ(c->tags.size(), 1u);
    EXPECT_EQ(c->tags[0].name, "home");
    EXPECT_TRUE(isNewId(c->tags[0].id, "tag"));
    EXPECT_EQ(c->todos[0].tagIds, std::vector<std::string>{c->tags[0].id});
    ASSERT_EQ(c->storedTags.size(), 1u);
    EXPECT_EQ(Seal::openTag(c->storedTags[0], dek()), c->tags[0]);
}

// Without a date the rule is anchored at the capture time; with "tomorrow" it is anchored at the
// due date, 12 June 08:00.
TEST(TodoOnlyBuild, RepeatRulesAnchorAtTheDueDateOrNow) {
    std::optional<CapturedTodos> c = buildTodos(request("todo: pay rent ~monthly"));
    ASSERT_TRUE(c);
    EXPECT_EQ(c->todos[0].title, "pay rent");
    EXPECT_EQ(c->todos[0].recurrence, TodoRecurrence::monthly);
    EXPECT_EQ(c->todos[0].repeatRule, rule("monthly", kNow));
    expectSealedTodos(c->todos, c->storedTodos);

    c = buildTodos(request("water plants tomorrow ~daily"));
    ASSERT_TRUE(c);
    EXPECT_EQ(c->todos[0].repeatRule, rule("daily", kTomorrow8));
}

TEST(TodoOnlyBuild, BrainFromPathAndSharedBrainsAreLeftToTheFullBuild) {
    CaptureRequest r = request("send invoice /work/clients");
    std::optional<CapturedTodos> c = buildTodos(r);
    ASSERT_TRUE(c);
    // The path is walked from parent to child and then cut out of the title.
    EXPECT_EQ(c->todos[0].brainId, "brain-clients");
    EXPECT_EQ(c->todos[0].title, "send invoice");

    // The Team brain carries a sharedId. It is turned down both when named by a path and when it
    // is the request's default.
    EXPECT_FALSE(buildTodos(request("send invoice /team")));
    r.raw = "send invoice";
    r.defaultBrainId = "brain-team";
    EXPECT_FALSE(buildTodos(r));
    // An unknown default brain is taken as it is.
    r.defaultBrainId = "brain-gone";
    EXPECT_EQ(buildTodos(r)->todos[0].brainId, "brain-gone");
}

TEST(TodoOnlyBuild, NotForSeveralLinesOrFiles) {
    EXPECT_FALSE(buildTodos(request("call Anna\nemail Bob")));
    CaptureRequest r = request("call Anna");
    // The text by itself would build; the file is what makes the difference.
    r.attachments = {file("a.txt", "text/plain", 3)};
    EXPECT_FALSE(buildTodos(r));
    // Even a file alone, with no text, is the full build's.
    r.raw = "";
    EXPECT_FALSE(buildTodos(r));
}

TEST(TodoOnlyBuild, AwaitLinesBelowTheFirstAreLeftToTheFullBuild) {
    EXPECT_FALSE(buildTodos(request("todo: send deck\nawait: reply from Bob")));
    EXPECT_FALSE(buildTodos(request("todo: send deck\n- [ ] book room\npark: budget")));
    // An await trigger on the only line is simply dropped.
    const std::optional<CapturedTodos> c = buildTodos(request("await: call Bob"));
    ASSERT_TRUE(c);
    ASSERT_EQ(c->todos.size(), 1u);
    EXPECT_EQ(c->todos[0].title, "call Bob");
    EXPECT_EQ(c->todos[0].status, TodoStatus::open());
    EXPECT_FALSE(c->todos[0].kind);
}

TEST(TodoOnlyBuild, NothingToTrack) {
    for (const char* raw : {"", "todo:", "to-do:", "todo: ", "  ", "todo: to-do:", "/work"}) {
        try {
            buildTodos(request(raw));
            // Reached whenever the call returns, so an empty optional counts as a failure too.
            ADD_FAILURE() << "no error for \"" << raw << "\"";
        } catch (const CaptureError& error) {
            EXPECT_EQ(error, CaptureError::empty("Nothing to track")) << raw;
        }
    }
}

// Further lines are stamped one millisecond apart, which keeps their order when sorted by creation
// time. Titles are compared without regard to case, and a dropped duplicate uses up no step: "c"
// is the fourth line but gets kNow + 2.
TEST(TodoOnlyBuild, FurtherTodoLines) {
    const std::vector<Tag> given = {tag("tag-x", "x")};
    const std::optional<CapturedTodos> c =
        buildTodos(request("todo: a\n- [ ] b !2025-07-02 ~daily #x\n- [ ] A\n- [ ] c"), given);
    ASSERT_TRUE(c);
    ASSERT_EQ(c->todos.size(), 3u);
    EXPECT_EQ(c->todos[0].title, "a");
    EXPECT_EQ(c->todos[0].createdAt, kNow);

    const Todo& b = c->todos[1];
    EXPECT_EQ(b.title, "b #x");
    EXPECT_EQ(b.createdAt, kNow + 1);
    EXPECT_EQ(b.updatedAt, kNow + 1);
    EXPECT_EQ(b.dueAt, localMs(2025, 7, 2, 8, 0, -4));
    EXPECT_EQ(b.dateOnly, true);
    EXPECT_EQ(b.recurrence, TodoRecurrence::daily);
    // The line's own day marker anchors its rule, at the default hour of 8.
    EXPECT_EQ(b.repeatRule, rule("daily", localMs(2025, 7, 2, 8, 0, -4)));
    EXPECT_EQ(b.tagIds, std::vector<std::string>{"tag-x"});
    EXPECT_FALSE(b.noteId);
    // Its date comes from a marker, not a phrase, so it carries no reminder.
    EXPECT_FALSE(b.nudgeText);

    // "A" repeats "a"; "c" is the third todo in the list.
    const Todo& cTodo = c->todos[2];
    EXPECT_EQ(cTodo.title, "c");
    EXPECT_EQ(cTodo.createdAt, kNow + 2);
    EXPECT_EQ(cTodo.tagIds, std::vector<std::string>{});
    EXPECT_FALSE(cTodo.repeatRule);
    expectSealedTodos(c->todos, c->storedTodos);
}

// A repeat makes the capture's own line a todo line too; read there with its
// date phrase, it is still the first todo and makes no undated copy.
TEST(TodoOnlyBuild, TheCapturesOwnLineIsNoFurtherTodo) {
    for (const char* raw :
         {"buy milk tomorrow ~weekly", "~daily stretch friday 7am", "todo: pay rent tomorrow ~monthly"}) {
        const std::optional<CapturedTodos> c = buildTodos(request(raw));
        ASSERT_TRUE(c) << raw;
        ASSERT_EQ(c->todos.size(), 1u) << raw << ": " << c->todos.back().title;
        EXPECT_TRUE(c->todos[0].dueAt) << raw;
        EXPECT_EQ(c->storedTodos.size(), 1u) << raw;
    }
}

TEST(TodoOnlyBuild, WithoutATriggerTheFirstTodoLineIsKept) {
    const std::optional<CapturedTodos> c = buildTodos(request("buy milk\n- [ ] bread ~weekly"));
    ASSERT_TRUE(c);
    ASSERT_EQ(c->todos.size(), 2u);
    // The repeat on the line counts for the capture too.
    EXPECT_EQ(c->todos[0].title, "buy milk");
    EXPECT_EQ(c->todos[0].recurrence, TodoRecurrence::weekly);
    EXPECT_EQ(c->todos[1].title, "bread");
    EXPECT_EQ(c->todos[1].repeatRule, rule("weekly", kNow + 1));
}

}  // namespace
}  // namespace vevu
