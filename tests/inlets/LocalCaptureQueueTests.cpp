/*
 * Drives the capture queue through its static calls, each of which is given a queue and answers
 * with a decision or with a new queue. The tests compare whole decisions and whole queues where
 * they can, so a change to an entry that should have been left alone also fails. A capture enters
 * through receive, which trims, checks and looks up the id; from there it is either filed under a
 * note or handed on, and the pending lists show what still waits. The input queues are const, so a
 * step has an effect on the next one only when its result is passed along.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "CaptureFixtures.hpp"
#include "inlets/LocalCaptureQueue.hpp"
#include "platform/text/Trim.hpp"

namespace vevu {
namespace {

using fixtures::inlets::filedCapture;
using fixtures::inlets::flushedCapture;
using fixtures::inlets::pendingCapture;
using Queue = std::vector<LocalCapture>;

// Fixed, so the time stored on a new entry can be compared exactly instead of within a range.
constexpr double kQueueNow = 1'760'000'000'000.0;

std::string repeated(const std::string& piece, std::size_t times) {
    std::string text;
    for (std::size_t i = 0; i < times; ++i) text += piece;
    return text;
}

// Supplies the fixed time, and no account unless one is given, so a case names only what it
// varies.
LocalCaptureDecision receive(const std::string& id, const std::string& text, bool unlocked, const Queue& queue,
                             std::optional<std::string> accountId = std::nullopt) {
    return LocalCaptureQueue::receive(id, text, unlocked, queue, kQueueNow, accountId);
}

// A rejection must give back the queue it was given and must not ask for filing, even with the
// vault unlocked as it is here.
TEST(LocalCaptureQueueReceive, RejectsBadIdsAndTextsWithoutTouchingTheQueue) {
    struct Case {
        const char* what;
        std::string id;
        std::string text;
        std::optional<std::string_view> error;  // none: admitted
    };
    // Repeated 20000 times this is 100000 scalars and still within the text limit, so a count by
    // scalars or bytes would fail the case that admits it.
    const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467";  // one character, five scalars
    // Both limits are inclusive: 200 characters for an id and 20000 for a text, counted after
    // trimming. A line end is trimmed at the edges of an id but rejects it inside, while inner
    // spaces and tabs pass. The id is checked before the text, so a request that fails both
    // reports the id.
    const Case cases[] = {
        {"empty id", "", "x", LocalCaptureQueue::kIdRequired},
        {"id of spaces and line ends", " \t\n\u2028\u00a0", "x", LocalCaptureQueue::kIdRequired},
        {"id of 200 characters", std::string(200, 'i'), "x", std::nullopt},
        {"id of 201 characters", std::string(201, 'i'), "x", LocalCaptureQueue::kIdRequired},
        {"200 decomposed characters", repeated("e\u0301", 200), "x", std::nullopt},
        {"201 decomposed characters", repeated("e\u0301", 201), "x", LocalCaptureQueue::kIdRequired},
        {"LF inside the id", "a\nb", "x", LocalCaptureQueue::kIdRequired},
        {"CR LF inside the id", "a\r\nb", "x", LocalCaptureQueue::kIdRequired},
        {"CR inside the id", "a\rb", "x", LocalCaptureQueue::kIdRequired},
        {"VT inside the id", "a\vb", "x", LocalCaptureQueue::kIdRequired},
        {"FF inside the id", "a\fb", "x", LocalCaptureQueue::kIdRequired},
        {"NEL inside the id", "a\u0085b", "x", LocalCaptureQueue::kIdRequired},
        {"line separator inside the id", "a\u2028b", "x", LocalCaptureQueue::kIdRequired},
        {"paragraph separator inside the id", "a\u2029b", "x", LocalCaptureQueue::kIdRequired},
        {"inner space and tab", "a b\tc", "x", std::nullopt},
        {"both empty: only the id is reported", "", "", LocalCaptureQueue::kIdRequired},
        {"blank text", "id", " \n\t\u00a0\u0085\u2029\r\n", LocalCaptureQueue::kTextRequired},
        {"text of 20000 characters", "id", std::string(20000, 't'), std::nullopt},
        {"text of 20001 characters", "id", std::string(20001, 't'), LocalCaptureQueue::kTextTooLong},
        {"20000 family emoji", "id", repeated(family, 20000), std::nullopt},
        {"20001 family emoji", "id", repeated(family, 20001), LocalCaptureQueue::kTextTooLong},
        {"limit counted after trimming", "id", "\n  " + std::string(20000, 't') + " \u2029", std::nullopt},
        {"too long and blank id: the id first", "\n", std::string(20001, 't'), LocalCaptureQueue::kIdRequired},
    };
    // One entry is already stored, so a rejection that emptied the queue would show as well as one
    // that appended to it.
    const Queue queue = {pendingCapture("stored")};
    for (const Case& c : cases) {
        const LocalCaptureDecision decision = receive(c.id, c.text, true, queue);
        if (c.error) {
            // The receipt names the id as trimmed, not as sent: the id made of spaces and line
            // ends is answered with an empty id, while "a\nb" comes back with its inner line end.
            const LocalCaptureReceipt expected{text::trimSpacesAndLineEnds(c.id), LocalCaptureStatus::rejected,
                                               std::nullopt, std::string(*c.error)};
            EXPECT_EQ(decision, (LocalCaptureDecision{expected, queue, false})) << c.what;
        } else {
            // The stored entry plus the admitted one make two. The exact contents of a new entry
            // are checked in the next test.
            EXPECT_EQ(decision.receipt.status, LocalCaptureStatus::queued) << c.what;
            EXPECT_EQ(decision.queue.size(), 2u) << c.what;
        }
    }
}

// The lock decides only whether filing should start now. The entry and the receipt are the same
// either way, so a capture that arrives while locked is kept for later.
TEST(LocalCaptureQueueReceive, AppendsANewCaptureTrimmedAndQueued) {
    for (const bool unlocked : {false, true}) {
        const Queue queue = {pendingCapture("older")};
        const LocalCaptureDecision decision =
            receive("  cap-1\n", "\u00a0 buy milk #home \r\n", unlocked, queue, "acct-1");
        // Trimming takes the no-break space and the CR LF off the ends but leaves the spaces and
        // the tag inside the text. A new entry has no note, is not handed on yet, and carries the
        // account it was received for.
        const LocalCapture stored{"cap-1", "buy milk #home", kQueueNow, false, std::nullopt, "acct-1"};
        const LocalCaptureReceipt receipt{"cap-1", LocalCaptureStatus::queued, std::nullopt, std::nullopt};
        EXPECT_EQ(decision, (LocalCaptureDecision{receipt, {queue[0], stored}, unlocked})) << unlocked;
    }
    // Starts from an empty queue, so the new entry is at index 0. Without an account the field
    // stays unset rather than becoming an empty text.
    const LocalCaptureDecision withoutAccount = receive("cap-2", "x", false, {});
    EXPECT_EQ(withoutAccount.queue.at(0).accountId, std::nullopt);
}

// Sending the same id again must be harmless to the queue: the answer is read from the stored
// entry, and the new text is dropped.
TEST(LocalCaptureQueueReceive, ARepeatedIdAnswersTheStoredStateAndKeepsTheStoredText) {
    struct Case {
        const char* what;
        LocalCapture stored;
        bool unlocked;
        LocalCaptureStatus status;
        std::optional<std::string> noteId;
        bool shouldFile;
    };
    // Carries both marks at once, to fix which one wins: a note makes the answer filed, even
    // though the entry was also handed on.
    LocalCapture filedAndFlushed = filedCapture("cap", "note-9");
    filedAndFlushed.flushedToIngest = true;
    // Filing is asked for again only when the entry is still pending and the vault is unlocked.
    // Asking for it after a hand-off or a filing could produce a second note for one capture.
    const Case cases[] = {
        {"pending, locked", pendingCapture("cap"), false, LocalCaptureStatus::queued, std::nullopt, false},
        {"pending, unlocked", pendingCapture("cap"), true, LocalCaptureStatus::queued, std::nullopt, true},
        {"handed on, locked", flushedCapture("cap"), false, LocalCaptureStatus::sent, std::nullopt, false},
        {"handed on, unlocked", flushedCapture("cap"), true, LocalCaptureStatus::sent, std::nullopt, false},
        {"filed", filedCapture("cap", "note-9"), true, LocalCaptureStatus::filed, "note-9", false},
        {"filed and handed on", filedAndFlushed, true, LocalCaptureStatus::filed, "note-9", false},
    };
    for (const Case& c : cases) {
        // The match sits between two other entries, so the lookup cannot pass by taking the first
        // or the last one.
        const Queue queue = {pendingCapture("first"), c.stored, pendingCapture("last")};
        // The spaces around the id must go before the lookup; otherwise " cap " would count as new
        // and the queue would grow to four.
        const LocalCaptureDecision decision = receive(" cap ", "a different text", c.unlocked, queue);
        const LocalCaptureReceipt receipt{"cap", c.status, c.noteId, std::nullopt};
        EXPECT_EQ(decision, (LocalCaptureDecision{receipt, queue, c.shouldFile})) << c.what;
    }
}

// The same word can be sent as one precomposed letter or as a letter with a combining accent.
// Comparing bytes would store such a capture twice.
TEST(LocalCaptureQueueReceive, IdsMatchByCanonicalEquivalence) {
    const Queue queue = {pendingCapture("caf\u00e9")};
    const LocalCaptureDecision decision = receive("cafe\u0301", "again", true, queue);
    EXPECT_EQ(decision.queue, queue);
    EXPECT_EQ(decision.receipt.status, LocalCaptureStatus::queued);
    // The capital letters make this another id, so it is appended and the queue grows from one to
    // two.
    EXPECT_EQ(receive("CAF\u00c9", "again", true, queue).queue.size(), 2u) << "no case folding";
}

// Follows one id through both ends of its life. Both branches start from the queue of the first
// decision, so the hand-off is tested on an entry that has no note yet.
TEST(LocalCaptureQueue, ACaptureGoesFromQueuedToFiledOrSent) {
    const LocalCaptureDecision first = receive("cap", "call mom", true, {});
    ASSERT_TRUE(first.shouldFile);

    // The later time is passed to show a filing after the capture; it matters for an entry that
    // has to be appended, as the markFiled test below shows.
    const Queue filed = LocalCaptureQueue::markFiled("cap", "note-1", "call mom", first.queue, kQueueNow + 5);
    const LocalCaptureDecision afterFiling = receive("cap", "call mom", true, filed);
    EXPECT_EQ(afterFiling.receipt, (LocalCaptureReceipt{"cap", LocalCaptureStatus::filed, "note-1", std::nullopt}));
    EXPECT_FALSE(afterFiling.shouldFile);

    // After the hand-off the vault is still unlocked, yet a repeat must not ask for filing, and
    // the entry stays in the queue so that the repeat can be recognised.
    const Queue sent = LocalCaptureQueue::markFlushed("cap", first.queue);
    const LocalCaptureDecision afterHandOff = receive("cap", "call mom", true, sent);
    EXPECT_EQ(afterHandOff.receipt.status, LocalCaptureStatus::sent);
    EXPECT_FALSE(afterHandOff.shouldFile);
    EXPECT_EQ(afterHandOff.queue.size(), 1u);
}

// Two entries share the id "cap", and only the first may get the note. The first also has an empty
// text and is already handed on, which shows that filing fills the text and leaves that mark
// standing.
TEST(LocalCaptureQueueMarkFiled, RecordsTheNoteOnTheFirstEntryOrAppendsOne) {
    LocalCapture empty = pendingCapture("cap", "", "acct");
    empty.flushedToIngest = true;
    const Queue queue = {pendingCapture("other"), empty, pendingCapture("cap", "second")};

    Queue expected = queue;
    expected[1].noteId = "note-1";
    expected[1].text = "filled in";  // an empty stored text is filled; nothing else changes
    EXPECT_EQ(LocalCaptureQueue::markFiled("cap", "note-1", "filled in", queue, kQueueNow), expected);

    // A stored text that is not empty wins over the text passed in, so filing does not overwrite
    // what was captured.
    const Queue withText = {pendingCapture("cap", "kept")};
    EXPECT_EQ(LocalCaptureQueue::markFiled("cap", "note-2", "ignored", withText, kQueueNow),
              (Queue{filedCapture("cap", "note-2", "kept")}));

    // No entry has this id, so one is added at the end, already filed, with the time passed in and
    // without an account. A later repeat of the id then finds the note.
    EXPECT_EQ(LocalCaptureQueue::markFiled("new", "note-3", "text", queue, kQueueNow).back(),
              (LocalCapture{"new", "text", kQueueNow, false, "note-3", std::nullopt}));
}

// An entry that already has a note keeps it: "b" stays with "note-old" although the map offers
// "note-b".
TEST(LocalCaptureQueueMarkSealed, GivesNotesOnlyToUnfiledEntriesNamedInTheMap) {
    const Queue queue = {pendingCapture("a"), filedCapture("b", "note-old"), pendingCapture("c"),
                         flushedCapture("cafe\u0301")};
    // The accented key is precomposed while the queue holds the decomposed form, so a plain map
    // lookup by bytes would miss it. "c" has no key and stays unfiled, and "unknown" has no entry
    // and must not create one.
    const std::map<std::string, std::string> sealed = {
        {"a", "note-a"}, {"b", "note-b"}, {"caf\u00e9", "note-e"}, {"unknown", "note-x"}};

    Queue expected = queue;
    expected[0].noteId = "note-a";
    expected[3].noteId = "note-e";
    EXPECT_EQ(LocalCaptureQueue::markSealed(queue, sealed), expected);
    EXPECT_EQ(LocalCaptureQueue::markSealed({}, sealed), Queue{});
    EXPECT_EQ(LocalCaptureQueue::markSealed(queue, {}), queue);
}

// The second "b" stays pending, so one hand-off accounts for one entry. An id that is not found
// changes nothing, unlike markFiled, which appends.
TEST(LocalCaptureQueueMarkFlushed, MarksOnlyTheFirstEntryOfTheId) {
    const Queue queue = {pendingCapture("a"), pendingCapture("b"), pendingCapture("b", "second")};
    Queue expected = queue;
    expected[1].flushedToIngest = true;
    EXPECT_EQ(LocalCaptureQueue::markFlushed("b", queue), expected);
    EXPECT_EQ(LocalCaptureQueue::markFlushed("missing", queue), queue);
}

// Removal takes duplicates too, where the marking calls stop at the first match. Otherwise the
// second "b" would come back as pending after its id had been removed.
TEST(LocalCaptureQueueRemoving, DropsEveryEntryOfTheIdAndKeepsTheOrder) {
    const Queue queue = {pendingCapture("a"), pendingCapture("b"), filedCapture("c", "n"),
                         pendingCapture("b", "again")};
    EXPECT_EQ(LocalCaptureQueue::removing("b", queue), (Queue{queue[0], queue[2]}));
    EXPECT_EQ(LocalCaptureQueue::removing("missing", queue), queue);
    EXPECT_EQ(LocalCaptureQueue::removing("a", {}), Queue{});
}

TEST(LocalCaptureQueuePending, ListsUnfiledUnsentNonBlankCapturesOfTheAccount) {
    // One entry for each reason to be listed or left out. The blank text consists of a space, line
    // ends and a tab, so testing for an empty string would not be enough.
    const Queue queue = {
        pendingCapture("mine", "one", "acct-1"),
        pendingCapture("no-account", "two"),
        filedCapture("filed", "note"),
        flushedCapture("sent"),
        pendingCapture("blank", " \n\u2028\t"),
        pendingCapture("theirs", "three", "acct-2"),
        pendingCapture("mine-again", "four", "acct-1"),
    };
    struct Case {
        std::optional<std::string> account;
        std::vector<std::string> ids;
    };
    // An entry without an account is listed for whichever account asks, and asking without an
    // account lists the entries of both. The order is that of the queue.
    const Case cases[] = {
        {"acct-1", {"mine", "no-account", "mine-again"}},
        {"acct-2", {"no-account", "theirs"}},
        {std::nullopt, {"mine", "no-account", "theirs", "mine-again"}},
    };
    for (const Case& c : cases) {
        const Queue toFile = LocalCaptureQueue::pendingFile(queue, c.account);
        // Compares ids first so that a failure prints readable names; the whole entries are
        // compared through the second list below.
        std::vector<std::string> ids;
        for (const LocalCapture& entry : toFile) ids.push_back(entry.id);
        EXPECT_EQ(ids, c.ids) << c.account.value_or("no account");
        // The queue is the same whether the captures are to be filed or handed on, so both calls
        // must choose the same entries in the same order.
        EXPECT_EQ(LocalCaptureQueue::pendingIngest(queue, c.account), toFile);
    }
}

}  // namespace
}  // namespace vevu
