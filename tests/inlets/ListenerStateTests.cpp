/*
 * Pins down how two capture queues are merged and how listener state and capture receipts look as
 * JSON. The merge takes the memory list first and the disk list second, but goes through the disk
 * entries first, which settles both the order of ids and who wins a tie. The coding tests compare
 * exact text, read it back, and check which missing or mistyped members are refused.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CaptureFixtures.hpp"
#include "inlets/ListenerState.hpp"
#include "inlets/LocalCaptureReceipt.hpp"
#include "model/JSONErrors.hpp"
#include "model/JSONWriter.hpp"

namespace vevu {
namespace {

using fixtures::inlets::filedCapture;
using fixtures::inlets::flushedCapture;
using fixtures::inlets::pendingCapture;
using Queue = std::vector<LocalCapture>;

// A copy that tells the two sides of a merge apart.
LocalCapture from(LocalCapture capture, const std::string& side) {
    // The text serves as a label, because the merge picks by noteId, flushedToIngest and position,
    // not by text.
    capture.text = side;
    return capture;
}

TEST(ListenerStateMerge, KeepsOneWholeEntryPerIdByTheFiledThenFlushedThenLaterRule) {
    struct Case {
        const char* what;
        LocalCapture disk;
        LocalCapture memory;
        const char* winner;
    };
    // Filed beats flushed and flushed beats neither. On equal marks the entry met first stays, so
    // disk wins when both are filed or both flushed; with no mark at all the later one, memory,
    // wins.
    const Case cases[] = {
        {"neither filed nor flushed: memory", pendingCapture("A"), pendingCapture("A"), "memory"},
        {"memory filed", pendingCapture("A"), filedCapture("A", "n-mem"), "memory"},
        {"disk filed", filedCapture("A", "n-disk"), pendingCapture("A"), "disk"},
        {"both filed: disk", filedCapture("A", "n-disk"), filedCapture("A", "n-mem"), "disk"},
        {"disk flushed", flushedCapture("A"), pendingCapture("A"), "disk"},
        {"memory flushed", pendingCapture("A"), flushedCapture("A"), "memory"},
        {"both flushed: disk", flushedCapture("A"), flushedCapture("A"), "disk"},
        {"flushed against filed: filed", flushedCapture("A"), filedCapture("A", "n-mem"), "memory"},
        {"filed against flushed: filed", filedCapture("A", "n-disk"), flushedCapture("A"), "disk"},
    };
    for (const Case& c : cases) {
        const LocalCapture disk = from(c.disk, "disk");
        const LocalCapture memory = from(c.memory, "memory");
        const Queue merged = ListenerState::merge({memory}, {disk});
        ASSERT_EQ(merged.size(), 1u) << c.what;
        // Compares the whole entry, so a merge that mixed members of both sides would fail, for
        // example disk's text with memory's noteId.
        EXPECT_EQ(merged[0], std::string(c.winner) == "disk" ? disk : memory) << c.what;
    }
}

TEST(ListenerStateMerge, OrdersIdsAsFirstMetAndSettlesDuplicatesWithinOneList) {
    const LocalCapture a = pendingCapture("A");
    const LocalCapture b = pendingCapture("B");
    const LocalCapture c = pendingCapture("C");
    // Disk gives A and B their places, then memory adds C at the end. Memory's A is the later of
    // two unmarked entries, so it replaces the disk copy but keeps the first place.
    EXPECT_EQ(ListenerState::merge({c, from(a, "memory")}, {a, b}), (Queue{from(a, "memory"), b, c}));
    EXPECT_EQ(ListenerState::merge({}, {}), Queue{});

    // Duplicates within the disk list follow the same rules, in list order.
    const Queue disk = {from(pendingCapture("A"), "first"), b, from(filedCapture("A", "n"), "second"),
                        from(pendingCapture("A"), "third"), from(pendingCapture("B"), "later B")};
    // For A, the filed "second" replaces "first", and the unmarked "third" cannot displace it. For
    // B neither entry is marked, so the later one wins. A still comes before B, as first met.
    EXPECT_EQ(ListenerState::merge({}, disk), (Queue{from(filedCapture("A", "n"), "second"), from(b, "later B")}));

    // Ids that are canonically equivalent are one id.
    EXPECT_EQ(ListenerState::merge({filedCapture("cafe\u0301", "n")}, {pendingCapture("caf\u00e9")}).size(), 1u);
}

TEST(ListenerStateCoding, WritesTheFileFormatAndReadsItBack) {
    // One capture has every member set and the other leaves out both optional ones, so the text
    // below shows both forms.
    LocalCapture full = filedCapture("cap-1", "note-1", "call mom");
    full.accountId = "acct";
    full.flushedToIngest = true;
    const ListenerState state{"tok", {full, pendingCapture("cap-2", "x/y")}};
    const std::string text = toJSONText(state.toJSON());
    // The exact text fixes the member order, leaves absent members out instead of writing null,
    // writes a whole createdAt without a fraction and escapes the slash in "x/y" as \/.
    EXPECT_EQ(text,
              "{\"token\":\"tok\",\"queue\":["
              "{\"id\":\"cap-1\",\"text\":\"call mom\",\"createdAt\":1750000000000,\"flushedToIngest\":true,"
              "\"noteId\":\"note-1\",\"accountId\":\"acct\"},"
              "{\"id\":\"cap-2\",\"text\":\"x\\/y\",\"createdAt\":1750000000000,\"flushedToIngest\":false}]}");
    EXPECT_EQ(ListenerState::fromJSON(JSONValue::parse(text)), state);
}

TEST(ListenerStateCoding, RequiresEveryMemberOfTheStateAndOfEachCapture) {
    struct Case {
        const char* what;
        const char* json;
        bool reads;
    };
    // Only noteId and accountId may be null or missing. Types are not converted: 0 is no boolean
    // and "1" is no number. An empty token passes here, since the store is what turns it away.
    const Case cases[] = {
        {"complete", R"({"token":"t","queue":[{"id":"a","text":"b","createdAt":1.5,"flushedToIngest":false}]})", true},
        {"optional members null, unknown keys ignored",
         R"({"token":"t","extra":1,"queue":[{"id":"a","text":"b","createdAt":1,"flushedToIngest":false,)"
         R"("noteId":null,"accountId":null,"more":true}]})",
         true},
        {"empty token still decodes", R"({"token":"","queue":[]})", true},
        {"no queue", R"({"token":"t"})", false},
        {"no token", R"({"queue":[]})", false},
        {"token not a string", R"({"token":5,"queue":[]})", false},
        {"queue not an array", R"({"token":"t","queue":{}})", false},
        {"capture without createdAt", R"({"token":"t","queue":[{"id":"a","text":"b","flushedToIngest":false}]})",
         false},
        {"createdAt as a string",
         R"({"token":"t","queue":[{"id":"a","text":"b","createdAt":"1","flushedToIngest":false}]})", false},
        {"flushedToIngest as a number",
         R"({"token":"t","queue":[{"id":"a","text":"b","createdAt":1,"flushedToIngest":0}]})", false},
        {"noteId as a number",
         R"({"token":"t","queue":[{"id":"a","text":"b","createdAt":1,"flushedToIngest":false,"noteId":3}]})", false},
        {"text null", R"({"token":"t","queue":[{"id":"a","text":null,"createdAt":1,"flushedToIngest":false}]})", false},
        {"not an object", R"([])", false},
    };
    for (const Case& c : cases) {
        // Parsed outside the checks, so a typing slip in the table cannot pass for the expected
        // decode error.
        const JSONValue json = JSONValue::parse(c.json);
        if (c.reads) {
            EXPECT_NO_THROW((void)ListenerState::fromJSON(json)) << c.what;
        } else {
            EXPECT_THROW((void)ListenerState::fromJSON(json), JSONDecodeError) << c.what;
        }
    }
}

TEST(LocalCaptureReceiptCoding, WritesStatusesAsTheirRawValuesAndOmitsAbsentFields) {
    const LocalCaptureReceipt filed{"c", LocalCaptureStatus::filed, "n", std::nullopt};
    const LocalCaptureReceipt rejected{"c", LocalCaptureStatus::rejected, std::nullopt, "text is required"};
    // An absent noteId or error is left out of the text, so each receipt shows only the members it
    // has.
    EXPECT_EQ(toJSONText(filed.toJSON()), R"({"id":"c","status":"filed","noteId":"n"})");
    EXPECT_EQ(toJSONText(rejected.toJSON()), R"({"id":"c","status":"rejected","error":"text is required"})");
    EXPECT_EQ(LocalCaptureReceipt::fromJSON(filed.toJSON()), filed);

    for (const auto status : {LocalCaptureStatus::filed, LocalCaptureStatus::queued, LocalCaptureStatus::sent,
                              LocalCaptureStatus::rejected}) {
        // Goes through JSON and back for each status, so a status whose written and read names
        // differed would show up here.
        EXPECT_EQ(decodeJSON<LocalCaptureStatus>(encodeJSON(status)), status);
    }
    // Uses try and catch instead of EXPECT_THROW to look at the error's kind. "Filed" differs from
    // a valid status only in its capital letter, so matching has to respect case.
    try {
        (void)decodeJSON<LocalCaptureStatus>(JSONValue("Filed"));
        // Reached only when nothing was thrown, which would otherwise let the test pass unnoticed.
        FAIL() << "an unknown status must not read";
    } catch (const JSONDecodeError& error) {
        EXPECT_EQ(error.kind(), JSONDecodeError::Kind::dataCorrupted);
    }
    EXPECT_THROW((void)decodeJSON<LocalCaptureStatus>(JSONValue(1)), JSONDecodeError);
}

}  // namespace
}  // namespace vevu
