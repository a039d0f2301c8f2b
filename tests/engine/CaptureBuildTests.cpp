#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "EngineTestSupport.hpp"
#include "engine/CaptureEngine.hpp"
#include "model/JSONErrors.hpp"
#include "model/RichText.hpp"
#include "people/VaultPeople.hpp"
#include "platform/crypto/CryptoError.hpp"
#include "support/ErrorFixtures.hpp"

namespace vevu {
namespace {

using namespace fixtures::engine;
using fixtures::errorOf;

// Fixes the brains, key, clock and zone so that a test varies only the request, tags, people and
// settings. Nothing carries over between calls: building the same request twice makes two
// captures, so tests comparing ids must keep one result and read everything from it.
CapturedVevu build(const CaptureRequest& r, const std::vector<Tag>& tags = {},
                   const std::vector<JSONValue>& people = {},
                   const std::optional<SnapshotSettings>& settings = std::nullopt) {
    return CaptureEngine::build(r, brains(), tags, dek(), people, settings, kNow, newYork());
}

// Shares its name with the fixture template brought in above. A plain call with a request lands
// here, while a call with an explicit error type, as in the failure tests, takes the template.
// Only CaptureError is caught, so another exception still fails the test instead of passing as no
// error.
std::optional<CaptureError> errorOf(const CaptureRequest& r) {
    try {
        build(r);
    } catch (const CaptureError& error) {
        return error;
    }
    return std::nullopt;
}

// The names of the people rows, in order.
std::vector<std::string> personNames(const std::vector<JSONValue>& rows) {
    std::vector<std::string> names;
    // The rows are sealed JSON, so names can be compared only after reading them with the same key
    // that built them.
    for (const VaultPerson& person : VaultPeople::read(JSONArray(rows), {}, dek())) names.push_back(person.name);
    return names;
}

// --- Empty captures and files ------------------------------------------------

TEST(CaptureBuildEmpty, NothingToFile) {
    // Each input leaves no text once it is read: blank, only whitespace, only a brain path, only a
    // day marker. A path or marker says where or when to file something, but is not itself
    // something to file.
    for (const char* raw : {"", "   \n\t", "/work", "!2025-03-04"}) {
        const std::optional<CaptureError> error = errorOf(request(raw));
        ASSERT_TRUE(error) << raw;
        EXPECT_EQ(*error, CaptureError::empty("Nothing to vevu")) << raw;
        EXPECT_EQ(error->errorDescription(), "Nothing to vevu");
    }
}

// With no text and its one file refused for having zero bytes, the capture is still the empty
// case, but the message names the file so that the user learns why nothing was kept.
TEST(CaptureBuildEmpty, ARejectedFileGivesItsMessage) {
    CaptureRequest r = request("");
    r.attachments = {file("empty.txt", "text/plain", 0)};
    const std::optional<CaptureError> error = errorOf(r);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->errorCase(), CaptureError::Case::empty);
    EXPECT_NE(error->errorDescription(), "Nothing to vevu");
    EXPECT_NE(error->errorDescription().find("empty.txt"), std::string::npos) << error->errorDescription();
}

TEST(CaptureBuildFiles, AFileAloneMakesAThoughtTitledByIt) {
    CaptureRequest r = request("");
    // One usable file is enough for the capture to go through. The zero-byte file beside it
    // becomes a warning, not an error, and takes no place among the attachments.
    r.attachments = {file("Quarterly report.pdf", "application/pdf", 10), file("empty.txt", "", 0)};
    const CapturedVevu c = build(r);
    // The title comes from the file name without its extension, while the text and body stay
    // empty.
    EXPECT_EQ(c.note.title, "Quarterly report");
    EXPECT_EQ(c.note.plainText, "");
    EXPECT_EQ(c.note.body, RichText::plainToDoc(""));
    ASSERT_EQ(c.attachments.size(), 1u);
    ASSERT_EQ(c.warnings.size(), 1u);
    EXPECT_NE(c.warnings[0].find("empty.txt"), std::string::npos);

    const StoredAttachment& a = c.attachments[0];
    EXPECT_TRUE(isNewId(a.id, "att"));
    EXPECT_EQ(a.noteId, c.note.id);
    EXPECT_EQ(a.kind, AttachmentKind::file);
    EXPECT_EQ(a.mimeType, "application/pdf");
    EXPECT_EQ(a.size, 10);
    EXPECT_EQ(a.createdAt, kNow);
    EXPECT_EQ(a.updatedAt, kNow);
    // Opening the sealed attachment must give back a value equal to the incoming one, so a field
    // lost in sealing shows up here.
    EXPECT_EQ(Seal::openAttachment(a, dek()), r.attachments[0]);
    EXPECT_FALSE(c.todo);
}

TEST(CaptureBuildFiles, FilesKeepRequestOrderAndSealTranscripts) {
    CaptureRequest r = request("voice memo");
    // The MIME type is left blank on purpose: the kind must still come out as audio and a type
    // must be filled in.
    IncomingAttachment memo = file("memo.m4a", "", 20);
    memo.transcript = "pick up the keys";
    memo.durationMs = 1234.5;
    r.attachments = {file("a.png", "image/png", 5), memo};
    const CapturedVevu c = build(r);
    ASSERT_EQ(c.attachments.size(), 2u);
    EXPECT_EQ(c.attachments[0].kind, AttachmentKind::image);
    EXPECT_EQ(c.attachments[1].kind, AttachmentKind::audio);
    EXPECT_FALSE(c.attachments[1].mimeType.empty());
    EXPECT_EQ(c.attachments[1].durationMs, 1234.5);
    // The transcript is read by opening the attachment with the key, and must survive the round
    // trip along with the file.
    EXPECT_EQ(Seal::openAttachment(c.attachments[1], dek()).transcript, "pick up the keys");
    EXPECT_TRUE(c.warnings.empty());
}

// --- The thought --------------------------------------------------------------

TEST(CaptureBuildNote, CarriesTheRequestAndSealsOpenBack) {
    // The title is the first line alone, while the plain text keeps both lines with the tag and
    // the person still written in them.
    CaptureRequest r = request("Lunch with the team\nat the new place #food @sam");
    r.source = NoteSource::pocket;
    r.eventId = "event-1";
    r.externalId = "pending-7";
    r.defaultBrainId = "brain-work";
    const CapturedVevu c = build(r);
    const Note& n = c.note;
    EXPECT_TRUE(isNewId(n.id, "note"));
    EXPECT_EQ(n.title, "Lunch with the team");
    EXPECT_EQ(n.plainText, "Lunch with the team\nat the new place #food @sam");
    EXPECT_EQ(n.body, RichText::plainToDoc(n.plainText));
    EXPECT_EQ(n.brainId, "brain-work");
    EXPECT_EQ(n.source, NoteSource::pocket);
    EXPECT_EQ(n.eventId, "event-1");
    EXPECT_EQ(n.externalId, "pending-7");
    EXPECT_EQ(n.pinned, false);
    EXPECT_FALSE(n.archivedAt);
    EXPECT_FALSE(n.habitId);
    EXPECT_FALSE(n.datedAt);
    EXPECT_EQ(n.createdAt, kNow);
    EXPECT_EQ(n.updatedAt, kNow);
    // No creation time was requested, so the note carries no seal time; the back-dated test below
    // shows when one is set.
    EXPECT_FALSE(n.sealedAt);

    ASSERT_EQ(n.tagIds.size(), 1u);
    ASSERT_EQ(c.tags.size(), 1u);
    EXPECT_EQ(c.tags[0].id, n.tagIds[0]);
    EXPECT_EQ(c.tags[0].name, "food");
    ASSERT_EQ(n.personIds.size(), 1u);
    EXPECT_EQ(personNames(c.people), std::vector<std::string>{"sam"});

    const Seal::OpenedNote opened = Seal::openNote(c.stored, dek());
    // The whole note is compared, so a field that sealing drops or changes fails here even if no
    // line above names it.
    EXPECT_EQ(opened.note, n);
    EXPECT_FALSE(opened.sealedValueUnreadable);
    // Guards against storing the text in the clear: the opened note would still match, but the
    // stored data must differ from it.
    EXPECT_NE(c.stored.plainText.data, n.plainText);
    EXPECT_FALSE(c.todo);
    EXPECT_TRUE(c.awaits.empty());
}

TEST(CaptureBuildNote, BrainFromPathThenDefaultThenInbox) {
    // The path wins over the default brain and is cut from the text, leaving just "plan".
    CaptureRequest r = request("plan /work/clients");
    r.defaultBrainId = "brain-work";
    EXPECT_EQ(build(r).note.brainId, "brain-clients");
    EXPECT_EQ(build(r).note.plainText, "plan");

    // A path that matches no brain is passed over without an error, and the default brain is used.
    r.raw = "plan /nowhere";
    EXPECT_EQ(build(r).note.brainId, "brain-work");
    // A default brain id is taken unchecked.
    r.defaultBrainId = "brain-gone";
    EXPECT_EQ(build(r).note.brainId, "brain-gone");
    // With neither a matching path nor a default, the inbox is what remains.
    r.defaultBrainId.reset();
    EXPECT_EQ(build(r).note.brainId, "brain-inbox");
    // The resolver takes the path without its leading slash, and gives no brain for no path.
    // Choosing the default or the inbox is left to the caller.
    EXPECT_EQ(CaptureEngine::resolveBrain(std::string("work/clients"), brains()), "brain-clients");
    EXPECT_EQ(CaptureEngine::resolveBrain(std::nullopt, brains()), std::nullopt);
}

TEST(CaptureBuildNote, NewTagPathMakesEachLevelOnce) {
    const std::vector<Tag> given = {tag("tag-home", "home")};
    // "#a/b" makes a and then b under it. "#A/B" differs only in case, so it finds those two and
    // makes nothing. With the given "home" that leaves three tags in the list.
    const CapturedVevu c = build(request("ideas #a/b #home #A/B"), given);
    ASSERT_EQ(c.tags.size(), 3u);
    EXPECT_EQ(c.tags[0], given[0]);
    EXPECT_EQ(c.tags[1].name, "a");
    EXPECT_EQ(c.tags[2].name, "b");
    EXPECT_EQ(c.tags[2].parentId, c.tags[1].id);
    EXPECT_TRUE(isNewId(c.tags[1].id, "tag"));
    // The note is tagged with the last level of a path, not with its parent, and a tag written
    // twice counts once at its first place.
    EXPECT_EQ(c.note.tagIds, (std::vector<std::string>{c.tags[2].id, "tag-home"}));

    // Only the two new tags are sealed for storing, parent before child; the given one is not
    // written again.
    ASSERT_EQ(c.storedTags.size(), 2u);
    EXPECT_EQ(Seal::openTag(c.storedTags[0], dek()), c.tags[1]);
    EXPECT_EQ(Seal::openTag(c.storedTags[1], dek()), c.tags[2]);
}

TEST(CaptureBuildNote, ExistingTagsMakeNothingNew) {
    const std::vector<Tag> given = {tag("tag-home", "home"), tag("tag-work", "work")};
    const CapturedVevu c = build(request("fix the sink #home"), given);
    // The list returned is the full one passed in, including "work", which this note does not use.
    EXPECT_EQ(c.tags, given);
    EXPECT_TRUE(c.storedTags.empty());
    EXPECT_EQ(c.note.tagIds, std::vector<std::string>{"tag-home"});
}

TEST(CaptureBuildNote, BackDatedCapturesKeepTheirTime) {
    CaptureRequest r = request("met Anna");
    // One hour back, 3,600,000 ms. The note keeps that as its creation time, while its update and
    // seal times are the moment of the build.
    r.createdAt = kNow - 3'600'000;
    CapturedVevu c = build(r);
    EXPECT_EQ(c.note.createdAt, kNow - 3'600'000);
    EXPECT_EQ(c.note.updatedAt, kNow);
    EXPECT_EQ(c.note.sealedAt, kNow);

    // A requested time must be finite, above zero and no later than now. One millisecond ahead,
    // zero, a negative, infinity and NaN all fall back to now, and the seal time stays unset as if
    // no time had been asked for.
    const double unusable[] = {kNow + 1, 0, -5, std::numeric_limits<double>::infinity(),
                               std::numeric_limits<double>::quiet_NaN()};
    for (const double createdAt : unusable) {
        r.createdAt = createdAt;
        c = build(r);
        EXPECT_EQ(c.note.createdAt, kNow) << createdAt;
        EXPECT_FALSE(c.note.sealedAt) << createdAt;
    }
}

TEST(CaptureBuildNote, TodoStampsDoNotFollowABackDatedCapture) {
    CaptureRequest r = request("todo: buy milk\n- [ ] bread\nawait: reply from Bob");
    r.createdAt = kNow - 60'000;
    const CapturedVevu c = build(r);
    EXPECT_EQ(c.note.createdAt, kNow - 60'000);
    ASSERT_TRUE(c.todo);
    EXPECT_EQ(c.todo->createdAt, kNow);
    ASSERT_EQ(c.moreTodos.size(), 1u);
    EXPECT_EQ(c.moreTodos[0].createdAt, kNow + 1);
    ASSERT_EQ(c.awaits.size(), 1u);
    EXPECT_EQ(c.awaits[0].createdAt, kNow + 2);
}

// --- Dates --------------------------------------------------------------------

TEST(CaptureBuildDates, OneLineThoughtIsDatedByItsPhrase) {
    const CapturedVevu c = build(request("call Bob tomorrow"));
    EXPECT_EQ(c.note.plainText, "call Bob tomorrow");
    EXPECT_EQ(c.note.datedAt, kTomorrow8);
}

TEST(CaptureBuildDates, SeveralLinesAreDatedByTheFirstOnly) {
    const CapturedVevu c = build(request("Call the agent\nabout flights on friday"));
    EXPECT_FALSE(c.note.datedAt);
    ASSERT_TRUE(c.todo);
    // The todo's date comes from the whole text.
    EXPECT_EQ(c.todo->status, TodoStatus::proposed());
    EXPECT_EQ(c.todo->title, "Call the agent");
    EXPECT_EQ(c.todo->dueAt, localMs(2025, 6, 13, 8, 0, -4));
    EXPECT_EQ(c.todo->dateOnly, true);
    // The reminder text lowers the first letter of the title, so "Call the agent" reads on as part
    // of the sentence.
    EXPECT_EQ(c.todo->nudgeText, "Don't forget to call the agent");

    // The first line means the first with text in it: the blank lines before "Dinner" are skipped,
    // and "friday 7pm" becomes 19:00 on the 13th.
    const CapturedVevu firstLine = build(request("\n  \nDinner friday 7pm\nbring wine"));
    EXPECT_EQ(firstLine.note.datedAt, localMs(2025, 6, 13, 19, 0, -4));
}

TEST(CaptureBuildDates, DayMarkerIsNoonForTheNoteAndTheHourForTheTodo) {
    const CapturedVevu c = build(request("call the dentist !2025-03-04"));
    // New York is on standard time on 4 March, hence the offset of -5 here against -4 for the June
    // dates.
    EXPECT_EQ(c.note.datedAt, localMs(2025, 3, 4, 12, 0, -5));
    ASSERT_TRUE(c.todo);
    EXPECT_EQ(c.todo->dueAt, localMs(2025, 3, 4, 8, 0, -5));
    EXPECT_EQ(c.todo->dateOnly, true);
    // No phrase, so no reminder.
    EXPECT_FALSE(c.todo->nudgeText);
    EXPECT_FALSE(c.todo->nudgeAt);
    EXPECT_FALSE(c.todo->nudgeStatus);
}

TEST(CaptureBuildDates, ReminderHourOutsideTheDayMeansEight) {
    CaptureRequest r = request("call the dentist !2025-03-04");
    // Valid hours run from 0 to 23. 24 is refused too; it is not rolled over to midnight of the
    // next day.
    for (const int hour : {25, -1, 24}) {
        r.defaultReminderHour = hour;
        EXPECT_EQ(build(r).todo->dueAt, localMs(2025, 3, 4, 8, 0, -5)) << hour;
    }
    r.defaultReminderHour = 17;
    EXPECT_EQ(build(r).todo->dueAt, localMs(2025, 3, 4, 17, 0, -5));
    // The reminder hour applies to a day phrase as well as to a day marker: tomorrow becomes 17:00
    // on the 12th.
    r.raw = "call Bob tomorrow";
    EXPECT_EQ(build(r).todo->dueAt, localMs(2025, 6, 12, 17, 0, -4));
}

// --- The first todo -----------------------------------------------------------

TEST(CaptureBuildTodo, ActionableThoughtIsAProposedTodoWithAReminder) {
    const CapturedVevu c = build(request("call Bob tomorrow"));
    ASSERT_TRUE(c.todo);
    const Todo& t = *c.todo;
    EXPECT_TRUE(isNewId(t.id, "todo"));
    // The date phrase is taken out of the title once it has been turned into the due time.
    EXPECT_EQ(t.title, "call Bob");
    EXPECT_EQ(t.status, TodoStatus::proposed());
    EXPECT_EQ(t.noteId, c.note.id);
    EXPECT_EQ(t.brainId, "brain-inbox");
    // With no tags or people the fields are absent, which is not the same as holding an empty
    // list.
    EXPECT_FALSE(t.tagIds);
    EXPECT_FALSE(t.personIds);
    EXPECT_EQ(t.dueAt, kTomorrow8);
    EXPECT_EQ(t.dateOnly, true);
    EXPECT_EQ(t.recurrence, TodoRecurrence::none);
    EXPECT_FALSE(t.repeatRule);
    EXPECT_EQ(t.nudgeText, "Don't forget to call Bob");
    EXPECT_EQ(t.nudgeAt, kTomorrow8);
    EXPECT_EQ(t.nudgeChannel, "push");
    EXPECT_EQ(t.nudgeStatus, "pending");
    EXPECT_FALSE(t.nudgeTo);
    EXPECT_FALSE(t.kind);
    EXPECT_EQ(t.createdAt, kNow);
    EXPECT_EQ(t.updatedAt, kNow);
    ASSERT_TRUE(c.storedTodo);
    EXPECT_EQ(Seal::openTodo(*c.storedTodo, dek()), t);
    EXPECT_TRUE(c.moreTodos.empty());
    EXPECT_TRUE(c.awaits.empty());
}

TEST(CaptureBuildTodo, ReminderChannelAndTimedPhrase) {
    CaptureRequest r = request("Remind me to pay rent tomorrow at 5pm #home @lee", NoteSource::email);
    CapturedVevu c = build(r);
    ASSERT_TRUE(c.todo);
    // No channel was asked for, so a capture that came by email is reminded by email.
    EXPECT_EQ(c.todo->nudgeChannel, "email");
    EXPECT_EQ(c.todo->dueAt, localMs(2025, 6, 12, 17, 0, -4));
    // The phrase gives a clock time, so the due time is 17:00 and not a whole day moved to the
    // default hour.
    EXPECT_EQ(c.todo->dateOnly, false);
    // The trigger and the date phrase are removed, but the tag and the person stay in the reminder
    // text.
    EXPECT_EQ(c.todo->nudgeText, "Don't forget to pay rent #home @lee");
    EXPECT_EQ(c.todo->personIds, c.note.personIds);

    // A channel set on the request wins over the one that follows from the source.
    r.reminderChannel = "sms";
    c = build(r);
    EXPECT_EQ(c.todo->nudgeChannel, "sms");
}

struct StatusCase {
    const char* raw;
    std::optional<TodoStatus> status;
    const char* title;
};

class CaptureBuildTodoStatus : public ::testing::TestWithParam<StatusCase> {};

TEST_P(CaptureBuildTodoStatus, ThoughtBecomesATodoOrNot) {
    const StatusCase& s = GetParam();
    const CapturedVevu c = build(request(s.raw));
    ASSERT_EQ(c.todo.has_value(), s.status.has_value()) << s.raw;
    EXPECT_EQ(c.storedTodo.has_value(), s.status.has_value());
    if (!c.todo) return;
    EXPECT_EQ(c.todo->status, *s.status) << s.raw;
    EXPECT_EQ(c.todo->title, s.title) << s.raw;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CaptureBuildTodoStatus,
    ::testing::Values(StatusCase{"todo: buy milk", TodoStatus::open(), "buy milk"},
                      // A question is not actionable.
                      StatusCase{"Buy milk?", std::nullopt, ""},
                      StatusCase{"Buy milk", TodoStatus::proposed(), "Buy milk"},
                      StatusCase{"water plants ~weekly", TodoStatus::open(), "water plants"},
                      StatusCase{"Notes from the call\n- [ ] send deck", TodoStatus::open(), "send deck"},
                      StatusCase{"todo: to-do: file taxes", TodoStatus::open(), "file taxes"},
                      // An await is a todo only through its todo lines.
                      StatusCase{"await: call back from Bob", std::nullopt, ""},
                      StatusCase{"park: call Bob", std::nullopt, ""},
                      // A todo whose title comes out empty is not made.
                      StatusCase{"todo:", std::nullopt, ""}, StatusCase{"to-do:", std::nullopt, ""},
                      StatusCase{"to-do: tomorrow", std::nullopt, ""}));

TEST(CaptureBuildTodo, ExplicitTodoWithOnlyAFileMakesNoUntitledTodo) {
    CaptureRequest r = request("todo: ");
    r.attachments = {file("receipt.jpg", "image/jpeg", 8)};
    const CapturedVevu c = build(r);
    EXPECT_EQ(c.note.title, "receipt");
    EXPECT_FALSE(c.todo);
    EXPECT_FALSE(c.storedTodo);
    EXPECT_EQ(c.attachments.size(), 1u);
}

TEST(CaptureBuildTodo, RepeatOfTheThought) {
    // A repeat alone sets no due time, and a plain weekly repeat is held in the recurrence with no
    // separate rule.
    const CapturedVevu c = build(request("todo: water plants ~weekly"));
    ASSERT_TRUE(c.todo);
    EXPECT_EQ(c.todo->recurrence, TodoRecurrence::weekly);
    EXPECT_FALSE(c.todo->repeatRule);
    EXPECT_FALSE(c.todo->dueAt);
    EXPECT_FALSE(c.todo->dateOnly);
}

// --- Todo lines and awaits ----------------------------------------------------

TEST(CaptureBuildLines, RepeatedTitlesAreSkippedAndStampsCountUp) {
    // "A" repeats "a" apart from case, so it is dropped before stamping and leaves no gap: a gets
    // now, b now + 1, and the awaits now + 2 and now + 3.
    const CapturedVevu c = build(request("- [ ] a\n- [ ] A\n- [ ] b\nawait: x from Ann\nawait: y from Ben"));
    ASSERT_TRUE(c.todo);
    EXPECT_EQ(c.todo->title, "a");
    EXPECT_EQ(c.todo->status, TodoStatus::open());
    EXPECT_EQ(c.todo->createdAt, kNow);
    ASSERT_EQ(c.moreTodos.size(), 1u);
    EXPECT_EQ(c.moreTodos[0].title, "b");
    EXPECT_EQ(c.moreTodos[0].createdAt, kNow + 1);
    EXPECT_EQ(c.moreTodos[0].updatedAt, kNow + 1);
    ASSERT_EQ(c.awaits.size(), 2u);
    EXPECT_EQ(c.awaits[0].title, "x from Ann");
    EXPECT_EQ(c.awaits[0].createdAt, kNow + 2);
    EXPECT_EQ(c.awaits[1].title, "y from Ben");
    EXPECT_EQ(c.awaits[1].createdAt, kNow + 3);
    EXPECT_EQ(c.awaits[1].updatedAt, kNow + 3);
    expectSealedTodos(c.moreTodos, c.storedMoreTodos);
    expectSealedTodos(c.awaits, c.storedAwaits);
}

TEST(CaptureBuildLines, FurtherTodosShareTheThoughtsBrainAndPeople) {
    CaptureRequest r = request("Trip prep @kim\n- [ ] book hotel\n- [ ] water plants\n- [ ] Book Hotel\n- [ ] todo:");
    r.defaultBrainId = "brain-work";
    const CapturedVevu c = build(r);
    ASSERT_TRUE(c.todo);
    // The first todo line stands for the thought's todo, and comes back
    // only as a repeat.
    EXPECT_EQ(c.todo->title, "book hotel");
    EXPECT_EQ(c.todo->status, TodoStatus::open());
    ASSERT_EQ(c.moreTodos.size(), 1u);
    const Todo& more = c.moreTodos[0];
    EXPECT_TRUE(isNewId(more.id, "todo"));
    EXPECT_EQ(more.title, "water plants");
    EXPECT_EQ(more.status, TodoStatus::open());
    EXPECT_EQ(more.noteId, c.note.id);
    EXPECT_EQ(more.brainId, "brain-work");
    ASSERT_EQ(c.note.personIds.size(), 1u);
    EXPECT_EQ(more.personIds, c.note.personIds);
    EXPECT_FALSE(more.tagIds);
    EXPECT_FALSE(more.dueAt);
    EXPECT_FALSE(more.dateOnly);
    EXPECT_FALSE(more.nudgeText);
    EXPECT_FALSE(more.nudgeChannel);
    EXPECT_FALSE(more.kind);
}

TEST(CaptureBuildLines, MarkersOnTodoLinesCountForTheThoughtToo) {
    CaptureRequest r = request("Trip\n- [ ] pack\n- [ ] book hotel !2025-07-01\n- [ ] water plants ~daily");
    r.defaultReminderHour = 9;
    const CapturedVevu c = build(r);
    // The repeat makes the thought a todo of its own, dated by the marker.
    EXPECT_EQ(c.note.plainText, "Trip");
    EXPECT_EQ(c.note.datedAt, localMs(2025, 7, 1, 12, 0, -4));
    ASSERT_TRUE(c.todo);
    EXPECT_EQ(c.todo->title, "Trip");
    EXPECT_EQ(c.todo->recurrence, TodoRecurrence::daily);
    EXPECT_EQ(c.todo->dueAt, localMs(2025, 7, 1, 9, 0, -4));

    ASSERT_EQ(c.moreTodos.size(), 3u);
    EXPECT_EQ(c.moreTodos[0].title, "pack");
    EXPECT_EQ(c.moreTodos[0].recurrence, TodoRecurrence::none);
    // Markers do not spread between boxes: "pack" gets neither its neighbour's date nor the
    // repeat.
    EXPECT_FALSE(c.moreTodos[0].dueAt);
    EXPECT_EQ(c.moreTodos[1].title, "book hotel");
    EXPECT_EQ(c.moreTodos[1].dueAt, localMs(2025, 7, 1, 9, 0, -4));
    EXPECT_EQ(c.moreTodos[1].dateOnly, true);
    EXPECT_EQ(c.moreTodos[2].title, "water plants");
    EXPECT_EQ(c.moreTodos[2].recurrence, TodoRecurrence::daily);
    EXPECT_FALSE(c.moreTodos[2].repeatRule);
    EXPECT_EQ(c.moreTodos[2].createdAt, kNow + 3);
}

std::vector<std::string> titlesOf(const std::vector<Todo>& todos) {
    std::vector<std::string> titles;
    for (const Todo& todo : todos) titles.push_back(todo.title);
    return titles;
}

// A thought that is a todo by its own trigger or repeat is also read as a
// todo line, with its date phrase still in it; that line is the thought's
// todo again and makes no undated copy of it.
TEST(CaptureBuildLines, TheThoughtsOwnLineIsNoFurtherTodo) {
    const struct {
        const char* raw;
        const char* title;
        std::vector<std::string> more;
    } cases[] = {
        {"todo: call Bob tomorrow", "call Bob", {}},
        {"water plants tomorrow ~weekly", "water plants", {}},
        {"- [ ] call Bob friday 3pm\n- [ ] book room", "call Bob", {"book room"}},
        {"todo: pay rent tomorrow\n- [ ] Pay rent tomorrow\n- [ ] pay rent", "pay rent", {}},
    };
    for (const auto& c : cases) {
        const CapturedVevu built = build(request(c.raw));
        ASSERT_TRUE(built.todo) << c.raw;
        EXPECT_EQ(built.todo->title, c.title) << c.raw;
        EXPECT_TRUE(built.todo->dueAt) << c.raw;
        EXPECT_EQ(titlesOf(built.moreTodos), c.more) << c.raw;
        EXPECT_EQ(built.storedMoreTodos.size(), c.more.size()) << c.raw;
    }
}

// A trigger alone on the first line leaves the check-box lines as the whole
// text: the first of them is the thought's todo, once; and a date phrase
// ending the first line does not pull the next line into its title.
TEST(CaptureBuildLines, TheFirstTodoIsItsOwnLineOnce) {
    const struct {
        const char* raw;
        const char* title;
        std::vector<std::string> more;
    } cases[] = {
        {"todo:\n- [ ] a\n- [ ] b", "a", {"b"}},
        {"TODO: \n[ ] a\n[ ] b\n[ ] a", "a", {"b"}},
        {"todo:\n- [ ] call Bob tomorrow\n- [ ] book room", "call Bob", {"book room"}},
        {"todo: call Bob tomorrow\nbring the notes", "call Bob", {}},
    };
    for (const auto& c : cases) {
        const CapturedVevu built = build(request(c.raw));
        ASSERT_TRUE(built.todo) << c.raw;
        EXPECT_EQ(built.todo->title, c.title) << c.raw;
        EXPECT_EQ(titlesOf(built.moreTodos), c.more) << c.raw;
    }
}

TEST(CaptureBuildLines, AwaitWithTodoLinesMakesTheTodoFromTheFirstLine) {
    const CapturedVevu c =
        build(request("await: reply from @anna\n- [ ] prepare slides !2025-03-04 ~weekly\n- [ ] print handouts"));
    ASSERT_TRUE(c.todo);
    EXPECT_EQ(c.todo->status, TodoStatus::open());
    EXPECT_EQ(c.todo->title, "prepare slides");
    EXPECT_EQ(c.todo->dueAt, localMs(2025, 3, 4, 8, 0, -5));
    EXPECT_EQ(c.todo->dateOnly, true);
    EXPECT_EQ(c.todo->recurrence, TodoRecurrence::weekly);
    EXPECT_FALSE(c.todo->nudgeText);
    ASSERT_EQ(c.moreTodos.size(), 1u);
    EXPECT_EQ(c.moreTodos[0].title, "print handouts");
    ASSERT_EQ(c.awaits.size(), 1u);
    EXPECT_EQ(c.awaits[0].title, "reply from anna");
    EXPECT_EQ(c.awaits[0].createdAt, kNow + 2);
}

TEST(CaptureBuildAwaits, WaitingLineNamesItsPeople) {
    const std::vector<Tag> given = {tag("tag-work", "work")};
    // The title keeps the person's name without the at sign, with the hyphen turned into a space,
    // and loses the tag.
    const CapturedVevu c = build(request("await: @jane-doe sends the deck #work"), given);
    EXPECT_FALSE(c.todo);
    ASSERT_EQ(c.awaits.size(), 1u);
    const Todo& a = c.awaits[0];
    EXPECT_TRUE(isNewId(a.id, "todo"));
    EXPECT_EQ(a.title, "jane doe sends the deck");
    EXPECT_EQ(a.kind, "await");
    EXPECT_EQ(a.status, TodoStatus::waiting());
    EXPECT_TRUE(a.isActiveAwait());
    EXPECT_EQ(a.noteId, c.note.id);
    EXPECT_EQ(a.brainId, "brain-inbox");
    EXPECT_FALSE(a.tagIds);
    EXPECT_EQ(a.recurrence, TodoRecurrence::none);
    EXPECT_EQ(a.createdAt, kNow + 1);
    EXPECT_EQ(a.updatedAt, kNow + 1);
    EXPECT_EQ(a.waitingSince, kNow + 1);
    // Three days after the stamp, at the default hour.
    EXPECT_EQ(a.followUpAt, localMs(2025, 6, 14, 8, 0, -4));
    EXPECT_FALSE(a.dueAt);
    EXPECT_FALSE(a.eventId);
    EXPECT_FALSE(a.waitingOnLabel);
    EXPECT_FALSE(a.nudgeText);

    // The thought and its await name the same, single new person.
    ASSERT_EQ(personNames(c.people).size(), 1u);
    ASSERT_TRUE(a.personIds);
    // The same id must appear in both places. Looking the name up separately for the note and for
    // the await would make two people out of one.
    EXPECT_EQ(*a.personIds, c.note.personIds);
    EXPECT_TRUE(isNewId((*a.personIds)[0], "person"));
    expectSealedTodos(c.awaits, c.storedAwaits);
}

// Parking keeps the name in the title but sets no one to wait on, although the status is the same
// as for an await.
TEST(CaptureBuildAwaits, ParkedLineWaitsOnNobody) {
    const CapturedVevu c = build(request("park: @jane-doe sends the deck #work"));
    ASSERT_EQ(c.awaits.size(), 1u);
    EXPECT_EQ(c.awaits[0].title, "jane doe sends the deck");
    EXPECT_FALSE(c.awaits[0].personIds);
    EXPECT_EQ(c.awaits[0].status, TodoStatus::waiting());
}

TEST(CaptureBuildAwaits, ExistingPeopleAreFoundNotMadeAgain) {
    const CapturedVevu first = build(request("await: @lee sends the plan"));
    // The people from the first capture are passed in as the existing ones. "@Lee" must match
    // "lee" whatever the case, so the list comes back unchanged and the ids agree.
    const CapturedVevu second = build(request("note\nwaiting: @Lee replies"), {}, first.people);
    EXPECT_EQ(second.people, first.people);
    ASSERT_EQ(second.awaits.size(), 1u);
    EXPECT_EQ(second.awaits[0].personIds, first.awaits[0].personIds);
}

TEST(CaptureBuildAwaits, CheckOnTimes) {
    // A day phrase moves to the hour; a time is kept; a day marker moves to the hour.
    EXPECT_EQ(build(request("waiting: quote from the builder friday")).awaits.at(0).followUpAt,
              localMs(2025, 6, 13, 8, 0, -4));
    EXPECT_EQ(build(request("waiting: quote from the builder friday 3pm")).awaits.at(0).followUpAt,
              localMs(2025, 6, 13, 15, 0, -4));
    EXPECT_EQ(build(request("waiting: quote !2025-07-02")).awaits.at(0).followUpAt, localMs(2025, 7, 2, 8, 0, -4));
    EXPECT_EQ(build(request("waiting: quote from the builder friday")).awaits.at(0).title, "quote from the builder");

    const CaptureRequest undated = request("waiting: quote from the builder");
    // One week from 11 June is the 18th, at the default hour. "none" sets no check-on time, while
    // an unknown word, or settings without a choice, means the usual three days, the 14th.
    EXPECT_EQ(build(undated, {}, {}, checkOnDefault("one-week")).awaits.at(0).followUpAt,
              localMs(2025, 6, 18, 8, 0, -4));
    EXPECT_FALSE(build(undated, {}, {}, checkOnDefault("none")).awaits.at(0).followUpAt);
    EXPECT_EQ(build(undated, {}, {}, checkOnDefault("whenever")).awaits.at(0).followUpAt,
              localMs(2025, 6, 14, 8, 0, -4));
    EXPECT_EQ(build(undated, {}, {}, SnapshotSettings{}).awaits.at(0).followUpAt, localMs(2025, 6, 14, 8, 0, -4));
}

TEST(CaptureBuildAwaits, MessagesMailAndTheServiceReadOnlyTheFirstLine) {
    for (const NoteSource source : {NoteSource::sms, NoteSource::email, NoteSource::api}) {
        // The waiting line comes second here, so these sources make no await of it; put first, the
        // same line does make one.
        EXPECT_TRUE(build(request("thanks!\nwaiting: reply from Bob", source)).awaits.empty());
        EXPECT_EQ(build(request("waiting: reply from Bob\nthanks", source)).awaits.size(), 1u);
    }
    // The remaining sources listed here do read a later line, so the same text gives one await.
    for (const NoteSource source :
         {NoteSource::web, NoteSource::mobile, NoteSource::extensionSource, NoteSource::pocket, NoteSource::mcp}) {
        EXPECT_EQ(build(request("thanks!\nwaiting: reply from Bob", source)).awaits.size(), 1u);
    }
}

TEST(CaptureBuildAwaits, LinesWithoutATitleMakeNothing) {
    // The first three lines hold only tags or another trigger and leave no title. "@sam" does
    // leave one, since a person's name is kept as words.
    const CapturedVevu c = build(request("waiting: #work\nawait: todo:\npark: #a #b\nawait: @sam"));
    ASSERT_EQ(c.awaits.size(), 1u);
    EXPECT_EQ(c.awaits[0].title, "sam");
    // Skipped lines take no stamp.
    EXPECT_EQ(c.awaits[0].createdAt, kNow + 1);
    EXPECT_EQ(c.storedAwaits.size(), 1u);
}

// --- Failures -----------------------------------------------------------------

TEST(CaptureBuildFailures, ASealingFailureEndsTheBuild) {
    SymmetricKey key = dek();
    // Moving the key out leaves the first variable without usable key bytes, which is what both
    // builds below are given. Sealing with it must throw, and the error must come through
    // unchanged instead of yielding a partly sealed capture.
    const SymmetricKey moved = std::move(key);
    const auto full = errorOf<crypto::CryptoError>([&] {
        (void)CaptureEngine::build(request("call Bob tomorrow"), brains(), {}, key, {}, std::nullopt, kNow, newYork());
    });
    ASSERT_TRUE(full);
    EXPECT_EQ(full->code(), crypto::CryptoErrorCode::invalidKeySize);
    const auto todos = errorOf<crypto::CryptoError>(
        [&] { (void)CaptureEngine::buildTodos(request("call Bob tomorrow"), brains(), {}, key, kNow, newYork()); });
    ASSERT_TRUE(todos);
    EXPECT_EQ(todos->code(), crypto::CryptoErrorCode::invalidKeySize);
}

TEST(CaptureBuildFailures, AFailedPersonEndsTheBuild) {
    // A person row cannot be written with a time that is not a number.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // "@ana" matters here: she is not among the people passed in, so a new row must be written,
    // and JSON has no way to write NaN.
    const auto error = errorOf<JSONEncodeError>([&] {
        (void)CaptureEngine::build(request("lunch with @ana"), brains(), {}, dek(), {}, std::nullopt, nan, newYork());
    });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), JSONEncodeError::Kind::nonFiniteNumber);
}

