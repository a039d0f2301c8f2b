/*
 * Plants chosen statuses and bodies in the fake service and checks what IngestClient makes of
 * them. A test calls answer, then a client method, and compares the value returned or the
 * exception caught by ingestErrorOf or errorOf. Failing statuses become IngestClientError, while a
 * success body that cannot be read surfaces as JSONParseError or JSONDecodeError. The last tests
 * need no service and check MailboxItem alone: its creation time, its client id and its equality.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

#include "IngestTestSupport.hpp"
#include "model/JSONWriter.hpp"

namespace vevu {
namespace {

using fixtures::errorOf;
using fixtures::FakeSwitchPlan;
using fixtures::ingest::ingestErrorOf;

class IngestClientAnswerTest : public fixtures::ingest::IngestTest {
protected:
    // The next request is answered with this status and body.
    static void answer(int status, const std::string& body) {
        // Clearing first leaves the new plan as the only one, so an answer set for an earlier case
        // cannot serve this one.
        fake().clearSwitches();
        fake().addSwitch(FakeSwitchPlan("/").status(status).body(body));
    }
};

TEST_F(IngestClientAnswerTest, MapsEveryFailingStatus) {
    using E = IngestClientError;
    // An integer stands for the count that waiting() returns, an IngestClientError for the error
    // it throws.
    struct Case {
        int status;
        std::string body;
        std::variant<std::int64_t, IngestClientError> expected;
    };
    // 404 and 401 are decided by status alone, whatever the body says. The other statuses from 400
    // up carry the body's error text, but only if the whole body decodes: a readable error beside
    // a numeric id still falls back to "Ingest failed." An empty error string counts as given and
    // is kept, while null or a missing member takes the fallback.
    const std::vector<Case> cases = {
        {404, R"({"error":"No such thing."})", E::notFound()},
        {404, "", E::notFound()},
        {401, R"({"error":"Token revoked."})", E::unauthorized()},
        {401, "<html>nope</html>", E::unauthorized()},
        {500, R"({"error":"Mailbox offline."})", E::server("Mailbox offline.")},
        {500, "<html><body>Bad gateway</body></html>", E::server("Ingest failed.")},
        {500, "{}", E::server("Ingest failed.")},
        {500, R"({"error":null})", E::server("Ingest failed.")},
        {500, R"({"error":7})", E::server("Ingest failed.")},
        {500, R"({"error":"Readable","id":7})", E::server("Ingest failed.")},  // not an IngestMessage
        {500, "", E::server("Ingest failed.")},
        {400, R"({"error":""})", E::server("")},
        {400, R"({"error":"Bad \u00e9 input","id":"x"})", E::server("Bad é input")},
        {403, R"({"error":"Not yours."})", E::server("Not yours.")},
        {413, R"({"error":"Too big."})", E::server("Too big.")},
        {429, R"({"error":"Slow down.","retryAfterSeconds":3})", E::server("Slow down.")},
        {503, "", E::server("Ingest failed.")},
        {399, R"({"mailbox":4})", std::int64_t{4}},  // below 400 is an answer
        {201, R"({"mailbox":2})", std::int64_t{2}},
    };
    const auto client = makeClient();
    for (const Case& c : cases) {
        answer(c.status, c.body);
        const std::string label = std::to_string(c.status) + " " + c.body;
        if (const auto* count = std::get_if<std::int64_t>(&c.expected)) {
            EXPECT_EQ(client->waiting(), *count) << label;
        } else {
            EXPECT_EQ(ingestErrorOf([&] { (void)client->waiting(); }), std::get<IngestClientError>(c.expected))
                << label;
        }
    }
}

TEST_F(IngestClientAnswerTest, A404FailsEveryCallButTheClaim) {
    const auto client = makeClient();
    // The claim is left out because it reads a 404 as success; it is checked on its own after the
    // loop.
    const std::vector<std::function<void()>> calls = {
        [&] { (void)client->postMessage("t", "api", std::nullopt, std::nullopt); },
        [&] { (void)client->waiting(); },
        [&] { (void)client->pending(); },
        [&] { client->ack({"msg-1"}); },
        [&] { (void)client->registerNudge("t", 5, "sms", "+1", std::nullopt); },
        [&] { client->cancelNudge("n"); },
    };
    for (std::size_t i = 0; i < calls.size(); ++i) {
        answer(404, R"({"error":"Gone."})");
        EXPECT_EQ(ingestErrorOf(calls[i]), IngestClientError::notFound()) << i;
    }
    // The real service answers 404 for an item that is gone, and the claim
    // reads it as nobody else holding it.
    fake().clearSwitches();
    EXPECT_TRUE(client->claim("never-there"));
    // Only 404 is special to the claim. Other failing statuses throw from it as they do from the
    // other calls.
    answer(401, "{}");
    EXPECT_EQ(ingestErrorOf([&] { (void)client->claim("x"); }), IngestClientError::unauthorized());
    answer(500, R"({"error":"Down."})");
    EXPECT_EQ(ingestErrorOf([&] { (void)client->claim("x"); }), IngestClientError::server("Down."));
}

// How a success answer reads: a value, or the decoder's error.
enum class Fails { no, notJSON, wrongShape };

// One planned body and its outcome. The expected text is compared only when fails is no, so
// failing rows leave it empty.
struct Reading {
    std::string body;
    Fails fails;
    std::string expected;  // the call's result as text, when it reads
};

// Call results are passed as text so that one checker serves calls with different return types.
// The answer function comes in as a parameter because the fixture's own is protected and out of
// reach for a free function.
void expectReadings(const std::vector<Reading>& readings, const std::function<std::string()>& call,
                    const std::function<void(int, const std::string&)>& answer, const std::string& name) {
    for (const Reading& reading : readings) {
        answer(200, reading.body);
        const std::string label = name + " on " + (reading.body.empty() ? "an empty body" : reading.body);
        switch (reading.fails) {
            case Fails::no: EXPECT_EQ(call(), reading.expected) << label; break;
            // Text that is no JSON at all must give a parse error, and valid JSON of the wrong
            // form a decode error. Keeping the two apart shows at which stage the reading failed.
            case Fails::notJSON: EXPECT_TRUE(errorOf<JSONParseError>([&] { call(); })) << label; break;
            case Fails::wrongShape: EXPECT_TRUE(errorOf<JSONDecodeError>([&] { call(); })) << label; break;
        }
    }
}

TEST_F(IngestClientAnswerTest, EachCallReadsItsAnswerOrThrowsTheDecodersError) {
    const auto client = makeClient();
    const auto answerWith = [](int status, const std::string& body) { answer(status, body); };
    const auto flag = [](bool b) { return std::string(b ? "true" : "false"); };

    // A missing or null count reads as 0, but a value that is no integer in range is refused
    // instead of being rounded or converted: 2.5, "3" and 1e300 all fail. A bare 3 is valid JSON
    // and fails later, because the answer has to be an object.
    expectReadings(
        {{"{}", Fails::no, "0"},
         {R"({"mailbox":3,"other":"x"})", Fails::no, "3"},
         {R"({"mailbox":null})", Fails::no, "0"},
         {R"({"mailbox":2.5})", Fails::wrongShape, ""},
         {R"({"mailbox":"3"})", Fails::wrongShape, ""},
         {R"({"mailbox":1e300})", Fails::wrongShape, ""},
         {"[]", Fails::wrongShape, ""},
         {"", Fails::notJSON, ""},
         {"3", Fails::wrongShape, ""},
         {"<html>", Fails::notJSON, ""}},
        [&] { return std::to_string(client->waiting()); }, answerWith, "waiting");

    // One item without an id fails the whole call; the good item before it is not returned.
    expectReadings(
        {{"{}", Fails::no, "0"},
         {R"({"mailbox":null})", Fails::no, "0"},
         {R"({"mailbox":[{"id":"a"},{"id":"b","text":"x"}]})", Fails::no, "2"},
         {R"({"mailbox":{}})", Fails::wrongShape, ""},
         {R"({"mailbox":[{"id":"a"},{"text":"no id"}]})", Fails::wrongShape, ""},
         {"", Fails::notJSON, ""}},
        [&] { return std::to_string(client->pending().size()); }, answerWith, "pending");

    // Only a JSON boolean is taken, so the number 1 is refused and not read as true.
    expectReadings(
        {{"{}", Fails::no, "false"},
         {R"({"claimed":false})", Fails::no, "false"},
         {R"({"claimed":null})", Fails::no, "false"},
         {R"({"claimed":true})", Fails::no, "true"},
         {R"({"claimed":"yes"})", Fails::wrongShape, ""},
         {R"({"claimed":1})", Fails::wrongShape, ""},
         {"", Fails::notJSON, ""}},
        [&] { return flag(client->claim("msg-1")); }, answerWith, "claim");

    // These calls return nothing, so "done" just shows that no exception came. The value of ok is
    // not acted on, as false passes too, but its type is still checked.
    const std::vector<Reading> okReadings = {{"{}", Fails::no, "done"},
                                             {R"({"ok":false})", Fails::no, "done"},
                                             {R"({"ok":"yes"})", Fails::wrongShape, ""},
                                             {"[]", Fails::wrongShape, ""},
                                             {"", Fails::notJSON, ""}};
    expectReadings(
        okReadings,
        [&] {
            client->ack({"a"});
            return std::string("done");
        },
        answerWith, "ack");
    expectReadings(
        okReadings,
        [&] {
            client->cancelNudge("n");
            return std::string("done");
        },
        answerWith, "cancel");

    // The id is the call's result and therefore required: missing or null is an error here, where
    // the other calls fall back to a default.
    expectReadings(
        {{R"({"id":"nudge-7"})", Fails::no, "nudge-7"},
         {"{}", Fails::wrongShape, ""},
         {R"({"id":null})", Fails::wrongShape, ""},
         {R"({"id":7})", Fails::wrongShape, ""},
         {"", Fails::notJSON, ""}},
        [&] { return client->registerNudge("t", 1, "push", "acct-1", std::nullopt); }, answerWith, "nudge");

    // A dash marks an absent member, so "msg-1/-" means an id and no error. An error text inside a
    // 200 answer is handed back in the message and not thrown.
    const auto posted = [&] {
        const IngestMessage message = client->postMessage("t", "api", std::nullopt, std::nullopt);
        return message.id.value_or("-") + "/" + message.error.value_or("-");
    };
    expectReadings({{R"({"id":"msg-1"})", Fails::no, "msg-1/-"},
                    {R"({"id":"msg-1","error":"Queued twice."})", Fails::no, "msg-1/Queued twice."},
                    {R"({"id":null,"error":null})", Fails::no, "-/-"},
                    {"{}", Fails::no, "-/-"},
                    {R"({"id":5})", Fails::wrongShape, ""},
                    {"", Fails::notJSON, ""}},
                   posted, answerWith, "post");
}

TEST_F(IngestClientAnswerTest, APendingItemWithAMemberOfTheWrongTypeFailsTheWholeList) {
    const auto client = makeClient();
    // Every member is filled with a valid value, so the later cases can spoil one at a time and
    // know that nothing else is at fault. capturedAt is written as the integer 3 and read as the
    // double 3.0; toJSON must still compare equal to this object.
    const JSONObject full = {
        {"id", "msg-1"}, {"text", "buy milk"},          {"channel", "email"}, {"from", "a@example.test"},
        {"todo", true},  {"messageId", "client:cap-1"}, {"receivedAt", 5.5},  {"capturedAt", 3}};
    answer(200, R"({"mailbox":[{"id":"only"},{"id":"nulls","text":null,"todo":null,"receivedAt":null}]})");
    // Null members read the same as members that are left out.
    EXPECT_EQ(client->pending(), (std::vector<MailboxItem>{{.id = "only"}, {.id = "nulls"}}));

    answer(200, toJSONText(JSONValue(JSONObject{{"mailbox", JSONArray{JSONValue(full)}}})));
    const std::vector<MailboxItem> read = client->pending();
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0], (MailboxItem{"msg-1", "buy milk", "email", "a@example.test", true, "client:cap-1", 5.5, 3.0}));
    EXPECT_EQ(read[0].toJSON(), JSONValue(full));
    // Absent members are left out of the JSON, not written as null.
    EXPECT_EQ(MailboxItem{.id = "only"}.toJSON(), JSONValue(JSONObject{{"id", "only"}}));

    const std::vector<std::pair<std::string, JSONValue>> wrong = {
        {"id", 7},
        {"id", nullptr},
        {"text", 5},
        {"channel", true},
        {"from", JSONArray{}},
        {"todo", "yes"},
        {"todo", 1},
        {"messageId", JSONObject{}},
        {"receivedAt", "5"},
        {"capturedAt", false},
    };
    for (const auto& [key, value] : wrong) {
        JSONObject bad = full;
        bad.set(key, value);
        // The sound item goes first, so the error must name the second one by its index. For text
        // the path is "mailbox.Index 1.text".
        answer(200, toJSONText(JSONValue(JSONObject{{"mailbox", JSONArray{JSONValue(full), JSONValue(bad)}}})));
        const auto error = errorOf<JSONDecodeError>([&] { (void)client->pending(); });
        // The next line dereferences the error, so the test has to stop here if none was thrown.
        ASSERT_TRUE(error) << key;
        EXPECT_EQ(error->pathText(), "mailbox.Index 1." + key) << key;
    }
    // A missing id has its own error kind, keyNotFound, which separates it from an id present with
    // a wrong value.
    JSONObject noId = full;
    noId.erase("id");
    answer(200, toJSONText(JSONValue(JSONObject{{"mailbox", JSONArray{JSONValue(noId)}}})));
    EXPECT_EQ(errorOf<JSONDecodeError>([&] { (void)client->pending(); })->kind(), JSONDecodeError::Kind::keyNotFound);
}

TEST(MailboxItem, CreatedAtIsTheEarlierPositiveTime) {
    // The columns are received, captured and expected. Zero and negative times count as absent, so
    // {5, 0} gives 5 and not the smaller 0, and {-1, -2} gives nothing.
    const std::vector<std::tuple<std::optional<double>, std::optional<double>, std::optional<double>>> cases = {
        {5, 3, 3},
        {3, 5, 3},
        {5, 0, 5},
        {0, 5, 5},
        {std::nullopt, 7, 7},
        {7, std::nullopt, 7},
        {-1, std::nullopt, std::nullopt},
        {-1, -2, std::nullopt},
        {0, 0, std::nullopt},
        {4, 4, 4},
        {std::nullopt, std::nullopt, std::nullopt},
        {1e300, -5, 1e300},
    };
    for (const auto& [received, captured, expected] : cases) {
        const MailboxItem item{.id = "m", .receivedAt = received, .capturedAt = captured};
        EXPECT_EQ(item.createdAt(), expected) << received.value_or(-99) << " " << captured.value_or(-99);
    }
}

TEST(MailboxItem, TheClientIdIsWhatFollowsTheExactPrefix) {
    // The prefix is taken off once, so "client:client:x" leaves "client:x", and what follows is
    // not trimmed. It must stand at the very start in lower case, and an empty remainder counts as
    // no id.
    const std::vector<std::pair<std::optional<std::string>, std::optional<std::string>>> cases = {
        {"client:cap-1", "cap-1"},        {"client:client:x", "client:x"}, {"client: spaced", " spaced"},
        {"client:", std::nullopt},        {"Client:cap-1", std::nullopt},  {"CLIENT:cap-1", std::nullopt},
        {"x-client:cap-1", std::nullopt}, {"client-cap-1", std::nullopt},  {"", std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto& [messageId, expected] : cases) {
        const MailboxItem item{.id = "m", .messageId = messageId};
        EXPECT_EQ(item.clientId(), expected) << messageId.value_or("(none)");
    }
}

TEST(MailboxItem, EqualityComparesEveryFieldWithTextsByCanonicalEquivalence) {
    const MailboxItem base{"m", "caf\xC3\xA9", "sms", "f", false, "client:x", 1, 2};
    // The same word in two encodings: the base has é as one code point, the copy an e followed by
    // a combining accent. Their bytes differ, yet the items must be equal.
    MailboxItem decomposed = base;
    decomposed.text = "cafe\xCC\x81";
    EXPECT_EQ(base, decomposed);
    // There is one change for each of the eight fields set in base. A field added to MailboxItem
    // needs a change here, or an equality that forgets it would go unnoticed.
    const std::vector<std::function<void(MailboxItem&)>> changes = {
        [](MailboxItem& i) { i.id = "n"; },          [](MailboxItem& i) { i.text.reset(); },
        [](MailboxItem& i) { i.channel = "email"; }, [](MailboxItem& i) { i.from = "g"; },
        [](MailboxItem& i) { i.todo = true; },       [](MailboxItem& i) { i.messageId.reset(); },
        [](MailboxItem& i) { i.receivedAt = 1.5; },  [](MailboxItem& i) { i.capturedAt.reset(); },
    };
    for (std::size_t i = 0; i < changes.size(); ++i) {
        MailboxItem changed = base;
        changes[i](changed);
        EXPECT_NE(base, changed) << i;
    }
}

}  // namespace
}  // namespace vevu