TEST(CaptureBuildFailures, ClocksThatAreNotTimesGiveErrorsOrNoDates) {
    for (const double now :
         {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), -1e300}) {
        // The people step refuses a clock it cannot write into a row.
        const CaptureRequest full = request("call Bob tomorrow\n- [ ] a\nawait: b from Ann");
        // The request holds a date phrase, a check box and a new person, so one build takes the
        // bad clock through dates, stamps and the people step.
        if (std::isfinite(now)) {
            // -1e300 is far outside any calendar but still finite, so it can be written as a
            // number and the build must finish.
            EXPECT_NO_THROW(CaptureEngine::build(full, brains(), {}, dek(), {}, std::nullopt, now, newYork()));
        } else {
            const auto error = errorOf<JSONEncodeError>(
                [&] { (void)CaptureEngine::build(full, brains(), {}, dek(), {}, std::nullopt, now, newYork()); });
            ASSERT_TRUE(error);
            EXPECT_EQ(error->kind(), JSONEncodeError::Kind::nonFiniteNumber);
        }
        // The todo-only build writes no people: the todos come without dates.
        const std::optional<CapturedTodos> t =
            CaptureEngine::buildTodos(request("todo: a tomorrow ~daily"), brains(), {}, dek(), now, newYork());
        ASSERT_TRUE(t);
        EXPECT_FALSE(t->todos[0].dueAt);
        // Without a usable clock "tomorrow" cannot be turned into a date, so the word stays in the
        // title instead of being lost.
        EXPECT_EQ(t->todos[0].title, "a tomorrow");
    }
}

}  // namespace
}  // namespace vevu
